#pragma once

#include <SDL.h>

#include <string>

namespace drels {

// Finds the X11 window to draw into on the display of $DISPLAY: the window `id`, or the root
// window when `id` is 0. False with the reason in `error` when there is no display, no such
// window, or one that takes input only (InputOnly: there is nothing to draw in). Asking the server
// for the tree of windows raises no X error for an id that names none, which Xlib's default handler
// would answer by ending the process.
bool FindX11Window(unsigned long id, unsigned long& window, std::string& error);

// From here on every X error of the process comes as an SDL event (an X11Loss to read with
// ReadX11Loss) instead of reaching Xlib's default handler, which prints the raw request and
// ends the process: a window of another program can be destroyed under us at any moment, and
// the next image sent to it fails; and at the end SDL's own wake-up message may reach a window
// it has just destroyed. Called before SDL's video starts: SDL's own handler then
// passes every error on to this one (as it would to Xlib's), and SDL gives this one back when
// its video ends, before the last errors of its connections are read. A connection lost (the
// X server ended) ends the process with status 1 and a message in the program's name.
void TakeX11Errors();

// Has the server tell SDL's connection about the X11 `window` that SDL took over from another
// program: its exposures and changes of size, which SDL then reports as window events, and
// its destruction. SDL asks for none of them for a window it did not make. A size changed
// before the request took effect is reported too.
void WatchX11Window(SDL_Window* window);

// What an event says about the watched window.
enum class X11Loss {
  Kept,    // the event is not about losing it
  Gone,    // destroyed (or never there): nothing more can be drawn
  Failed,  // another X error, which Xlib's own handler would have ended the process for
};
// Reads `event` for the loss of `window`, with what happened in `why` when there is one.
X11Loss ReadX11Loss(const SDL_Event& event, SDL_Window* window, std::string& why);

}  // namespace drels
