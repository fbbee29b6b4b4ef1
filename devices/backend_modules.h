#pragma once

#include "sound/sound_backend.h"

namespace zindrav {

// A backend's entry, from its module beside the device module; the module is loaded the first
// time any of its entries is asked for, from any thread, and kept to the end of the process.
// Nothing when the module or the entry is missing.
void* backend_entry(SoundBackend backend, const char* symbol);

template <typename Entry>
Entry backend_entry_as(SoundBackend backend, const char* symbol) {
    return reinterpret_cast<Entry>(backend_entry(backend, symbol));
}

}  // namespace zindrav
