#pragma once

// Judging what the game draws from its pixels on a scaled screen: whether a key box shows its
// picture drawn for the screen or an enlargement of the one for 1x, and whether the frame the
// game draws itself sits on whole device pixels.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "x_session.h"

namespace zindrav::x11 {

using Rgb = std::array<std::uint8_t, 3>;

Rgb pixel_at(const Capture& capture, long x, long y);

// A logical length or place in device pixels, rounded as Qt rounds a widget's fill.
long device_px(double logical, double ratio);

// Key box `box` (1..8) within a capture of the client area: the part of it that shows its
// picture (32 columns, 33 for box 8 in front, by 33 rows, in logical pixels).
Rect key_box_picture(int box, double ratio, long client_x = 0, long client_y = 0);

// The share of neighbouring rows and columns that stand in short runs of equal lines, 2 to 4:
// what enlarging a picture by repeating pixels leaves, where flat areas drawn at the screen's own
// resolution leave longer runs or none. The larger of the rows' and the columns' shares.
double enlarged_share(const Capture& capture, const Rect& area);
// The largest step in brightness between neighbouring pixels over the area's range of
// brightness: a smoothed enlargement spreads every edge over several pixels.
double sharpest_step(const Capture& capture, const Rect& area);
// Whether the area shows exactly the top-left part of the picture.
bool shows_exactly(const Capture& capture, const Rect& area, const Capture& picture);
// Which of the pictures, drawn for 1x, the area looks most like at the ratio: the area averaged
// down to the pictures' grid, the least difference.
std::size_t likeliest_picture(const Capture& capture, const Rect& area, double ratio,
                              const std::vector<Capture>& pictures);

// The four unlit arrow pictures as the game's own files hold them, decoded.
std::vector<Capture> unlit_pictures(const std::string& pictures_dir);

// Checks each key box of a capture of the client area against the pictures: at 1 each shows
// one of them to the pixel; above 1 each is neither enlarged nor smoothed next to that picture
// at 1. Gives what is wrong, or nothing; `summary` gets the figures of box 8.
std::optional<std::string> check_key_boxes(const Capture& client, double ratio,
                                           const std::vector<Capture>& pictures, long client_x,
                                           long client_y, std::string& summary);

// Checks that the zone mark over the timing bar fills whole device pixels: pure red inside, no
// blend of red at its edges. Gives what is wrong, or nothing.
std::optional<std::string> check_zone_mark(const Capture& client, double ratio);

// The window the game draws its own frame for, found in a capture of a screen: its top border
// is the topmost row with a run of one grey as long as nearly the whole window.
std::optional<Rect> find_own_frame(const Capture& screen, double ratio);
// Checks that the border and the title bar's line fill whole device pixels from the window's
// edge inwards, with nothing of another colour outside them. Gives what is wrong, or nothing.
std::optional<std::string> check_own_frame(const Capture& screen, const Rect& window, double ratio);

}  // namespace zindrav::x11
