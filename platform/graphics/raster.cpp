// The framebuffer, drawing state and the drawing operations.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_drives.h"
#include "platform/graphics/display.h"
#include "platform/graphics/font_tables.h"

namespace bgi {
namespace {

// Indexed by colour number, as 0xRRGGBB. Entry 0 is replaced by the background colour's entry when
// the screen is shown; see shown_rgb.
constexpr std::uint32_t default_palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A scale of mult / div, the default being no scaling. div must not be 0, as scaled and
// stroke_offset divide by it.
struct Ratio {
    int mult = 1, div = 1;
};
// The small font's factors for text sizes 1 ... 10.
constexpr Ratio size_factors[11] = {{1, 1}, {3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                                    {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};
// Before factor_y: size 4 (1/1) gives 9 pixels, size 1 (3/5) gives 27 / 5 = 5.
constexpr int small_native_height = 9;

// The defaults here are also what reset_state goes back to, by assigning a fresh State.
struct State {
    int colour = WHITE;
    int background = BLACK;
    int fill_colour = WHITE;
    int fill_pattern = SOLID_FILL;
    int font = DEFAULT_FONT;
    // Magnification of the 8x8 font, kept within 1 ... 10 by settextstyle.
    int bitmap_size = 1;
    int char_size = 1;  // as given to settextstyle; USER_CHAR_SIZE after setusercharsize
    // The small font's scale in force; user_x and user_y outlive a change to a numbered size.
    Ratio factor_x, factor_y;
    Ratio user_x, user_y;  // of setusercharsize, for USER_CHAR_SIZE
    // Held until graphresult reads it or the state is reset.
    int result = grOk;
    // Set from the testing namespace and cleared by the registration it makes fail.
    bool fail_driver = false;
    bool fail_font = false;
};

State state;
detail::Framebuffer frame;

// The drawing operations other than cleardevice end here, so clipping, the 4-bit mask and the
// change marks are kept in one place. Callers may pass coordinates off the screen.
void plot(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= screen_width || y >= screen_height)
        return;
    frame.pixels[y][x] = static_cast<std::uint8_t>(colour & 15);
    frame.dirty = true;
    frame.changed.mark(x, y);
}

long distance(long from, long to) {
    return from < to ? to - from : from - to;
}

// numerator / denominator (> 0) rounded toward minus and plus infinity.
std::int64_t floor_quotient(std::int64_t numerator, std::int64_t denominator) {
    // Division truncates toward zero, so a negative inexact quotient is one too high: -7 / 2 gives
    // -3, and as -3 * 2 = -6 > -7 the result is -4.
    const std::int64_t quotient = numerator / denominator;
    return quotient * denominator > numerator ? quotient - 1 : quotient;
}
std::int64_t ceil_quotient(std::int64_t numerator, std::int64_t denominator) {
    return -floor_quotient(-numerator, denominator);
}
// The nearest whole number, halves away from zero; `denominator` not 0.
std::int64_t rounded_quotient(std::int64_t numerator, std::int64_t denominator) {
    // Works on magnitudes and puts the sign back, so that 5 / 2 gives (10 + 2) / 4 = 3 and -5 / 2
    // gives -3. The denominator can be negative because setusercharsize refuses only 0.
    const bool negative = (numerator < 0) != (denominator < 0);
    const std::int64_t n = numerator < 0 ? -numerator : numerator;
    const std::int64_t d = denominator < 0 ? -denominator : denominator;
    const std::int64_t magnitude = (2 * n + d) / (2 * d);
    return negative ? -magnitude : magnitude;
}

// Bresenham's line for all directions, both ends included; dy is held negative so that one error
// term serves both axes. From (0,0) to (3,1), err starts at 2 and the pixels are (0,0), (1,0),
// (2,1), (3,1).
void draw_line(int x0, int y0, int x1, int y1, int colour) {
    const long dx = distance(x0, x1), dy = -distance(y0, y1);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    long err = dx + dy;
    for (;;) {
        plot(x0, y0, colour);
        // Tested after plotting, so a line whose ends coincide still draws one pixel.
        if (x0 == x1 && y0 == y1)
            return;
        // Taken once before either step: both tests must see the same error, and when both hold
        // the step is diagonal.
        const long e2 = 2 * err;
        if (e2 >= dy)
            err += dy, x0 += sx;
        if (e2 <= dx)
            err += dx, y0 += sy;
    }
}

// A substring match, so one value can name both "driver" and "font". Unlike the one-shot flags, it
// holds as long as the variable is set.
bool env_asks_failure(const char* what) {
    const std::optional<std::string> value = platform::dos::get_env("VSDOS_BGI_FAIL");
    return value && value->find(what) != std::string::npos;
}

int scaled(int value, Ratio r) {
    // Multiplies before dividing: 9 * 3 / 5 is 5, while 3 / 5 taken first would be 0.
    return static_cast<int>(long{value} * r.mult / r.div);
}

int char_width(unsigned char c) {
    if (state.font != SMALL_FONT)
        return 8 * state.bitmap_size;
    return scaled(fonts::small_glyphs[c].advance_units, state.factor_x);
}

// Scaling and the change from subunits to pixels form one fraction, so that rounding happens only
// once.
int stroke_offset(int subunits, Ratio r) {
    return static_cast<int>(rounded_quotient(std::int64_t{subunits} * r.mult,
                                             std::int64_t{r.div} * fonts::stroke_subunits));
}

// Follows the glyph's points with a pen: a pen_up point moves, another draws from the last
// position. Glyph y counts upward from the baseline, hence the subtraction. The first point has to
// be pen_up, or a line would start at (0,0).
void draw_stroked_char(int x, int baseline, unsigned char c) {
    const fonts::StrokeGlyph& glyph = fonts::small_glyphs[c];
    int px = 0, py = 0;
    for (int i = 0; i < glyph.point_count; ++i) {
        const fonts::StrokePoint& p = fonts::small_points[glyph.first_point + i];
        const int nx = x + stroke_offset(p.x, state.factor_x);
        const int ny = baseline - stroke_offset(p.y, state.factor_y);
        if (p.pen_up) {
            // A move with no stroke after it is a dot. The test for the last point comes first, so
            // that the next glyph's points are not read.
            if (i + 1 == glyph.point_count || fonts::small_points[glyph.first_point + i + 1].pen_up)
                plot(nx, ny, state.colour);  // a lone dot
        } else {
            draw_line(px, py, nx, ny, state.colour);
        }
        px = nx, py = ny;
    }
}

// Set bits become squares of s by s pixels, the top bit leftmost; clear bits leave what is below.
// Codes before first_printable draw nothing, though outtextxy still advances past them.
void draw_bitmap_char(int x, int y, unsigned char c) {
    if (c < fonts::first_printable)
        return;
    const std::uint8_t* rows = fonts::bitmap_8x8[c];
    const int s = state.bitmap_size;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            if (rows[row] & (0x80 >> col))
                for (int dy = 0; dy < s; ++dy)
                    for (int dx = 0; dx < s; ++dx)
                        plot(x + col * s + dx, y + row * s + dy, state.colour);
}

void reset_state() {
    // Carried over the reset, so that a failure asked for before initgraph still reaches the next
    // registration.
    const bool fail_driver = state.fail_driver, fail_font = state.fail_font;
    state = State{};
    state.fail_driver = fail_driver;
    state.fail_font = fail_font;
}

}  // namespace

namespace detail {
// Writing through this reference passes plot by, and so sets neither dirty nor the changed area.
Framebuffer& framebuffer() {
    return frame;
}
std::uint32_t shown_rgb(int index) {
    // Pixels of index 0 take the background's colour: with background 1, index 0 shows as
    // 0x0000AA.
    return default_palette[index == 0 ? state.background & 15 : index & 15];
}
int background_colour() {
    return state.background & 15;
}
}  // namespace detail

int registerbgidriver(LinkedDriver) {
    if (state.fail_driver || env_asks_failure("driver")) {
        // Spent by this call, whichever of the two conditions made it fail.
        state.fail_driver = false;
        return state.result = grInvalidDriver;
    }
    return VGA;
}

int registerbgifont(LinkedFont) {
    if (state.fail_font || env_asks_failure("font")) {
        state.fail_font = false;
        return state.result = grInvalidFont;
    }
    return SMALL_FONT;
}

void detectgraph(int* driver, int* mode) {
    if (driver != nullptr)
        *driver = VGA;
    if (mode != nullptr)
        *mode = VGAHI;
}

int graphresult() {
    // Reading clears the error, so a second call in a row returns grOk.
    const int result = state.result;
    state.result = grOk;
    return result;
}

void getviewsettings(viewporttype* viewport) {
    if (viewport != nullptr)
        *viewport = {0, 0, screen_width - 1, screen_height - 1, 1};
}
int getmaxx() {
    return screen_width - 1;
}
int getmaxy() {
    return screen_height - 1;
}

void setcolor(int colour) {
    state.colour = colour & 15;
}
int getcolor() {
    return state.colour;
}
void setbkcolor(int colour) {
    state.background = colour & 15;
    // No pixel changes, only the colour index 0 is shown in, so dirty is set without marking an
    // area.
    frame.dirty = true;
}
void setfillstyle(int pattern, int colour) {
    // fillpoly tells only EMPTY_FILL from the other patterns.
    state.fill_pattern = pattern;
    state.fill_colour = colour & 15;
}
void cleardevice() {
    // Index 0 shows as the background colour. This bypasses plot, so the whole area is marked by
    // hand.
    std::memset(frame.pixels, 0, sizeof frame.pixels);
    frame.dirty = true;
    frame.changed.mark_all();
}

void putpixel(int x, int y, int colour) {
    plot(x, y, colour);
}
int getpixel(int x, int y) {
    return pixel_at(x, y);
}
std::uint8_t pixel_at(int x, int y) {
    // Off the screen reads as 0, which a caller can't tell from a background pixel.
    if (x < 0 || y < 0 || x >= screen_width || y >= screen_height)
        return 0;
    return frame.pixels[y][x];
}

void line(int x1, int y1, int x2, int y2) {
    draw_line(x1, y1, x2, y2, state.colour);
}

void rectangle(int left, int top, int right, int bottom) {
    line(left, top, right, top);
    line(right, top, right, bottom);
    line(right, bottom, left, bottom);
    line(left, bottom, left, top);
}

void drawpoly(int count, const int* points) {
    // Draws count - 1 segments and does not close the shape; fewer than two points draw nothing.
    for (int i = 0; i + 1 < count; ++i)
        line(points[2 * i], points[2 * i + 1], points[2 * i + 2], points[2 * i + 3]);
}

// Scan lines through the pixel rows; an edge covers the rows from its upper
// end up to, not including, its lower end, so shared vertices count once.
void fillpoly(int count, const int* points) {
    // Must come before points[1] is read below.
    if (count < 2)
        return;
    const int fill = state.fill_pattern == EMPTY_FILL ? 0 : state.fill_colour;
    int top = points[1], bottom = points[1];
    for (int i = 1; i < count; ++i) {
        top = std::min(top, points[2 * i + 1]);
        bottom = std::max(bottom, points[2 * i + 1]);
    }
    // Only visible rows are scanned; for a polygon wholly above or below the screen top exceeds
    // bottom and the loop does not run.
    top = std::max(top, 0);
    bottom = std::min(bottom, screen_height - 1);
    // Where an edge crosses a row: numerator / denominator, exactly.
    struct Crossing {
        std::int64_t numerator = 0, denominator = 1;
        bool operator<(const Crossing& other) const {
            // Cross-multiplying keeps the order exact, and is valid because the denominators are
            // row counts above 0.
            return numerator * other.denominator < other.numerator * denominator;
        }
    };
    std::vector<Crossing> crossings;
    for (int y = top; y <= bottom; ++y) {
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            // Wraps round, so the last point is joined to the first.
            const int j = (i + 1) % count;
            int x0 = points[2 * i], y0 = points[2 * i + 1];
            int x1 = points[2 * j], y1 = points[2 * j + 1];
            // A horizontal edge has no single crossing; the outline drawn at the end covers it.
            if (y0 == y1)
                continue;
            if (y0 > y1)
                std::swap(x0, x1), std::swap(y0, y1);
            if (y < y0 || y >= y1)
                continue;
            const std::int64_t rows = y1 - y0;
            // The edge from (0,0) to (5,2) crosses row 1 at (0 * 2 + 1 * 5) / 2 = 5/2.
            crossings.push_back({std::int64_t{x0} * rows + std::int64_t{y - y0} * (x1 - x0), rows});
        }
        std::sort(crossings.begin(), crossings.end());
        // Even-odd rule: the inside lies between the first and second crossing, the third and
        // fourth, and so on. Crossings at 5/2 and 15/2 fill pixels 3 ... 7.
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const std::int64_t from = std::max<std::int64_t>(
                0, ceil_quotient(crossings[k].numerator, crossings[k].denominator));
            const std::int64_t to = std::min<std::int64_t>(
                screen_width - 1,
                floor_quotient(crossings[k + 1].numerator, crossings[k + 1].denominator));
            for (std::int64_t x = from; x <= to; ++x) plot(static_cast<int>(x), y, fill);
        }
    }
    // After the fill, so that the outline in the current colour lies on top of it.
    drawpoly(count, points);
    line(points[2 * count - 2], points[2 * count - 1], points[0], points[1]);
}

