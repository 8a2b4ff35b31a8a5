#include "console/x11/x11_errors.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace drels {
namespace {

// The X11Errors of a display hang on its list of extension data, marked by this function,
// which frees nothing: the host owns them.
int KeepPrivate(XExtData* /*data*/) {
  return 0;
}

X11Errors* ErrorsOf(Display* display) {
  XEDataObject object;
  object.display = display;
  for (XExtData* data = *XEHeadOfExtensionList(object); data != nullptr; data = data->next) {
    if (data->free_private == &KeepPrivate) return reinterpret_cast<X11Errors*>(data->private_data);
  }
  return nullptr;
}

// Runs inside Xlib, which allows no requests to the server here: the error is only kept.
int KeepError(Display* display, XErrorEvent* event) {
  if (X11Errors* errors = ErrorsOf(display)) errors->Keep(*event);
  return 0;
}

// Xlib's own message for a broken connection is not the program's: the exit handler says it.
int QuietIoError(Display* /*display*/) {
  return 0;
}

[[noreturn]] void EndOnLostDisplay(Display* /*display*/, void* errors) {
  const std::string line = static_cast<const X11Errors*>(errors)->LostLine() + "\n";
  if (write(STDERR_FILENO, line.data(), line.size()) < 0) {
    // Nobody to tell.
  }
  std::_Exit(1);
}

std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

}  // namespace

std::unique_ptr<X11Errors> X11Errors::Take(Display* display, std::string name) {
  std::unique_ptr<X11Errors> errors(new X11Errors(display, std::move(name)));
  errors->displayName_ = DisplayString(display);
  // Xlib frees the entry itself (with free()) when the display closes.
  auto* data = static_cast<XExtData*>(std::calloc(1, sizeof(XExtData)));
  if (data == nullptr) return nullptr;
  data->free_private = &KeepPrivate;
  data->private_data = reinterpret_cast<XPointer>(errors.get());
  XEDataObject object;
  object.display = display;
  XAddToExtensionList(XEHeadOfExtensionList(object), data);
  XSetErrorHandler(KeepError);
  XSetIOErrorHandler(QuietIoError);
  XSetIOErrorExitHandler(display, EndOnLostDisplay, errors.get());
  return errors;
}

std::vector<X11Error> X11Errors::TakeAll() {
  std::vector<X11Error> all;
  all.swap(errors_);
  return all;
}

void X11Errors::Keep(const XErrorEvent& event) {
  if (errors_.size() >= kMostKept) return;
  errors_.push_back(X11Error{event.error_code, event.resourceid, event.request_code});
}

std::string X11Errors::Describe(const X11Error& error) const {
  char text[160] = "";
  XGetErrorText(display_, error.code, text, sizeof text);
  const std::string major = std::to_string(error.request);
  char name[160] = "";
  XGetErrorDatabaseText(display_, "XRequest", major.c_str(), "", name, sizeof name);
  return std::string("X error ") + text + " in " + (*name != '\0' ? name : "request " + major) +
         " on " + Hex(error.resource);
}

std::string X11Errors::LostLine() const {
  return name_ + ": lost the X display " + displayName_ +
         " (the X server ended or closed the connection)";
}

}  // namespace drels
