/*
 * Feeds queued presses to the handler through drain, which a nested push enters again until the
 * depth limit is reached.
 */
#include "window/key_queue.h"

namespace zindrav {

void KeyQueue::push(const KeyPress& press) {
    if (m_closed) return;
    m_waiting.push_back(press);
    drain();
}

void KeyQueue::close() {
    m_closed = true;
    m_waiting.clear();
}

void KeyQueue::drain() {
    // Without a handler the presses stay queued until a push after one is set.
    while (m_depth < m_max_depth && !m_waiting.empty() && m_handler) {
        const KeyPress press = m_waiting.front();
        // Removed before the handler runs, since a nested push or close changes the queue during
        // the call.
        m_waiting.pop_front();
        ++m_depth;
        m_handler(press);
        --m_depth;
    }
}

}  // namespace zindrav
