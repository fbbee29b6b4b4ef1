#include "desktop/font_preload.h"

#include <dlfcn.h>

namespace zindrav {

namespace {

// Qt's own fontconfig, already loaded with Qt: looked up rather than linked, so that building the
// game needs no fontconfig headers. fontconfig sets up its current configuration once,
// atomically: whichever thread comes first does it, and Qt's font database then finds it ready.
void read_font_configuration() {
    using Init = int (*)();
    if (const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"))) init();
}

}  // namespace

FontPreload::FontPreload() : m_thread(read_font_configuration) {}

FontPreload::~FontPreload() { wait(); }

void FontPreload::wait() {
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace zindrav
