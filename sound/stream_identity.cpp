/*
 * Puts two identity fields into the process environment, skipping empty ones; setenv's last
 * argument, 0, keeps existing values.
 */
#include "sound/stream_identity.h"

#include <cstdlib>

namespace zindrav {

void set_stream_environment(const StreamIdentity& identity) {
    if (!identity.icon_name.empty())
        setenv("PULSE_PROP_application.icon_name", identity.icon_name.c_str(), 0);
    if (!identity.role.empty()) setenv("PULSE_PROP_media.role", identity.role.c_str(), 0);
}

}  // namespace zindrav
