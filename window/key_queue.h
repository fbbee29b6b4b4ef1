#pragma once

#include <cstdint>
#include <deque>

#include "common/key_press.h"

namespace zindrav {

// Delivers key presses to the key handler in the order typed. A handler may pump events and so
// receive further presses nested inside itself; past max_depth nested handlers the presses wait
// here instead and are handled once the handlers above have returned. Without the bound, a held
// space bar nests one level per auto-repeat until the stack overflows.
class KeyQueue {
  public:
    explicit KeyQueue(int max_depth = 3) : m_max_depth(max_depth) {}

    void set_handler(KeyHandler handler) { m_handler = std::move(handler); }
    // Queues the press and handles whatever the current depth allows.
    void push(const KeyPress& press);
    // Drops what waits and refuses new presses (after the window closed).
    void close();

    int depth() const { return m_depth; }
    int max_depth() const { return m_max_depth; }
    std::size_t waiting() const { return m_waiting.size(); }

  private:
    void drain();

    KeyHandler m_handler;
    std::deque<KeyPress> m_waiting;
    int m_max_depth;
    int m_depth = 0;
    bool m_closed = false;
};

}  // namespace zindrav
