/*
 * Tells picture formats apart by comparing the leading bytes with each format's signature; the
 * first match decides.
 */
#include "pictures/picture_format.h"

namespace zindrav {

PictureFormat recognise_picture(ByteView b) {
    if (b.size() < 6) return PictureFormat::none;
    if (b[0] == 0xFF && b[1] == 0xD8) return PictureFormat::jpeg;
    if (b[0] == 'B' && b[1] == 'M') return PictureFormat::bmp;
    if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8' && (b[4] == '7' || b[4] == '9') &&
        b[5] == 'a') {
        return PictureFormat::gif;
    }
    // Icons and cursors share a header of little-endian words: zero, the type, then a picture
    // count, which must not be zero.
    if (b[0] == 0 && b[1] == 0 && b[3] == 0 && (b[4] != 0 || b[5] != 0)) {
        if (b[2] == 1) return PictureFormat::icon;
        if (b[2] == 2) return PictureFormat::cursor;
    }
    // Manufacturer 10, a known version, run-length encoding 1.
    if (b[0] == 0x0A && b[1] <= 5 && b[2] == 1) return PictureFormat::pcx;
    return PictureFormat::none;
}

}  // namespace zindrav
