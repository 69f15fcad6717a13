#include "device/event_handler.h"

#include <string>

#include "base/driver_protocol.h"
#include "device/driver.h"
#include "platform/machine/machine.h"

namespace device {
namespace {

platform::machine::Machine* the_machine() {
    std::string error;
    return platform::machine::Machine::open(error);
}

EventRecord read_record(const platform::machine::Machine& m, std::uint16_t segment) {
    const std::uint32_t linear = std::uint32_t{segment} << 4;
    EventRecord record;
    for (std::uint32_t i = 0; i < 6; ++i)
        record.words[i] = static_cast<std::int16_t>(m.read16(linear + 2 * i));
    record.word_14 = m.read16(linear + 14);
    return record;
}

}  // namespace

EventHandler::~EventHandler() {
    remove();
}

void EventHandler::entry(platform::machine::Registers& regs, void* context) {
    const auto* self = static_cast<const EventHandler*>(context);
    platform::machine::Machine* m = the_machine();
    EventRecord record;
    const bool extended = (regs.ax & base::driver::mouse_event::extended) != 0 && m != nullptr;
    if (extended)
        record = read_record(*m, regs.si);
    self->callback_(regs.ax, regs.bx, static_cast<std::int16_t>(regs.cx),
                    static_cast<std::int16_t>(regs.dx), extended ? &record : nullptr);
}

bool EventHandler::install(std::uint16_t mask, EventCallback callback) {
    remove();
    platform::machine::Machine* m = the_machine();
    if (m == nullptr || callback == nullptr)
        return false;
    const std::optional<platform::machine::FarPtr> far =
        m->install_entry(&EventHandler::entry, this);
    if (!far)
        return false;
    callback_ = callback;
    entry_segment_ = far->segment;
    entry_offset_ = far->offset;
    installed_ = true;
    remove_at_end_ = platform::ExitStep([this] { remove(); });
    set_event_handler(mask, entry_segment_, entry_offset_);
    return true;
}

void EventHandler::remove() {
    if (!installed_)
        return;
    installed_ = false;
    remove_at_end_.release();
    set_event_handler(0, 0, 0);
    if (platform::machine::Machine* m = the_machine())
        m->remove_entry({entry_segment_, entry_offset_});
}

}  // namespace device
