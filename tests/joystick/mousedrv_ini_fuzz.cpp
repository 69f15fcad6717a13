// Feeds arbitrary text as mousedrv.ini to its three readers: the driver's
// [VorlanStriker] keys, the catalogue's LanguageID and the [HostJoystick]
// section or a controller's profile, whose mapping is then applied to
// extreme controller states and stays inside the device's ranges; and to
// the rewrite that puts a controller's profile in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "catalogue/catalogue.h"
#include "platform/joystick/controller_profile.h"
#include "platform/joystick/joystick_mapping.h"
#include "platform/machine/resident_driver.h"
#include "tests/common/fuzz_input.h"

namespace {

namespace joystick = platform::joystick;

bool single_bit(std::uint16_t bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8;
}

// Every axis, button and hat at the same value, with room for any number
// the section may name.
joystick::RawState uniform_state(std::int16_t axis, std::uint8_t button, std::uint8_t hat) {
    joystick::RawState state;
    state.axes.assign(256, axis);
    state.buttons.assign(256, button);
    state.hats.assign(256, hat);
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz_text(data, size);

    const platform::mousedrv::DriverSettings settings =
        platform::mousedrv::driver_settings_from_text(text);
    check(settings.sensitivity <= 400);
    for (std::uint16_t bits : settings.button_bits) check(single_bit(bits));

    const std::string language = catalogue::language_id_from_text(text);
    check(language.size() <= 3 && language.find_first_of("\r\n") == std::string::npos);

    joystick::RawState mixed = uniform_state(20000, 0, 0);
    for (std::size_t i = 0; i < mixed.axes.size(); i += 2) mixed.axes[i] = -3000;
    const joystick::RawState states[] = {uniform_state(-32768, 1, 15), uniform_state(32767, 1, 5),
                                         uniform_state(0, 0, 0), mixed, joystick::RawState{}};
    const joystick::Section sections[] = {
        joystick::section_from_text(text),
        joystick::controller_section_from_text(text, "0300000000000000000000000000000a", 1).keys,
        joystick::controller_section_from_text(text, "0300000000000000000000000000000a", 2).keys};
    for (const joystick::Section& section : sections) {
        joystick::section_warnings(section, "[HostJoystick:0300000000000000000000000000000a]");
        for (const auto detected : {joystick::Layout::flight_stick, joystick::Layout::gamepad}) {
            const joystick::Layout layout = joystick::layout_from(section, detected);
            for (const auto device : {joystick::Device::striker, joystick::Device::gyrox}) {
                const joystick::Mapping mapping = joystick::make_mapping(layout, device, section);
                for (const joystick::RawState& state : states) {
                    const base::driver::Reading r = joystick::map_reading(state, mapping);
                    for (const std::int16_t word : {r.x, r.y, r.z, r.pitch, r.roll, r.yaw})
                        check(word >= -8192 && word <= 8191);
                }
            }
        }
    }

    // The profile is in once, a second rewrite changes nothing, and a file
    // without it keeps every byte before it.
    const joystick::Profile profile = {joystick::profile_section_name("00ab", 2),
                                       "Pad",
                                       {{"PitchAxis", "1"}, {"PitchInvert", "0"}}};
    const std::string rewritten = joystick::text_with_profile(text, profile);
    check(joystick::text_with_profile(rewritten, profile) == rewritten);
    check(rewritten.find(profile.header) != std::string::npos);
    if (text.find(profile.header) == std::string_view::npos)
        check(rewritten.starts_with(text));
    return 0;
}
