/*
 * Each call takes the one mutex for its whole check and change, so the capacity test and the
 * insertion cannot be split by another thread, and taking from an empty queue returns at once.
 */
#include "input/pad_press_queue.h"

namespace zindrav {

bool PadPressQueue::push(const KeyPress& press) {
    const std::lock_guard lock(m_mutex);
    if (m_presses.size() >= m_capacity) {
        ++m_dropped;
        return false;
    }
    m_presses.push_back(press);
    return true;
}

std::optional<KeyPress> PadPressQueue::take() {
    const std::lock_guard lock(m_mutex);
    if (m_presses.empty()) return std::nullopt;
    // Copied before pop_front() destroys the element.
    const KeyPress press = m_presses.front();
    m_presses.pop_front();
    return press;
}

std::size_t PadPressQueue::waiting() const {
    const std::lock_guard lock(m_mutex);
    return m_presses.size();
}

std::size_t PadPressQueue::dropped() const {
    const std::lock_guard lock(m_mutex);
    return m_dropped;
}

}  // namespace zindrav
