/*
 * Turns the manifests' rows into views of the resources compiled into the program. One lookup
 * serves pictures, sounds and renditions alike, and ends the program when a resource is absent or
 * compressed. Nothing is copied: the views point into the resource data itself.
 */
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

std::string picture_path(std::string_view folder, std::string_view file) {
    std::string path = ":/pictures/";
    // With no folder the path is that of the picture itself; with "2x" it becomes ":/pictures/2x/"
    // and the file name.
    if (!folder.empty()) (path += folder) += '/';
    return path += file;
}

}  // namespace

Media built_in_media() {
    Media media;
    for (const PictureRow& row : picture_manifest)
        media.picture(row.role) = resource(picture_path({}, row.file_name).c_str());
    for (const SoundRow& row : sound_manifest)
        media.sounds[sound_index(row.role)] =
            resource((":/sounds/" + std::string(row.file_name)).c_str());
    return media;
}

std::vector<RenditionSet> built_in_renditions() {
    std::vector<RenditionSet> sets;
    for (const PictureRow& row : picture_manifest) {
        sets.push_back({.picture = resource(picture_path({}, row.file_name).c_str()),
                        .drawn = [file = row.file_name](std::size_t scale) {
                            // Looked up at each call, so an absent rendition ends the program when
                            // it is asked for, not at start-up. The index must be below
                            // rendition_count.
                            return resource(
                                picture_path(rendition_scales[scale].folder, file).c_str());
                        }});
    }
    return sets;
}

}  // namespace zindrav
