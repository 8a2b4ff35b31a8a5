#include "tests/soak/resident_memory.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/soak/sanitizer.h"

#if DRELS_SOAK_ASAN
// From the sanitizer runtime: empties the quarantine and gives free memory back to the system.
extern "C" void __sanitizer_purge_allocator();
#elif defined(__GLIBC__)
#include <malloc.h>  // malloc_trim
#endif

namespace drels::soak {

long ResidentKib() {
#if DRELS_SOAK_ASAN
  __sanitizer_purge_allocator();
#elif defined(__GLIBC__)
  malloc_trim(0);
#endif
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

}  // namespace drels::soak
