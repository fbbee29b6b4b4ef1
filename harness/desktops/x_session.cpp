/*
 * Finds a program's window over an X connection, sends it input and reads back its geometry,
 * properties and pixels. attach stores the window in m_window, which the calls on that window then
 * use. X errors arrive apart from the requests that caused them, so reads that may race with a
 * vanishing window compare g_errors before and after and drop the result if it moved. click and
 * box1 multiply their coordinates by m_scale; the captures and move_pointer take real pixels.
 */
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zindrav::x11 {

namespace {

// Xlib's error handler is process-wide and gets no user pointer, so the count is a global. It only
// grows; callers compare two readings instead of resetting it.
int g_errors = 0;

// The default handler ends the driver; a read racing with the window's unmapping is expected.
int count_error(Display*, XErrorEvent*) {
    ++g_errors;
    return 0;
}

// count is in items of format bits, not in bytes. Four 32-bit items fill 32 bytes where a long has
// eight.
struct Property {
    int format = 0;
    unsigned long count = 0;
    std::vector<unsigned char> bytes;
};

// A window property of the given type, copied out of Xlib's buffer.
std::optional<Property> read_property(Display* display, Window window, const char* name, Atom type,
                                      long max_items) {
    Atom actual_type = 0;
    Property property;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // For a missing property Xlib still returns Success but hands out no data, so both tests are
    // needed. A property of another type comes back with a count of zero, which callers that copy
    // values out must check.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, max_items, False,
                           type, &actual_type, &property.format, &property.count, &after,
                           &data) != Success ||
        !data) {
        return std::nullopt;
    }
    // Xlib hands out 32-bit items as longs.
    const std::size_t item = property.format == 32 ? sizeof(long) : property.format / 8;
    property.bytes.assign(data, data + item * property.count);
    XFree(data);
    return property;
}

std::optional<std::string> utf8_title(Display* display, Window window) {
    // The limit is in 32-bit units, so 1024 lets through 4096 bytes of title.
    const auto title = read_property(display, window, "_NET_WM_NAME",
                                     XInternAtom(display, "UTF8_STRING", False), 1024);
    if (!title) return std::nullopt;
    return std::string(title->bytes.begin(), title->bytes.end());
}

std::optional<long> window_pid(Display* display, Window window) {
    const auto pid = read_property(display, window, "_NET_WM_PID", XA_CARDINAL, 1);
    // Only one 32-bit item is sure to fill the long copied below; anything else would make memcpy
    // read past the bytes.
    if (!pid || pid->count != 1 || pid->format != 32) return std::nullopt;
    long value = 0;
    std::memcpy(&value, pid->bytes.data(), sizeof value);
    return value;
}

// One colour channel of an image's pixel, by the image's mask for it.
int channel(unsigned long pixel, unsigned long mask) {
    // Moves the mask down to its lowest set bit and the pixel by as much: pixel 0x123456 with mask
    // 0xFF00 shifts by 8 and gives 0x34. The value is not stretched to 8 bits, so a five-bit
    // channel ends at 31. Testing mask first keeps a zero mask from looping forever.
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return static_cast<int>((pixel >> shift) & mask);
}

// Arrow strokes: orange ~(235,150,35) when lit, blue ~(20,110,200) unlit; the blank picture has
// neither. Each arrow picture has about 200 such pixels.
BoxLook judge(const std::vector<unsigned long>& pixels, const XImage& image, double scale) {
    int orange = 0;
    int blue = 0;
    for (unsigned long pixel : pixels) {
        const int r = channel(pixel, image.red_mask);
        const int g = channel(pixel, image.green_mask);
        const int b = channel(pixel, image.blue_mask);
        // No pixel counts twice, as orange needs red above 180 and blue needs it below 100. A
        // white pixel counts for neither. The limits suit 8-bit channels.
        if (r > 180 && g > 90 && g < 200 && b < 100) ++orange;
        if (b > 150 && r < 100) ++blue;
    }
    // Pixel counts grow with the area, hence the squared scale: at 1.5 the limits are 180 and 22.
    // A count between the two, such as 50 orange pixels at scale 1, is judged other, so a partly
    // drawn picture is not taken for a finished one.
    const int enough = static_cast<int>(80 * scale * scale);
    const int stray = static_cast<int>(10 * scale * scale);
    if (orange >= enough && blue < stray) return BoxLook::lit;
    if (blue >= enough && orange < stray) return BoxLook::unlit;
    if (orange < stray && blue < stray) return BoxLook::blank;
    return BoxLook::other;
}

}  // namespace