std::size_t imagesize(int left, int top, int right, int bottom) {
    // Both corners count and may come in either order: (0,0) to (9,4) needs 4 + 10 * 5 = 54 bytes.
    const long width = distance(left, right) + 1, height = distance(top, bottom) + 1;
    return static_cast<std::size_t>(4 + width * height);
}

void getimage(int left, int top, int right, int bottom, void* image) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    auto* bytes = static_cast<std::uint8_t*>(image);
    // The header holds width and height less one, low byte first: a width of 640 is stored as
    // 0x7F, 0x02. The caller's buffer must have the room imagesize gives.
    const int w1 = right - left, h1 = bottom - top;
    bytes[0] = static_cast<std::uint8_t>(w1 & 0xFF);
    bytes[1] = static_cast<std::uint8_t>((w1 >> 8) & 0xFF);
    bytes[2] = static_cast<std::uint8_t>(h1 & 0xFF);
    bytes[3] = static_cast<std::uint8_t>((h1 >> 8) & 0xFF);
    std::uint8_t* out = bytes + 4;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) *out++ = pixel_at(x, y);
}

void putimage(int left, int top, const void* image, int operation) {
    const auto* bytes = static_cast<const std::uint8_t*>(image);
    const int width = (bytes[0] | bytes[1] << 8) + 1, height = (bytes[2] | bytes[3] << 8) + 1;
    const std::uint8_t* in = bytes + 4;
    for (int dy = 0; dy < height; ++dy)
        for (int dx = 0; dx < width; ++dx) {
            // Reads a byte for clipped pixels too, or the rest of the image would shift.
            const int x = left + dx, y = top + dy, c = *in++ & 15;
            if (x < 0 || y < 0 || x >= screen_width || y >= screen_height)
                continue;
            const int old = frame.pixels[y][x];
            switch (operation) {
                case XOR_PUT:
                    // Putting the same image here twice restores the old pixels.
                    plot(x, y, old ^ c);
                    break;
                case OR_PUT:
                    plot(x, y, old | c);
                    break;
                case AND_PUT:
                    plot(x, y, old & c);
                    break;
                case NOT_PUT:
                    // Inverts the four bits: 5 becomes 10.
                    plot(x, y, 15 - c);
                    break;
                default:
                    plot(x, y, c);
                    break;
            }
        }
}

