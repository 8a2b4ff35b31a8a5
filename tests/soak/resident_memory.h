#pragma once

// The resident memory of this process.

namespace drels::soak {

// Resident memory of this process in KiB, or -1 when it cannot be read. Memory already given
// back to the allocator is first returned to the system, so that the reading is of what the
// program holds: AddressSanitizer keeps freed blocks in a quarantine of up to 256 MB to catch
// late uses, and a feed point's fill alone frees a 38 KB buffer at every meal.
long ResidentKib();

}  // namespace drels::soak
