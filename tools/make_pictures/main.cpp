// Draws the key-box pictures and the program icon.
// Usage: make_pictures PICTURES_DIR ICON_DIR

#include <QByteArray>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "distinct_lengths.h"
#include "icon_render.h"
#include "icon_shapes.h"
#include "key_pictures.h"

namespace fs = std::filesystem;

namespace {

bool writeFile(const fs::path& path, const char* data, std::size_t length) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(length));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool makeDirectory(const fs::path& dir) {
    std::error_code error;
    fs::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "make_pictures: cannot create %s: %s\n", dir.c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

bool writeKeyPictures(const fs::path& dir) {
    std::vector<QImage> images;
    std::vector<std::string> names;
    for (const KeyPicture& picture : keyPictures()) {
        images.push_back(drawKeyPicture(picture));
        names.emplace_back(picture.fileName);
    }
    const DistinctResult result = encodeWithDistinctLengths(images, names);
    if (!result.error.empty()) {
        std::fprintf(stderr, "make_pictures: %s\n", result.error.c_str());
        return false;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const EncodedPicture& encoded = result.pictures[i];
        if (!writeFile(dir / names[i], reinterpret_cast<const char*>(encoded.bytes.data()),
                       encoded.bytes.size()))
            return false;
        std::printf("%-16s %5zu bytes, quality %d\n", names[i].c_str(), encoded.bytes.size(),
                    encoded.quality);
    }
    return true;
}

bool writeIconPngs(const fs::path& dir) {
    for (const IconProfile& profile : iconProfiles()) {
        const fs::path path = dir / ("icon_" + std::to_string(profile.pixels) + ".png");
        const QImage image = renderIcon(iconLayers(profile), profile.pixels);
        if (!image.save(QString::fromStdString(path.string()), "PNG")) {
            std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

bool writeIconSvg(const fs::path& dir) {
    const QByteArray svg = iconSvg(iconLayers(scalableProfile())).toUtf8();
    return writeFile(dir / "icon.svg", svg.constData(), static_cast<std::size_t>(svg.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_pictures PICTURES_DIR ICON_DIR\n");
        return 2;
    }
    const fs::path picturesDir = argv[1];
    const fs::path iconDir = argv[2];
    if (!makeDirectory(picturesDir) || !makeDirectory(iconDir)) return 1;
    if (!writeKeyPictures(picturesDir) || !writeIconPngs(iconDir) || !writeIconSvg(iconDir))
        return 1;
    return 0;
}