void settextstyle(int font, int, int size) {
    state.font = font == SMALL_FONT ? SMALL_FONT : DEFAULT_FONT;
    // Kept as given, so gettextsettings reports the size before clamping.
    state.char_size = size;
    if (state.font == DEFAULT_FONT) {
        state.bitmap_size = std::clamp(size, 1, 10);
    } else if (size >= 1 && size <= 10) {
        state.factor_x = state.factor_y = size_factors[size];
    } else {
        // Sizes outside 1 ... 10 use the last setusercharsize factors, 1/1 if there were none.
        state.factor_x = state.user_x;
        state.factor_y = state.user_y;
    }
}

void setusercharsize(int mult_x, int div_x, int mult_y, int div_y) {
    // A zero divisor leaves all the settings as they were.
    if (div_x == 0 || div_y == 0)
        return;
    state.factor_x = state.user_x = {mult_x, div_x};
    state.factor_y = state.user_y = {mult_y, div_y};
    state.char_size = USER_CHAR_SIZE;
}

void gettextsettings(textsettingstype* settings) {
    if (settings != nullptr)
        *settings = {state.font, HORIZ_DIR, state.char_size, LEFT_TEXT, TOP_TEXT};
}

int textwidth(const char* text) {
    int width = 0;
    // The cast keeps codes from 128 up from becoming negative table indexes where char is signed.
    for (const char* p = text; *p != '\0'; ++p) width += char_width(static_cast<unsigned char>(*p));
    return width;
}

int textheight(const char*) {
    if (state.font != SMALL_FONT)
        return 8 * state.bitmap_size;
    return scaled(small_native_height, state.factor_y);
}

void outtextxy(int x, int y, const char* text) {
    // y is the top of the text in both fonts; strokes are placed from the baseline, one text
    // height lower.
    const int baseline = y + textheight(text);
    for (const char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (state.font == SMALL_FONT)
            draw_stroked_char(x, baseline, c);
        else
            draw_bitmap_char(x, y, c);
        x += char_width(c);
    }
}

namespace detail {
void reset_drawing_state() {
    // Clearing also marks the whole screen changed, so the next present can redraw it all.
    reset_state();
    cleardevice();
}
}  // namespace detail

namespace testing {
void fail_next_driver_registration() {
    state.fail_driver = true;
}
void fail_next_font_registration() {
    state.fail_font = true;
}
}  // namespace testing

}  // namespace bgi
