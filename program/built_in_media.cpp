#include "program/built_in_media.h"

#include <cstdio>
#include <cstdlib>
#include <string>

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
    for (const PictureRow& row : picture_manifest)
        media.picture(row.role) = resource((":/pictures/" + std::string(row.file_name)).c_str());
    for (const SoundRow& row : sound_manifest)
        media.sounds[sound_index(row.role)] =
            resource((":/sounds/" + std::string(row.file_name)).c_str());
    return media;
}

}  // namespace zindrav
