// Draws the key-box pictures, their renditions for scaled screens, and the program icon.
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
#include "jpeg_encoder.h"
#include "key_pictures.h"
#include "pictures/picture_renditions.h"

namespace zindrav::tools {
namespace {

namespace fs = std::filesystem;

bool write_file(const fs::path& path, const char* data, std::size_t length) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(length));
    // Closing flushes what is still buffered, so the one test below covers a failed open, write or
    // flush alike.
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool make_directory(const fs::path& dir) {
    std::error_code error;
    // The error_code overload reports failure without throwing, and a directory that already
    // exists counts as success, so the tool can be run again over its earlier output.
    fs::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "make_pictures: cannot create %s: %s\n", dir.c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

bool write_key_pictures(const fs::path& dir) {
    std::vector<QImage> images;
    std::vector<std::string> names;
    for (const PictureRow& row : picture_manifest) {
        const KeyPicture* picture = key_picture(row.role);
        if (picture == nullptr) {
            // Printed by length and pointer, so the name needs no terminating null.
            std::fprintf(stderr, "make_pictures: %.*s is in the manifest but has no recipe\n",
                         static_cast<int>(row.file_name.size()), row.file_name.data());
            return false;
        }
        images.push_back(draw_key_picture(*picture));
        names.emplace_back(row.file_name);
    }
    const DistinctResult result = encode_with_distinct_lengths(images, names);
    // Nothing has been written yet at this point, so a failed encoding leaves the files in the
    // directory as they were.
    if (!result.error.empty()) {
        std::fprintf(stderr, "make_pictures: %s\n", result.error.c_str());
        return false;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        const EncodedPicture& encoded = result.pictures[i];
        if (!write_file(dir / names[i], reinterpret_cast<const char*>(encoded.bytes.data()),
                        encoded.bytes.size()))
            return false;
        std::printf("%-16s %5zu bytes, quality %d\n", names[i].c_str(), encoded.bytes.size(),
                    encoded.quality);
    }
    return true;
}

// Renditions are for drawing only: no rule on their lengths, and a quality that keeps the
// shapes' edges as crisp as the screen shows them.
constexpr int rendition_quality = 92;

// Dereferences key_picture without a null test. That relies on main running write_key_pictures
// first, which stops the program when a manifest row has no recipe.
bool write_renditions(const fs::path& dir) {
    for (const RenditionScale& scale : rendition_scales) {
        const fs::path folder = dir / scale.folder;
        if (!make_directory(folder)) return false;
        for (const PictureRow& row : picture_manifest) {
            // Each rendition is drawn afresh at its ratio rather than enlarged from the base
            // picture. A ratio of 1.5 would give 51 x 50 pixels, as 33 * 1.5 = 49.5 rounds up.
            const std::vector<std::uint8_t> bytes =
                encode_jpeg(draw_key_picture(*key_picture(row.role), scale.ratio),
                            rendition_quality, ChromaSampling::full);
            if (!write_file(folder / row.file_name, reinterpret_cast<const char*>(bytes.data()),
                            bytes.size()))
                return false;
        }
    }
    return true;
}

bool write_icon_pngs(const fs::path& dir) {
    for (const IconProfile& profile : icon_profiles()) {
        // The pixel size is the only thing that tells the names apart, so two profiles of equal
        // size would overwrite each other; 48 pixels gives icon_48.png.
        const fs::path path = dir / ("icon_" + std::to_string(profile.pixels) + ".png");
        const QImage image = render_icon(icon_layers(profile), profile.pixels);
        if (!image.save(QString::fromStdString(path.string()), "PNG")) {
            std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

bool write_icon_svg(const fs::path& dir) {
    // Converted to UTF-8 first, so that the size passed on counts bytes and not QString's 16-bit
    // units.
    const QByteArray svg = icon_svg(icon_layers(scalable_profile())).toUtf8();
    return write_file(dir / "icon.svg", svg.constData(), static_cast<std::size_t>(svg.size()));
}

}  // namespace
}  // namespace zindrav::tools

int main(int argc, char** argv) {
    using namespace zindrav::tools;
    // A wrong command line exits with 2, a failure during the work with 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_pictures PICTURES_DIR ICON_DIR\n");
        return 2;
    }
    const std::filesystem::path pictures_dir = argv[1];
    const std::filesystem::path icon_dir = argv[2];
    if (!make_directory(pictures_dir) || !make_directory(icon_dir)) return 1;
    // The order matters: write_key_pictures vets the manifest that write_renditions depends on.
    // The first step to fail has already printed its message and skips the rest, while files
    // written before it stay on disk.
    if (!write_key_pictures(pictures_dir) || !write_renditions(pictures_dir) ||
        !write_icon_pngs(icon_dir) || !write_icon_svg(icon_dir))
        return 1;
    return 0;
}
