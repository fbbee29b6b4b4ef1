#include "drill/control_names.h"
#include "drill/drill.h"

namespace zindrav {

// A click gives the timing bar the focus; it goes straight back to the key sink, so that every key
// press keeps reaching handle_key_down.
void Drill::handle_bar_focus() { m_window.set_focus(names::key_sink); }

}  // namespace zindrav
