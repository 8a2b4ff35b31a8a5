#pragma once

#include "console/kit/changed_rects.h"
#include "console/screen.h"

namespace drels {

class CanvasPicture;

// The page's picture: the <canvas id="screen"> inside the black <div id="stage">. The page's
// script sizes its box (by the largest whole factor of device pixels that fits, or to fill a
// small screen); the canvas takes its box's device pixels as its own, and the console's
// PictureScaler draws the 640 x 480 picture in them (each pixel a square of whole device pixels,
// or filtered where the factor is not whole: FitPictureInBox), into a buffer in the program's
// memory that the page puts onto the canvas. The picture itself, 640 x 480 RGBA, is
// Module.drelsCanvas.picture (an ImageData). The button with id "full-screen" and Alt+Enter put
// the stage in full screen and back; there the browser hands Escape to the page where it allows
// it (Keyboard Lock).
class WebCanvas {
 public:
  WebCanvas();
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  // Draws what changed on the screen since it was last drawn (at most one rectangle per band of
  // rows, so the page makes few calls); nothing when nothing changed. Returns whether it drew.
  bool Present(const Screen& screen, PictureChanges& changes);
  void ToggleFullScreen();

 private:
  // What the canvas shows. The page's: it draws the picture again at a new size whenever the
  // window changes, also after the program and this host have ended (web_canvas.cpp).
  CanvasPicture* picture_;
};

}  // namespace drels