const char* name_of(BoxLook look) {
    switch (look) {
        case BoxLook::unlit:
            return "unlit";
        case BoxLook::lit:
            return "lit";
        case BoxLook::blank:
            return "blank";
        case BoxLook::other:
            return "other";
    }
    // Gives a value that no case names a result, instead of running off the end of the function.
    return "?";
}

XSession::XSession() {
    // A server that resets after its last client left may refuse a connection for a moment.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A null name takes the server from the DISPLAY variable. The open comes before the clock
    // test, so it is tried at least once.
    while (!(m_display = XOpenDisplay(nullptr)) && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!m_display) throw std::runtime_error("cannot open the X display");
    // This holds for the whole process, and the destructor leaves it in place.
    XSetErrorHandler(count_error);
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(m_display, &event_base, &error_base, &major, &minor)) {
        throw std::runtime_error("the X server has no XTest");
    }
}

XSession::~XSession() {
    if (m_display) XCloseDisplay(m_display);
}

namespace {

std::vector<Window> children_of(Display* display, Window window) {
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // A window that vanished during the walk fails here and counts as having no children.
    // Otherwise the list comes in stacking order, lowest first, and belongs to the caller, who
    // must free it with XFree.
    if (!XQueryTree(display, window, &root_return, &parent, &children, &count)) return {};
    std::vector<Window> found(children, children + count);
    if (children) XFree(children);
    return found;
}

bool is_game_window(Display* display, Window window, const std::string& title_prefix, long pid) {
    const auto title = utf8_title(display, window);
    if (!title || title->rfind(title_prefix, 0) != 0) return false;
    // A window without a process id gives an empty optional, which equals no pid, so it is turned
    // down too.
    if (window_pid(display, window) != pid) return false;
    XWindowAttributes attributes;
    // IsViewable requires the ancestors to be mapped as well, so a window inside a hidden frame
    // does not match yet.
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// A window manager puts the client one or two levels under the root.
std::optional<Window> search(Display* display, Window under, const std::string& title_prefix,
                             long pid, int depth) {
    // Depth-first, testing a child before its own children. A depth of 2 covers three levels: the
    // children of the starting window, theirs, and theirs again.
    for (Window child : children_of(display, under)) {
        if (is_game_window(display, child, title_prefix, pid)) return child;
        if (depth > 0) {
            if (const auto found = search(display, child, title_prefix, pid, depth - 1))
                return found;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Window> XSession::find_window(const std::string& title_prefix, long pid) {
    const int errors_before = g_errors;
    const auto found = search(m_display, DefaultRootWindow(m_display), title_prefix, pid, 2);
    // Waits until the server has handled all that was sent, so count_error has run for any failure
    // before the counts are compared.
    XSync(m_display, False);
    // A frame torn down while it was searched gives errors; the next search tries again.
    if (g_errors != errors_before) return std::nullopt;
    return found;
}

bool XSession::wait_for_window_manager(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The property is one that an EWMH window manager sets on the root window. With a limit of
    // zero it is never read and the answer is false.
    while (std::chrono::steady_clock::now() < deadline) {
        if (read_property(m_display, DefaultRootWindow(m_display), "_NET_SUPPORTING_WM_CHECK",
                          XA_WINDOW, 1)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The four widths are left, right, top and bottom, in the order EWMH gives them. There is nothing
// to return until a window manager has set them.
std::optional<std::array<long, 4>> XSession::frame_extents() {
    const auto extents = read_property(m_display, m_window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
    if (!extents || extents->count != 4 || extents->format != 32) return std::nullopt;
    std::array<long, 4> values{};
    std::memcpy(values.data(), extents->bytes.data(), sizeof values);
    return values;
}

std::optional<Rect> XSession::client_rect() {
    const int errors_before = g_errors;
    XWindowAttributes attributes;
    int root_x = 0;
    int root_y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame, so the window's own origin is translated to the root instead. A client at (5, 30) in
    // a borderless frame at (100, 100) gives (105, 130).
    const bool read = XGetWindowAttributes(m_display, m_window, &attributes) &&
                      XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0,
                                            &root_x, &root_y, &child);
    XSync(m_display, False);
    if (!read || g_errors != errors_before) return std::nullopt;
    return Rect{root_x, root_y, attributes.width, attributes.height};
}

Size XSession::screen_size() {
    // Xlib learns these sizes when it connects and answers from memory, without asking the server.
    const int screen = DefaultScreen(m_display);
    return {DisplayWidth(m_display, screen), DisplayHeight(m_display, screen)};
}

// Asks the window manager to add one or two states, as EWMH lays down for a mapped window: the
// message names the window but goes to the root, where the manager listens. Two states in one
// message let a pair such as vertical and horizontal maximising change together; a null second
// sends 0. The call does not wait for the change, and without a window manager nothing acts on it.
void XSession::request_state(const char* first, const char* second) {
    constexpr long add = 1;
    constexpr long from_pager = 2;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_window;
    event.xclient.message_type = XInternAtom(m_display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = add;
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(m_display, first, False));
    event.xclient.data.l[2] = second ? static_cast<long>(XInternAtom(m_display, second, False)) : 0;
    event.xclient.data.l[3] = from_pager;
    XSendEvent(m_display, DefaultRootWindow(m_display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(m_display);
}

// Looks every 50 ms until the window is viewable or the time is up. On failure m_window keeps its
// old value. The focus matters because faked keys go to whichever window has it.
bool XSession::attach(const std::string& title_prefix, long pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto found = find_window(title_prefix, pid)) {
            m_window = *found;
            // Without a window manager nobody else hands the window the focus.
            XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
            XSync(m_display, False);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Only queues the event; tap and click do not flush either, so a series can leave together at
// flush or at the next call that talks to the server. The keysym is turned into a bare key,
// without the modifiers it may need: the keysym for A presses the same key as a.
void XSession::key(unsigned long keysym, bool press) {
    const KeyCode code = XKeysymToKeycode(m_display, keysym);
    if (code == 0) throw std::runtime_error("no key code for keysym " + std::to_string(keysym));
    XTestFakeKeyEvent(m_display, code, press ? True : False, CurrentTime);
}

void XSession::tap(unsigned long keysym) {
    key(keysym, true);
    key(keysym, false);
}

// Takes window coordinates at scale 1. At a scale of 1.5, (10, 21) becomes (15, 31), cut to whole
// pixels, and is then translated because faked motion counts from the root.
void XSession::click(int x, int y, unsigned button) {
    int root_x = 0;
    int root_y = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display),
                          static_cast<int>(x * m_scale), static_cast<int>(y * m_scale), &root_x,
                          &root_y, &child);
    // Button events carry no position and land where the pointer is, so the move must be queued
    // first.
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), root_x, root_y, CurrentTime);
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
}

// Sends the ICCCM close request, as a window manager does for its close button. The program
// decides what to do with it, whereas destroy_window removes the window without asking.
void XSession::send_close() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask delivers the message to the client that created the window.
    XSendEvent(m_display, m_window, False, NoEventMask, &event);
    XFlush(m_display);
}

void XSession::destroy_window() {
    XDestroyWindow(m_display, m_window);
    XFlush(m_display);
}

void XSession::flush() { XFlush(m_display); }

std::optional<BoxLook> XSession::box1() {
    // At a scale of 1.5 the area starts at (144, 204) and measures 49 by 51.
    const int left = static_cast<int>(96 * m_scale);
    const int top = static_cast<int>(136 * m_scale);
    const int width = static_cast<int>(33 * m_scale);
    const int height = static_cast<int>(34 * m_scale);
    const int errors_before = g_errors;
    XImage* image = XGetImage(m_display, m_window, left, top, width, height, AllPlanes, ZPixmap);
    XSync(m_display, False);
    // An image that came along with a counted error is dropped as well, so it has to be freed on
    // this path too.
    if (!image || g_errors != errors_before) {
        if (image) XDestroyImage(image);
        return std::nullopt;
    }
    std::vector<unsigned long> pixels;
    pixels.reserve(width * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(image, x, y));
    }
    // judge reads the colour masks from the image, so the image is freed only afterwards.
    const BoxLook look = judge(pixels, *image, m_scale);
    XDestroyImage(image);
    return look;
}

std::optional<Capture> XSession::capture(const Rect& area) { return capture_of(m_window, area); }

std::optional<Capture> XSession::capture_screen(const Rect& area) {
    // The root's image takes in the windows lying over it, so frames and other programs show up,
    // and the area is in screen coordinates.
    return capture_of(DefaultRootWindow(m_display), area);
}

std::optional<Capture> XSession::capture_of(Window window, const Rect& area) {
    const int errors_before = g_errors;
    // The server refuses an area that reaches outside the screen or a window that is not viewable;
    // the result is then empty.
    XImage* image = XGetImage(m_display, window, static_cast<int>(area.x), static_cast<int>(area.y),
                              static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                              AllPlanes, ZPixmap);
    XSync(m_display, False);
    if (!image || g_errors != errors_before) {
        if (image) XDestroyImage(image);
        return std::nullopt;
    }
    Capture capture{area.width, area.height, {}};
    capture.rgb.reserve(static_cast<std::size_t>(area.width * area.height * 3));
    // Rows run from the top without padding, three bytes a pixel in the order red, green, blue. In
    // a capture 10 wide, pixel (2, 1) starts at byte 36.
    for (long y = 0; y < area.height; ++y) {
        for (long x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(image, static_cast<int>(x), static_cast<int>(y));
            for (const unsigned long mask : {image->red_mask, image->green_mask, image->blue_mask})
                capture.rgb.push_back(static_cast<std::uint8_t>(channel(pixel, mask)));
        }
    }
    XDestroyImage(image);
    return capture;
}

void XSession::move_pointer(long x, long y) {
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), static_cast<int>(x),
                         static_cast<int>(y), CurrentTime);
    XFlush(m_display);
}

void XSession::chord(const std::vector<unsigned long>& keysyms) {
    for (unsigned long keysym : keysyms) key(keysym, true);
    // Released in reverse, so a modifier given first is held throughout: Control and Q go Control
    // down, Q down, Q up, Control up.
    for (auto it = keysyms.rbegin(); it != keysyms.rend(); ++it) key(*it, false);
    XFlush(m_display);
}

void XSession::set_resources(const std::string& resources) {
    const Window root = DefaultRootWindow(m_display);
    // An empty string removes the property altogether instead of leaving an empty one. Xlib reads
    // it when a client connects, so set it before starting the program that should see it.
    if (resources.empty()) {
        XDeleteProperty(m_display, root, XA_RESOURCE_MANAGER);
    } else {
        XChangeProperty(m_display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(resources.data()),
                        static_cast<int>(resources.size()));
    }
    // Syncing, not just flushing, means the server has the change before the caller goes on to
    // start a program.
    XSync(m_display, False);
}

// Clicks wherever the pointer stands, so call move_pointer first. Unlike click, it flushes at
// once.
void XSession::click_at_pointer(unsigned button) {
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    XFlush(m_display);
}

}  // namespace zindrav::x11
