#include "desktop/font_preload.h"

#include <fontconfig/fontconfig.h>

namespace zindrav {

// fontconfig sets up its current configuration once, atomically: whichever thread comes first
// does it, and Qt's font database then finds it ready.
FontPreload::FontPreload() : m_thread([] { FcInit(); }) {}

FontPreload::~FontPreload() { wait(); }

void FontPreload::wait() {
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace zindrav
