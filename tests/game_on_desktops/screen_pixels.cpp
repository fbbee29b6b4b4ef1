/*
 * Judges from captured pixels whether the game's window is drawn properly for a screen's ratio.
 * Positions start as logical pixels and go through device_px, so that every check expects the
 * edges where the same rounding puts them. The key boxes are first matched to the likeliest of the
 * decoded pictures, then compared with it exactly at ratio 1, or by repeated lines and sharpness
 * at other ratios. The frame takes two steps: find_own_frame locates the window on the screen, and
 * check_own_frame needs that rectangle and the same ratio. The checks return nothing when all is
 * well, else a message about the first fault met.
 */
#include "screen_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "pictures/jpeg_decoder.h"

namespace zindrav::x11 {

namespace {

// The game's window in logical pixels: its outer size, and the border and title bar it draws
// itself where nothing else frames it.
constexpr double window_width = 446;
constexpr double window_height = 223;
constexpr double border = 1;
// This is 27, the lower edge of the title bar's line, which fills the logical row from 26 to 27.
constexpr double title_bar_bottom = border + 26;

// A box is enlarged when more of its lines repeat than its picture's at 1 allows, by this much.
constexpr double enlarged_margin = 0.1;
// A box is smoothed when its sharpest step falls below this share of its picture's at 1.
constexpr double smoothed_share = 0.75;

std::string text_of(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The weights are those of Rec. 601 luma and add up to 1, so the result stays within 0 to 255.
double brightness(const Rgb& c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; }

Rect whole(const Capture& capture) { return {0, 0, capture.width, capture.height}; }

// The share of neighbour pairs, along one axis, inside runs of 2 to 4 equal lines.
template <typename Equal>
double short_run_share(long lines, const Equal& equal) {
    if (lines < 2) return 0;
    long counted = 0;
    long run = 0;
    for (long k = 0; k + 1 < lines; ++k) {
        if (equal(k)) {
            ++run;
            continue;
        }
        // A run counts equal pairs, one fewer than its lines, so 3 here means 4 lines. Longer runs
        // are left out because flat areas repeat at any ratio. Eight lines AABBCCDD have 4 equal
        // pairs out of 7, a share of 0.57.
        if (run <= 3) counted += run;
        run = 0;
    }
    // The last run ends with the lines, not with an unequal pair, so it has to be added here.
    if (run <= 3) counted += run;
    return static_cast<double>(counted) / static_cast<double>(lines - 1);
}

}  // namespace

// Pixels lie row after row, three bytes each: in a capture 10 wide, pixel 2,1 starts at byte 36.
// Callers must keep x and y inside the capture, as an x past the width would land in the next row.
Rgb pixel_at(const Capture& capture, long x, long y) {
    const auto at = static_cast<std::size_t>((y * capture.width + x) * 3);
    return {capture.rgb[at], capture.rgb[at + 1], capture.rgb[at + 2]};
}

// Halves round away from zero: 1 logical pixel is 1 device pixel at 1.25 but 2 at 1.5.
long device_px(double logical, double ratio) { return std::lround(logical * ratio); }

// Both edges are rounded and the size is their difference, so neighbouring boxes meet without gap
// or overlap. Box 8 is one logical pixel wider: at 1.5 it runs from 480 to 530 (529.5 rounded), 50
// device pixels, where box 1 has 48. The client offset is added after rounding and so cannot
// change a size.
Rect key_box_picture(int box, double ratio, long client_x, long client_y) {
    const double left = 96 + 32 * (box - 1);
    const double right = left + (box == 8 ? 33 : 32);
    const long x = device_px(left, ratio);
    const long y = device_px(136, ratio);
    return {client_x + x, client_y + y, device_px(right, ratio) - x,
            device_px(136 + 33, ratio) - y};
}

double enlarged_share(const Capture& capture, const Rect& a) {
    const auto same_columns = [&](long k) {
        for (long y = a.y; y < a.y + a.height; ++y)
            if (pixel_at(capture, a.x + k, y) != pixel_at(capture, a.x + k + 1, y)) return false;
        return true;
    };
    const auto same_rows = [&](long k) {
        for (long x = a.x; x < a.x + a.width; ++x)
            if (pixel_at(capture, x, a.y + k) != pixel_at(capture, x, a.y + k + 1)) return false;
        return true;
    };
    // The larger share decides, so lines repeated along one axis alone are enough to show.
    return std::max(short_run_share(a.width, same_columns), short_run_share(a.height, same_rows));
}

// The step is divided by the area's own range of brightness, so pale and strong pictures compare
// alike. A direct change from darkest to lightest gives 1, the same change through a middle grey
// about 0.5, and a flat area 0.
double sharpest_step(const Capture& capture, const Rect& a) {
    double lowest = 255;
    double highest = 0;
    double step = 0;
    for (long y = a.y; y < a.y + a.height; ++y) {
        for (long x = a.x; x < a.x + a.width; ++x) {
            const double here = brightness(pixel_at(capture, x, y));
            lowest = std::min(lowest, here);
            highest = std::max(highest, here);
            if (x + 1 < a.x + a.width)
                step = std::max(step, std::fabs(here - brightness(pixel_at(capture, x + 1, y))));
            if (y + 1 < a.y + a.height)
                step = std::max(step, std::fabs(here - brightness(pixel_at(capture, x, y + 1))));
        }
    }
    return highest > lowest ? step / (highest - lowest) : 0;
}

bool shows_exactly(const Capture& capture, const Rect& a, const Capture& picture) {
    // A smaller area is compared with the picture's top left part, so a box 32 wide can still
    // match a picture with a further column.
    if (a.width > picture.width || a.height > picture.height) return false;
    for (long y = 0; y < a.height; ++y)
        for (long x = 0; x < a.width; ++x)
            if (pixel_at(capture, a.x + x, a.y + y) != pixel_at(picture, x, y)) return false;
    return true;
}

// Returns an index into pictures, which must not be empty, since check_key_boxes uses the result
// as it is. On a tie the earlier picture wins.
std::size_t likeliest_picture(const Capture& capture, const Rect& a, double ratio,
                              const std::vector<Capture>& pictures) {
    std::size_t best = 0;
    double least = 1e300;
    for (std::size_t p = 0; p < pictures.size(); ++p) {
        double difference = 0;
        for (long y = 0; y < a.height; ++y) {
            for (long x = 0; x < a.width; ++x) {
                // The device pixel's centre is mapped back to the picture: at 2, x = 3 gives 1.75,
                // so column 1. The limit matters at the far edge: box 8 at 1.5 ends with 49.5 /
                // 1.5 = 33, one past the last column of a picture 33 wide.
                const long px =
                    std::min(static_cast<long>((x + 0.5) / ratio), pictures[p].width - 1);
                const long py =
                    std::min(static_cast<long>((y + 0.5) / ratio), pictures[p].height - 1);
                const Rgb shown = pixel_at(capture, a.x + x, a.y + y);
                const Rgb drawn = pixel_at(pictures[p], px, py);
                for (int c = 0; c < 3; ++c) difference += std::abs(shown[c] - drawn[c]);
            }
        }
        if (difference < least) {
            least = difference;
            best = p;
        }
    }
    return best;
}

std::vector<Capture> unlit_pictures(const std::string& pictures_dir) {
    std::vector<Capture> pictures;
    for (const char* name :
         {"up_unlit.jpg", "down_unlit.jpg", "left_unlit.jpg", "right_unlit.jpg"}) {
        std::ifstream in(pictures_dir + "/" + name, std::ios::binary);
        // Stream buffer iterators keep every byte, where formatted reading would drop those that
        // look like white space.
        const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::optional<RgbImage> decoded = decode_jpeg(bytes);
        if (!decoded) throw std::runtime_error("cannot decode " + pictures_dir + "/" + name);
        pictures.push_back({decoded->width, decoded->height, decoded->pixels});
    }
    return pictures;
}

// Summary is written for box 8 alone, and not at ratio 1, so otherwise it keeps what the caller
// had in it; scaled_pictures.cpp reads an empty one as an exact match.
std::optional<std::string> check_key_boxes(const Capture& client, double ratio,
                                           const std::vector<Capture>& pictures, long client_x,
                                           long client_y, std::string& summary) {
    for (int box = 1; box <= 8; ++box) {
        const Rect area = key_box_picture(box, ratio, client_x, client_y);
        const std::string which = "key box " + std::to_string(box);
        const Capture& picture = pictures[likeliest_picture(client, area, ratio, pictures)];
        if (ratio == 1) {
            if (!shows_exactly(client, area, picture))
                return which + " is not its picture to the pixel";
            continue;
        }
        // Two measures are needed, as they fail in opposite ways: repeating pixels keeps the steps
        // sharp, while blending them leaves few lines equal. Each is held against the picture
        // itself, which may have equal lines or soft edges of its own.
        const double enlarged = enlarged_share(client, area);
        const double enlarged_at_1 = enlarged_share(picture, whole(picture));
        const double sharpest = sharpest_step(client, area);
        const double sharpest_at_1 = sharpest_step(picture, whole(picture));
        if (box == 8) {
            summary = "box 8 repeats " + text_of(enlarged) + " (" + text_of(enlarged_at_1) +
                      " at 1), sharpest step " + text_of(sharpest) + " (" + text_of(sharpest_at_1) +
                      " at 1)";
        }
        if (enlarged > enlarged_at_1 + enlarged_margin)
            return which + " is its picture for 1x enlarged: " + text_of(enlarged) +
                   " of its lines repeat, against " + text_of(enlarged_at_1) + " at 1";
        if (sharpest < smoothed_share * sharpest_at_1)
            return which + " is smoothed: its sharpest step is " + text_of(sharpest) +
                   ", against " + text_of(sharpest_at_1) + " at 1";
    }
    return std::nullopt;
}

// Takes a capture that starts at the client area's corner. It finds the bounds of the red pixels
// within the bar, then checks their size and finally the pixels in and around them.
std::optional<std::string> check_zone_mark(const Capture& client, double ratio) {
    // The timing bar's rectangle, which the mark lies over.
    const Rect bar{device_px(110, ratio), device_px(100, ratio), device_px(220, ratio),
                   device_px(24, ratio)};
    const auto red = [](const Rgb& c) { return c[0] >= 250 && c[1] <= 5 && c[2] <= 5; };
    const auto reddish = [](const Rgb& c) { return c[0] > std::max(c[1], c[2]) + 40; };
    long left = bar.x + bar.width, right = -1, top = bar.y + bar.height, bottom = -1;
    for (long y = bar.y; y < bar.y + bar.height; ++y) {
        for (long x = bar.x; x < bar.x + bar.width; ++x) {
            if (!red(pixel_at(client, x, y))) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return "no zone mark over the timing bar";
    // A span that is not whole may round either way with its position: 8 logical pixels at 1.3 are
    // 10.4, so 10 or 11 pass, while at 1.25 only 10 does.
    const auto spans = [ratio](long span, double logical) {
        return span == static_cast<long>(std::floor(logical * ratio)) ||
               span == static_cast<long>(std::ceil(logical * ratio));
    };
    if (!spans(right - left + 1, 8) || !spans(bottom - top + 1, 16))
        return "the zone mark is " + std::to_string(right - left + 1) + "x" +
               std::to_string(bottom - top + 1) + " device pixels";
    // The bounds alone could hide gaps or soft edges, so each pixel inside must be red, and the
    // ring one pixel wide around them must have no red tint.
    for (long y = top - 1; y <= bottom + 1; ++y) {
        for (long x = left - 1; x <= right + 1; ++x) {
            const bool inside = x >= left && x <= right && y >= top && y <= bottom;
            const Rgb c = pixel_at(client, x, y);
            if (inside ? !red(c) : reddish(c))
                return "the zone mark's pixel at " + std::to_string(x) + "," + std::to_string(y) +
                       " is a blend of red";
        }
    }
    return std::nullopt;
}

// Takes the topmost row with a long run of one mid grey as the top border, and the run's start as
// the left edge. The size comes from the ratio, not from the run.
std::optional<Rect> find_own_frame(const Capture& screen, double ratio) {
    const long width = device_px(window_width, ratio);
    // A tenth may be missing from the run: at ratio 1, 401 of 446 pixels are enough.
    const long enough = width * 9 / 10;
    for (long y = 0; y < screen.height; ++y) {
        long start = 0;
        // x goes one past the last column so that a run reaching the screen's edge is ended and
        // tested too.
        for (long x = 1; x <= screen.width; ++x) {
            const bool same =
                x < screen.width && pixel_at(screen, x, y) == pixel_at(screen, start, y);
            if (same) continue;
            const Rgb c = pixel_at(screen, start, y);
            const bool grey = c[0] == c[1] && c[1] == c[2] && c[0] > 40 && c[0] < 230;
            if (grey && x - start >= enough)
                return Rect{start, y, width, device_px(window_height, ratio)};
            start = x;
        }
    }
    return std::nullopt;
}

std::optional<std::string> check_own_frame(const Capture& screen, const Rect& w, double ratio) {
    if (w.x + w.width > screen.width || w.y + w.height > screen.height)
        return "the window reaches past the screen";
    const Rgb outline = pixel_at(screen, w.x, w.y);
    // Where the border's inner edges and the title bar's line fall, counted from the window's
    // corner, as Qt rounds the fills of the title bar and the client area beside them.
    const long left = device_px(border, ratio);
    // Thickness is counted back from the outer edge, so opposite borders can differ: at 1.5 the
    // inner edge is 667.5, rounded to 668 of 669, leaving 1 pixel on the right against 2 on the
    // left.
    const long right = w.width - device_px(window_width - border, ratio);
    const long top = left;
    const long bottom = w.height - device_px(window_height - border, ratio);
    const long line_top = device_px(title_bar_bottom - 1, ratio);
    const long line_bottom = device_px(title_bar_bottom, ratio);
    // Away from the caption, the buttons and the labels.
    const long column = device_px(60, ratio);
    const long row = device_px(60, ratio);

    const auto run = [&](bool across, long at, long from, long to) {
        for (long i = from; i < to; ++i) {
            const Rgb c =
                across ? pixel_at(screen, w.x + i, w.y + at) : pixel_at(screen, w.x + at, w.y + i);
            if (c != outline) return false;
        }
        return true;
    };
    const auto is_outline = [&](long x, long y) {
        return pixel_at(screen, w.x + x, w.y + y) == outline;
    };
    struct Side {
        const char* name;
        bool whole;
        bool alone;
    };
    // Each side is sampled along one row or column: its pixels must have the outline's colour and
    // the next one inwards must not. The title bar's line is tested on both sides: at 1.5 it fills
    // rows 39 and 40, so 38 and 41 must differ.
    const Side sides[] = {
        {"left border", run(true, row, 0, left), !is_outline(left, row)},
        {"right border", run(true, row, w.width - right, w.width),
         !is_outline(w.width - right - 1, row)},
        {"top border", run(false, column, 0, top), !is_outline(column, top)},
        {"bottom border", run(false, column, w.height - bottom, w.height),
         !is_outline(column, w.height - bottom - 1)},
        {"title bar's line", run(false, column, line_top, line_bottom),
         !is_outline(column, line_top - 1) && !is_outline(column, line_bottom)},
    };
    for (const Side& side : sides) {
        if (!side.whole)
            return std::string("the ") + side.name + " does not fill its device pixels";
        if (!side.alone)
            return std::string("the ") + side.name + " is wider than its device pixels";
    }
    return std::nullopt;
}

}  // namespace zindrav::x11
