/*
 * Stores references to the four interfaces and the media, which must outlive the drill.
 */
#include "drill/drill.h"

namespace zindrav {

Drill::Drill(const DrillPorts& ports, const Media& media, Flashing flashing)
    : m_window(ports.window),
      m_events(ports.events),
      m_random(ports.random),
      m_sound(ports.sound),
      m_media(media),
      m_flashing(flashing) {}

}  // namespace zindrav
