// The display on DOS: VGA mode 12h (640x480, 16 colours in four planes).
// Drawing goes to the framebuffer as on the host; each present copies the
// changed spans into the planes (write mode 0, one plane at a time through
// the sequencer's map mask), so that the drawing code stays as it is. The
// mode is left for text mode 3 when the display closes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dos/runtime/far_memory.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/ports.h"
#include "platform/graphics/display.h"
#include "platform/graphics/planar.h"
#include "platform/graphics/vga.h"
#include "platform/link/driver_link.h"

namespace bgi::detail {
namespace {

constexpr std::uint8_t video_vector = 0x10;
constexpr std::uint16_t set_mode_640x480x16 = 0x0012;
constexpr std::uint16_t set_mode_text_80x25 = 0x0003;
constexpr std::uint16_t set_palette_register = 0x1000;
constexpr std::uint16_t video_segment = 0xA000;

constexpr std::uint16_t sequencer_port = 0x3C4;
constexpr std::uint16_t graphics_port = 0x3CE;
constexpr std::uint8_t map_mask_register = 2;
constexpr std::uint8_t read_map_register = 4;
constexpr std::uint8_t all_planes = 0x0F;

// The attribute controller's value of each colour in the EGA palette that
// mode 12h starts with (brown is 14h, the bright colours 38h ... 3Fh).
constexpr std::uint8_t ega_palette_values[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// An indexed register of the sequencer or the graphics controller: the
// index in the low byte, the value in the high one, in one word.
void write_register(std::uint16_t port, std::uint8_t index, std::uint8_t value) {
    ::dos::out_word(port, static_cast<std::uint16_t>(value << 8 | index));
}

void call_video(std::uint16_t ax, std::uint16_t bx = 0) {
    ::dos::Registers regs;
    regs.ax = ax;
    regs.bx = bx;
    ::dos::raise_interrupt(video_vector, regs);
}

class VideoPlanes final : public PlaneSink {
  public:
    void select_plane(int plane) override {
        write_register(sequencer_port, map_mask_register, static_cast<std::uint8_t>(1u << plane));
    }
    void write(std::uint16_t offset, const std::uint8_t* bytes, std::size_t count) override {
        ::dos::copy_to_far({offset, video_segment}, bytes, count);
    }
};

// The driver's mouse moves over the whole screen (functions 7 and 8).
void set_mouse_range() {
    constexpr std::uint16_t horizontal_range = 7, vertical_range = 8;
    platform::driver::Registers regs;
    regs.ax = horizontal_range;
    regs.dx = screen_width - 1;
    platform::driver::call_driver(regs);
    regs = {};
    regs.ax = vertical_range;
    regs.dx = screen_height - 1;
    platform::driver::call_driver(regs);
}

bool mode_set = false;
int shown_background = -1;  // the palette entry 0 shows: -1 until set

void present_changes() {
    Framebuffer& frame = framebuffer();
    if (!frame.dirty)
        return;
    const int background = background_colour();
    if (background != shown_background) {
        call_video(set_palette_register,
                   static_cast<std::uint16_t>(ega_palette_values[background] << 8));
        shown_background = background;
    }
    if (!frame.changed.empty()) {
        VideoPlanes planes;
        write_changed(frame.pixels, frame.changed, planes);
        write_register(sequencer_port, map_mask_register, all_planes);
        frame.changed.clear();
    }
    frame.dirty = false;
}

class VgaDisplay final : public Display {
  public:
    VgaDisplay() {
        call_video(set_mode_640x480x16);
        mode_set = true;
        set_mouse_range();
        shown_background = -1;
        framebuffer().changed.mark_all();
        framebuffer().dirty = true;
    }
    ~VgaDisplay() override {
        call_video(set_mode_text_80x25);
        mode_set = false;
    }
    VgaDisplay(const VgaDisplay&) = delete;
    VgaDisplay& operator=(const VgaDisplay&) = delete;

    // The screen is no window: an input script is the only input while it
    // runs, as in a headless run on the host.
    bool is_window() const override { return false; }
    void present(bool) override { present_changes(); }
    void pump(std::vector<HostEvent>&) override {}
    RgbImage read_shown() override { return {}; }
    RgbImage read_window() override { return {}; }
};

}  // namespace

std::unique_ptr<Display> choose_display() {
    return std::make_unique<VgaDisplay>();
}

namespace vga {

bool is_open() {
    return mode_set;
}

void present() {
    if (mode_set)
        present_changes();
}

void read_shown_row(int y, std::uint8_t* indexes) {
    if (!mode_set) {
        const std::uint8_t* row = framebuffer().pixels[y];
        for (int x = 0; x < screen_width; ++x) indexes[x] = row[x];
        return;
    }
    present_changes();
    std::uint8_t bytes[plane_count][plane_row_bytes];
    const auto offset = static_cast<std::uint16_t>(y * plane_row_bytes);
    for (int plane = 0; plane < plane_count; ++plane) {
        write_register(graphics_port, read_map_register, static_cast<std::uint8_t>(plane));
        ::dos::copy_from_far(bytes[plane], {offset, video_segment}, plane_row_bytes);
    }
    write_register(graphics_port, read_map_register, 0);
    const std::uint8_t* const planes[plane_count] = {bytes[0], bytes[1], bytes[2], bytes[3]};
    planes_to_row(planes, indexes);
}

}  // namespace vga
}  // namespace bgi::detail
