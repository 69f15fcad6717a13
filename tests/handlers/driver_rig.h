// A handler on the real driver path: a private test machine with the
// driver stand-in loaded in this process, the launcher's DriverReader, and
// the block in machine memory, as the launcher polls it for the game.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "device/driver.h"
#include "handler_rig.h"
#include "platform/machine/handles.h"
#include "platform/machine/machine.h"
#include "platform/machine/resident_driver.h"
#include "tests/common/test_machine.h"

namespace handler_test {

struct DriverRig {
    vstest::TestMachine machine_dir;
    platform::machine::Machine* machine = nullptr;
    launcher::LaunchSettings settings;
    device::DriverReader reader;
    std::unique_ptr<launcher::ControlHandler> handler;
    std::optional<platform::machine::Allocation> memory;
    std::span<std::uint8_t> block;

    DriverRig(GameType type, DeviceKind kind) : settings(default_settings(type, kind)) {
        std::string error;
        machine = platform::machine::Machine::open(error);
        if (machine == nullptr)
            return;
        platform::mousedrv::load(*machine, kind == DeviceKind::gyrox ? base::driver::code_gyrox
                                                                     : base::driver::code_striker);
        platform::mousedrv::set_reading_field("pitch", -3000);
        platform::mousedrv::set_reading_field("yaw", 7);
        platform::mousedrv::set_reading_field("buttons", 0x85);
        const std::size_t size = launcher::family_layout(type).block_size_bytes;
        memory = platform::machine::Allocation::allocate(
            *machine, static_cast<std::uint16_t>((size + 15) / 16));
        if (!memory || !device::device_present())
            return;
        block = {machine->memory() + (std::uint32_t{memory->segment()} << 4), size};
        handler = launcher::make_handler(settings, reader);
        handler->prefill(block, kind);
        handler->reset();
        if (launcher::family_layout(type).family == launcher::Family::build)
            device::block::store16(block, 102, 1);  // the game's command word
    }
    ~DriverRig() { device::release_device(); }
    DriverRig(const DriverRig&) = delete;
    DriverRig& operator=(const DriverRig&) = delete;

    bool ready() const { return handler != nullptr; }
};

}  // namespace handler_test
