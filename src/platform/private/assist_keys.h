// The keyboard's side of the assist: the board's and the menus' keys kept in the assist's queue, in the order typed.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/machine/keyboard.h"

namespace assist {

// A key typed, the order-th since power-on: true when the assist keeps it
// (or drops it, its queue full) instead of the keyboard buffer.
bool KeepKey(platform::keyboard::KeyWord key, std::uint64_t order);
// At each look into the keyboard buffer: while the board or a menu looks for
// a key, the oldest kept key, when typed before every key in the buffer, goes
// to its head, and the keys of the buffer join the queue behind it.
void HandKeptKey();

}  // namespace assist

namespace platform::keyboard {

// A key of the buffer with its order.
struct TypedKey {
  KeyWord key = 0;
  std::uint64_t order = 0;
};
// The order of the oldest key in the buffer; nullopt when it is empty.
std::optional<std::uint64_t> OldestOrder();
// Takes the oldest key out of the buffer; nullopt when it is empty.
std::optional<TypedKey> TakeFirst();
// Puts a kept key at the head of the buffer, to be read next; false when the buffer is full.
bool PutFirst(const TypedKey& key);

}  // namespace platform::keyboard
