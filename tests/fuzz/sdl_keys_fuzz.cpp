// The desktop host's keys: key-down events of any key symbol and modifiers, with or without
// the server's state of the press, and text input of any bytes. The first six bytes of the
// input are also a key symbol and modifiers, the seventh the server's state (none, or Num Lock
// and AltGr from its low bits), and every byte is a key symbol too (SDL names the ASCII keys by
// their characters).
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/sdl/sdl_keys.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using drels::KeyAction;
using drels::KeyMeaning;
using drels::ReadKeyDown;
using drels::ReadTextInput;
using drels::SdlKeyboard;
using drels::ServerKeyState;

bool IsPrintable(unsigned char c) {
  return c >= 0x20 && c < 0x7f;
}

void CheckKeyDown(SDL_Keycode symbol, Uint16 modifiers, std::optional<ServerKeyState> server) {
  const KeyMeaning meaning = ReadKeyDown(symbol, modifiers, server);
  // AltGr types the layout's characters: it is neither Ctrl nor Alt.
  const bool altGr = (modifiers & KMOD_MODE) != 0 || (server && server->altGr);
  const bool ctrl = !altGr && (modifiers & KMOD_CTRL) != 0;
  const bool alt = !altGr && (modifiers & KMOD_ALT) != 0;
  if (ctrl && (symbol == SDLK_PAUSE || (symbol == SDLK_c && !alt))) {
    FUZZ_CHECK(meaning.action == KeyAction::Interrupt);
  }
  if (meaning.action == KeyAction::Interrupt) FUZZ_CHECK(ctrl);
  if (meaning.action == KeyAction::ToggleFullScreen) FUZZ_CHECK(alt);
  // A character typed with Ctrl or Alt held is never taken as that character.
  if (meaning.action == KeyAction::TextInput) FUZZ_CHECK(!ctrl && !alt);
  if (meaning.action != KeyAction::Key) {
    FUZZ_CHECK(meaning.text.empty());
    return;
  }
  // A key text is one character or NUL and a scan code.
  FUZZ_CHECK(meaning.text.size() == 1 || meaning.text.size() == 2);
  if (meaning.text.size() == 2) FUZZ_CHECK(meaning.text[0] == '\0' && meaning.text[1] != '\0');
  // Printable characters come as text input only, or a key would arrive twice; Space keeps its
  // character with Ctrl or Alt, given by the key-down.
  if (meaning.text.size() == 1 && IsPrintable(static_cast<unsigned char>(meaning.text[0]))) {
    FUZZ_CHECK(meaning.text == " " && symbol == SDLK_SPACE && (ctrl || alt));
  }
  // A printable key symbol (a letter or digit) gives a key text only with Ctrl or Alt held.
  if (symbol >= 0x20 && symbol < 0x7f) FUZZ_CHECK(ctrl || alt);

  // The text input of that same press is dropped; the text of the next press is not.
  // The server's state counts for that key-down only.
  SdlKeyboard keyboard;
  keyboard.WindowSystemEvent(server);
  FUZZ_CHECK(keyboard.KeyDown(symbol, modifiers).text == meaning.text);
  FUZZ_CHECK(keyboard.TextInput("a").empty());
  FUZZ_CHECK(keyboard.TextInput("a").size() == 1);
  FUZZ_CHECK(keyboard.KeyDown(symbol, modifiers).text == ReadKeyDown(symbol, modifiers).text);
}

void CheckTextInput(std::string_view utf8) {
  const std::vector<std::string> keys = ReadTextInput(utf8);
  std::string typed;
  for (const std::string& key : keys) {
    FUZZ_CHECK(key.size() == 1 && IsPrintable(static_cast<unsigned char>(key[0])));
    typed += key;
  }
  // Every printable ASCII character, in order; nothing else.
  std::string expected;
  for (char c : utf8) {
    if (IsPrintable(static_cast<unsigned char>(c))) expected += c;
  }
  FUZZ_CHECK(typed == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckTextInput(input);

  SDL_Keycode symbol = 0;
  Uint16 modifiers = 0;
  if (size >= sizeof symbol + sizeof modifiers) {
    std::memcpy(&symbol, data, sizeof symbol);
    std::memcpy(&modifiers, data + sizeof symbol, sizeof modifiers);
  }
  std::optional<ServerKeyState> server;
  if (size > sizeof symbol + sizeof modifiers) {
    const std::uint8_t state = data[sizeof symbol + sizeof modifiers];
    if ((state & 4) != 0) server = ServerKeyState{(state & 1) != 0, (state & 2) != 0};
  }
  CheckKeyDown(symbol, modifiers, server);
  for (std::size_t i = 0; i < size && i < 64; ++i) {
    CheckKeyDown(data[i], modifiers, server);
    CheckKeyDown(data[i] | SDLK_SCANCODE_MASK, modifiers, server);
  }
  return 0;
}
