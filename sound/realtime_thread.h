#pragma once

namespace zindrav {

// Asks for real-time scheduling of the calling thread, as desktops grant it to sound threads:
// directly where the user's limits allow it (root, or RLIMIT_RTPRIO as the audio and pipewire
// groups have it), else from rtkit over the session bus, which may take a round trip. True when
// the thread runs real-time afterwards. Reset for any child the thread forks.
bool make_this_thread_realtime();

}  // namespace zindrav
