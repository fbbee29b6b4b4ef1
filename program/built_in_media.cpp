#include "program/built_in_media.h"

#include <cstdio>
#include <cstdlib>

#include <QResource>
#include <QString>

namespace zindrav {

namespace {

ByteView resource(const char* path) {
    const QResource file(QString::fromLatin1(path));
    // Stored uncompressed, so the data is the file itself and stays mapped for the run.
    if (!file.isValid() || file.compressionAlgorithm() != QResource::NoCompression) {
        std::fprintf(stderr, "zindrav: built-in %s is missing\n", path);
        std::abort();
    }
    return {file.data(), static_cast<std::size_t>(file.size())};
}

}  // namespace

Media built_in_media() {
    Media media;
    media.unlit_arrow = {resource(":/pictures/up_unlit.jpg"), resource(":/pictures/down_unlit.jpg"),
                         resource(":/pictures/left_unlit.jpg"),
                         resource(":/pictures/right_unlit.jpg")};
    media.lit_arrow = {resource(":/pictures/up_lit.jpg"), resource(":/pictures/down_lit.jpg"),
                       resource(":/pictures/left_lit.jpg"), resource(":/pictures/right_lit.jpg")};
    media.blank = resource(":/pictures/blank.jpg");
    media.hit_sound = resource(":/sounds/hit.wav");
    media.error_sound = resource(":/sounds/error.wav");
    media.poor_sound = resource(":/sounds/poor.wav");
    media.streak_sound = {resource(":/sounds/streak1.wav"), resource(":/sounds/streak2.wav"),
                          resource(":/sounds/streak3.wav"), resource(":/sounds/streak4.wav"),
                          resource(":/sounds/streak5.wav")};
    return media;
}

}  // namespace zindrav
