/*
 * Puts a program's callback behind the driver's far call and takes it out again. install() makes
 * an entry for this object and then gives its address to the driver; each event arrives in
 * on_event(), which unpacks the registers for the callback. remove() undoes both steps in reverse
 * and does nothing when no handler is installed.
 */
#include "device/event_handler.h"

#include <array>
#include <cstddef>
#include <optional>

#include "base/driver_protocol.h"
#include "device/block_bytes.h"
#include "device/driver.h"

namespace device {
namespace {

// The record at `segment`:0; nullopt when its memory cannot be reached.
std::optional<EventRecord> read_record(std::uint16_t segment) {
    std::array<std::uint8_t, 16> bytes{};
    if (!platform::driver::read_far_bytes({segment, 0}, bytes))
        return std::nullopt;
    EventRecord record;
    for (std::size_t i = 0; i < 6; ++i) record.words[i] = block::load16(bytes, 2 * i);
    record.word_14 = block::load_u16(bytes, 14);
    return record;
}

}  // namespace

EventHandler::~EventHandler() {
    remove();
}

void EventHandler::on_event(const platform::driver::Registers& regs) {
    std::optional<EventRecord> record;
    if ((regs.ax & base::driver::mouse_event::extended) != 0)
        record = read_record(regs.si);
    // The record is a local of this call, so the callback must copy what it wants to keep.
    callback_(regs.ax, regs.bx, static_cast<std::int16_t>(regs.cx),
              static_cast<std::int16_t>(regs.dx), record ? &*record : nullptr);
}

bool EventHandler::install(std::uint16_t mask, EventCallback callback) {
    remove();
    if (callback == nullptr)
        return false;
    const std::optional<platform::driver::FarAddress> far =
        platform::driver::install_event_entry(*this);
    if (!far)
        return false;
    callback_ = callback;
    entry_segment_ = far->segment;
    entry_offset_ = far->offset;
    installed_ = true;
    remove_at_end_ = platform::ExitStep([this] { remove(); });
    // Comes last, since an event may arrive as soon as the driver has the address.
    set_event_handler(mask, entry_segment_, entry_offset_);
    return true;
}

void EventHandler::remove() {
    if (!installed_)
        return;
    installed_ = false;
    remove_at_end_.release();
    // The driver must drop the address before the entry behind it goes away.
    set_event_handler(0, 0, 0);
    platform::driver::remove_event_entry({entry_segment_, entry_offset_});
}

}  // namespace device
