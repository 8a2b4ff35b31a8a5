#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace drels {

// The keyboard buffer: up to 16 key texts, oldest first. A key typed into a full buffer is
// dropped, as on a PC.
class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 16;

  // False when the buffer was full and the key was dropped.
  bool Push(std::string_view keyText);
  // The oldest key, or "" when none waits.
  std::string Pop();
  bool Empty() const { return count_ == 0; }
  std::size_t Size() const { return count_; }
  void Clear() { head_ = count_ = 0; }

 private:
  std::array<std::string, kCapacity> keys_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace drels
