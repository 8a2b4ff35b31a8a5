#pragma once

// DRELS_SOAK_ASAN is 1 when this program is built under AddressSanitizer: the memory figures
// then need the runtime's own calls (see resident_memory.cpp and soak.cpp).

#if defined(__SANITIZE_ADDRESS__)
#define DRELS_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRELS_SOAK_ASAN 1
#endif
#endif
