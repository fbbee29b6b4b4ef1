#pragma once

#include <thread>

namespace zindrav {

// Reads fontconfig's configuration and font cache on a thread of its own while Qt connects to the
// display: the first font the window needs would otherwise wait for it (about 5 ms), before the
// window can be shown. Joins on destruction.
class FontPreload {
  public:
    FontPreload();
    ~FontPreload();
    FontPreload(const FontPreload&) = delete;
    FontPreload& operator=(const FontPreload&) = delete;

    // Waits for the preload to end; call before the first font is used.
    void wait();

  private:
    std::thread m_thread;
};

}  // namespace zindrav
