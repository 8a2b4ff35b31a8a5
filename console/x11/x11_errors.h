#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

namespace drels {

// An X error as the server reported it.
struct X11Error {
  int code = 0;
  unsigned long resource = 0;
  int request = 0;  // the major opcode
};

// Every X error of one connection from now on, kept for the host to read where it handles its
// events, instead of reaching Xlib's default handler, which prints the raw request and ends the
// process: a window of another program can be destroyed under us at any moment, and the next
// image sent to it fails. A connection that breaks (the X server ended) ends the process at
// once with status 1 and one line after the program's `name`: Xlib lets no program go on from
// there. It lives as long as the display is open (Xlib keeps a pointer to it with the display).
class X11Errors {
 public:
  static std::unique_ptr<X11Errors> Take(Display* display, std::string name);
  X11Errors(const X11Errors&) = delete;
  X11Errors& operator=(const X11Errors&) = delete;

  bool Pending() const { return !errors_.empty(); }
  // The errors so far, oldest first; from now on none.
  std::vector<X11Error> TakeAll();
  // "X error BadMatch (invalid parameter attributes) in X_PutImage on 0x400001", as Xlib's
  // own handler names them.
  std::string Describe(const X11Error& error) const;
  // The line said when the connection to the display broke.
  std::string LostLine() const;

  // For Xlib's handler: one more error.
  void Keep(const XErrorEvent& event);

 private:
  X11Errors(Display* display, std::string name) : display_(display), name_(std::move(name)) {}

  // More are dropped: the first of them say what went wrong.
  static constexpr std::size_t kMostKept = 64;

  Display* display_;
  std::string name_;
  std::string displayName_;
  std::vector<X11Error> errors_;
};

}  // namespace drels
