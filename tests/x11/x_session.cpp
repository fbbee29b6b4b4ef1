/*
 * Finds a program's window by title and process id over Xlib, injects input through XTest and
 * classifies a small rectangle of the window's pixels. attach() has to succeed before click(),
 * send_close() or box1(), because they use the window it stores; key() and tap() go to whichever
 * window holds the focus. X errors arrive asynchronously and are merely counted in g_errors, and
 * box1() compares that count around its read to learn whether the read failed. Input calls leave
 * their requests in Xlib's buffer, so a caller that wants them delivered at once follows them with
 * flush().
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

// Shared by the whole process, as an Xlib error handler is. It is never reset, so a reader
// compares the values from before and after a request.
int g_errors = 0;

// The default handler ends the driver; a read racing with the window's unmapping is expected.
int count_error(Display*, XErrorEvent*) {
    ++g_errors;
    // Xlib ignores this value; returning at all is what keeps the program running.
    return 0;
}

// `format` is the item width in bits and `count` is in items, not bytes, so the length of `bytes`
// depends on both.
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
    // A missing property still gives Success but no data, so both are tested. A property of
    // another type comes back with no items, which leaves count at 0.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, max_items, False,
                           type, &actual_type, &property.format, &property.count, &after,
                           &data) != Success ||
        !data) {
        return std::nullopt;
    }
    // Xlib hands out 32-bit items as longs.
    const std::size_t item = property.format == 32 ? sizeof(long) : property.format / 8;
    // One 32-bit item on a system with 8-byte longs gives item = 8 and copies 8 bytes; taking
    // format / 8 = 4 there would cut the value in half.
    property.bytes.assign(data, data + item * property.count);
    XFree(data);
    return property;
}

std::optional<std::string> utf8_title(Display* display, Window window) {
    // The limit of 1024 is in 32-bit units, so up to 4096 bytes of title are read.
    const auto title = read_property(display, window, "_NET_WM_NAME",
                                     XInternAtom(display, "UTF8_STRING", False), 1024);
    if (!title) return std::nullopt;
    return std::string(title->bytes.begin(), title->bytes.end());
}

std::optional<long> window_pid(Display* display, Window window) {
    const auto pid = read_property(display, window, "_NET_WM_PID", XA_CARDINAL, 1);
    // Ensures that `bytes` holds exactly one long, so the memcpy below stays inside the vector.
    if (!pid || pid->count != 1 || pid->format != 32) return std::nullopt;
    long value = 0;
    std::memcpy(&value, pid->bytes.data(), sizeof value);
    return value;
}

// Arrow strokes: orange ~(235,150,35) when lit, blue ~(20,110,200) unlit; the blank picture has
// neither. Each arrow picture has about 200 such pixels.
BoxLook judge(const std::vector<unsigned long>& pixels, const XImage& image) {
    // Shifts the mask down to bit 0 and the pixel along with it. With red mask 0xff0000 the shift
    // is 16 and pixel 0xeb9623 gives 235. The masks come from the image because the server's
    // visual decides the layout.
    auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<int>((pixel >> shift) & mask);
    };
    int orange = 0;
    int blue = 0;
    for (unsigned long pixel : pixels) {
        const int r = channel(pixel, image.red_mask);
        const int g = channel(pixel, image.green_mask);
        const int b = channel(pixel, image.blue_mask);
        // No pixel can count as both colours, since orange needs b below 100 and blue needs it
        // above 150.
        if (r > 180 && g > 90 && g < 200 && b < 100) ++orange;
        if (b > 150 && r < 100) ++blue;
    }
    // Counts between the two limits match no arrow and no blank: 120 orange with 30 blue, or 40
    // orange alone, gives `other`.
    constexpr int enough = 80;
    constexpr int stray = 10;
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
    // Reached only for a value outside the enumerators. Without a default case, compilers can warn
    // when a new look is not handled above.
    return "?";
}

XSession::XSession() {
    // A null name makes Xlib take the display from the DISPLAY environment variable.
    m_display = XOpenDisplay(nullptr);
    if (!m_display) throw std::runtime_error("cannot open the X display");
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

std::optional<Window> XSession::find_window(const std::string& title_prefix, long pid) {
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Looks at direct children of the root, which is where the window sits as long as no window
    // manager puts it inside a frame.
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root_return, &parent, &children,
                    &count)) {
        return std::nullopt;
    }
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        const auto title = utf8_title(m_display, children[i]);
        // rfind from position 0 can match at the start only, so this is a prefix test that does
        // not scan the whole title.
        if (!title || title->rfind(title_prefix, 0) != 0) continue;
        // An empty optional is unequal to every number, so a window without a process id is
        // skipped.
        if (window_pid(m_display, children[i]) != pid) continue;
        XWindowAttributes attributes;
        // The window may vanish after the tree was read; the call then returns 0 and the search
        // moves on.
        if (XGetWindowAttributes(m_display, children[i], &attributes) &&
            attributes.map_state == IsViewable) {
            found = children[i];
        }
    }
    if (children) XFree(children);
    return found;
}

// Tries about every 50 ms. With a limit of zero it returns false without looking once, and on
// failure m_window keeps its old value.
bool XSession::attach(const std::string& title_prefix, long pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto found = find_window(title_prefix, pid)) {
            m_window = *found;
            // No window manager runs under Xvfb, so nobody else hands the window the focus.
            XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
            // Waits until the server has handled the focus change, so keys sent after the return
            // find the window focused.
            XSync(m_display, False);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void XSession::key(unsigned long keysym, bool press) {
    // Finds the key that carries the keysym on any level; no Shift is pressed for a keysym on a
    // shifted level.
    const KeyCode code = XKeysymToKeycode(m_display, keysym);
    if (code == 0) throw std::runtime_error("no key code for keysym " + std::to_string(keysym));
    // The key stays down until a release is sent, so each press needs its own release.
    XTestFakeKeyEvent(m_display, code, press ? True : False, CurrentTime);
}

void XSession::tap(unsigned long keysym) {
    key(keysym, true);
    key(keysym, false);
}

void XSession::click(int x, int y, unsigned button) {
    int root_x = 0;
    int root_y = 0;
    Window child = 0;
    // XTest moves the pointer in root coordinates. Translating on every call keeps clicks right
    // after the window has moved.
    XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), x, y, &root_x, &root_y,
                          &child);
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), root_x, root_y, CurrentTime);
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
}

void XSession::send_close() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    // Format 32 makes the data an array of longs, which is why l[0] and l[1] are filled below.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events it selected.
    XSendEvent(m_display, m_window, False, NoEventMask, &event);
    XFlush(m_display);
}

void XSession::flush() { XFlush(m_display); }

std::optional<BoxLook> XSession::box1() {
    constexpr int left = 96;
    constexpr int top = 136;
    constexpr int width = 33;
    constexpr int height = 34;
    // Taken before the request, so that an error from reading an unmapped window shows up as a
    // difference.
    const int errors_before = g_errors;
    XImage* image = XGetImage(m_display, m_window, left, top, width, height, AllPlanes, ZPixmap);
    // Brings in any error still on its way before the counts are compared.
    XSync(m_display, False);
    if (!image || g_errors != errors_before) {
        if (image) XDestroyImage(image);
        return std::nullopt;
    }
    std::vector<unsigned long> pixels;
    // 33 by 34 makes 1122 pixels, of which judge() needs 80 in one colour to see an arrow.
    pixels.reserve(width * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(image, x, y));
    }
    const BoxLook look = judge(pixels, *image);
    // Freed after judge(), which still reads the channel masks from the image.
    XDestroyImage(image);
    return look;
}

}  // namespace zindrav::x11
