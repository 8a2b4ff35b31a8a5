#pragma once

namespace drels {

// A write past the limit of a file's size (ulimit -f) fails like any other write, with its
// message, instead of ending the program by SIGXFSZ without a word. Called by every program's
// main() before anything is written.
void FailOversizedWrites();

}  // namespace drels
