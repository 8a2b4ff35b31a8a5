/*
 * Keeps waiting keys in a fixed ring, the oldest at head_.
 */
#include "console/key_queue.h"

namespace drels {

bool KeyQueue::Push(std::string_view keyText) {
  if (count_ == kCapacity) return false;
  // Wraps past the end: head_ 14 and count_ 3 give slot 1.
  keys_[(head_ + count_) % kCapacity] = std::string(keyText);
  ++count_;
  return true;
}

std::string KeyQueue::Pop() {
  if (count_ == 0) return {};
  std::string key = std::move(keys_[head_]);
  keys_[head_].clear();
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return key;
}

}  // namespace drels
