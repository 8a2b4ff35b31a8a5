// A small program on the desktop host and the console, driven by the end-to-end script: it
// draws a filled circle and a line of text, plays one tone, then prints every key text it gets
// as hex (one line each, e.g. "003b" for F1) until Escape; after each key a small disc in the
// lower right turns light green (an even count of keys) or light red (odd), a change of a few
// pixels such as a world's pass makes. On "r" it starts its own program file anew, as the Dutch
// build does for its next world: in the same process and window, with the keys that wait in
// the buffer.
#include <cstdio>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "console/sdl/sdl_host.h"
#include "console/stop.h"

namespace {

void PrintHex(const std::string& keyText) {
  for (char c : keyText) std::printf("%02x", static_cast<unsigned char>(c));
  std::printf("\n");
  std::fflush(stdout);
}

int Probe(drels::Console& console) {
  console.OpenGraphicsScreen();
  console.DrawCircle(320, 240, 100, 15);
  console.FillRegion(320, 240, 12, 15);
  console.MoveCursor(1, 1);
  console.SetTextColor(14);
  console.PrintText("key probe");
  console.PollKey();           // shows the picture
  console.PlayMusic("l4o2a");  // 440 Hz, sounding 0.4375 s of 0.5 s
  std::printf("ready\n");
  std::fflush(stdout);
  int keys = 0;
  for (;;) {
    const std::string keyText = console.PollKey();
    if (keyText.empty()) {
      console.SleepOrKey(1);
      continue;
    }
    PrintHex(keyText);
    const int colour = ++keys % 2 == 0 ? 10 : 12;
    console.DrawCircle(600, 440, 10, colour);
    console.FillRegion(600, 440, colour, colour);
    if (keyText == drels::key::Escape) return 0;
    if (keyText == "r") {
      std::string error;
      if (console.host().StartProgramFile("key_probe", error)) return Probe(console);
      std::fprintf(stderr, "key_probe: cannot start itself: %s\n", error.c_str());
      return 1;
    }
  }
}

}  // namespace

int main() {
  std::string error;
  std::unique_ptr<drels::SdlHost> host = drels::SdlHost::Open("key_probe", error);
  if (!host) {
    std::fprintf(stderr, "key_probe: %s\n", error.c_str());
    return 1;
  }
  try {
    drels::Console console(*host);
    return Probe(console);
  } catch (const drels::Stop& stop) {
    if (!stop.message.empty())
      std::fprintf(stderr, "%s\n", stop.message.c_str());  // named by the host
    return stop.status;
  }
}
