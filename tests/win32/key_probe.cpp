// Opens the Windows host's window and prints the key text of every key the program would get,
// as hex digits, one key a line on stdout, until the window is closed or Ctrl+C ends it. For the
// keyboard's case of tests/win32/wine_e2e.sh.
#include <cstdio>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/stop.h"
#include "console/win32/win32_host.h"

int main() {
  std::string error;
  std::unique_ptr<drels::Win32Host> host = drels::Win32Host::Open("key_probe", error);
  if (!host) {
    std::fprintf(stderr, "key_probe: %s\n", error.c_str());
    return 1;
  }
  drels::Console console(*host);
  try {
    console.OpenGraphicsScreen();
    console.PrintText("key probe");
    for (;;) {
      const std::string key = console.PollKey();
      if (key.empty()) {
        console.Wait(0.01);
        continue;
      }
      for (const char c : key) std::printf("%02x", static_cast<unsigned char>(c));
      std::printf("\n");
      std::fflush(stdout);
    }
  } catch (const drels::Stop& stop) {
    if (!stop.message.empty()) std::fprintf(stderr, "%s\n", stop.message.c_str());
    return stop.status;
  }
}
