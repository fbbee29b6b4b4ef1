#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "common/key_press.h"

namespace zindrav {

// The pads' presses on their way from the reader's thread to the event thread. A pad can press
// far faster than the drill answers (each space pauses 300 ms), so only so many wait: a press that
// finds the queue full is dropped and counted. The presses already waiting are kept, so those
// handed on come in the order pressed and none is overtaken, as the keyboard's wait their turn in
// the key queue. Any thread.
class PadPressQueue {
  public:
    // More than a row's arrows and its space, more than a player presses during the drill's
    // pauses; a pad mashed at A leaves the drill at most about 5 s of spaces.
    static constexpr std::size_t default_capacity = 16;

    explicit PadPressQueue(std::size_t capacity = default_capacity) : m_capacity(capacity) {}

    // False when the queue is full and the press is dropped.
    bool push(const KeyPress& press);
    // The oldest press waiting, if any.
    std::optional<KeyPress> take();

    std::size_t waiting() const;
    std::size_t dropped() const;
    std::size_t capacity() const { return m_capacity; }

  private:
    mutable std::mutex m_mutex;
    std::deque<KeyPress> m_presses;
    const std::size_t m_capacity;
    std::size_t m_dropped = 0;
};

}  // namespace zindrav
