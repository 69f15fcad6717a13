// The control panel's flow.
#include "panel/control_panel.h"

#include <cstdio>
#include <optional>

#include "catalogue/catalogue.h"
#include "device/driver.h"
#include "device/event_handler.h"
#include "panel/driver_settings_file.h"
#include "panel/fit_items.h"
#include "panel/main_screen.h"
#include "panel/pending_event.h"
#include "panel/startup_checks.h"
#include "platform/graphics/bgi.h"
#include "platform/graphics/input.h"
#include "screen/graphics.h"

namespace panel {
namespace {

constexpr const char* panel_version = "1.0";
constexpr std::uint16_t panel_name = 1005;
constexpr std::uint16_t version_format = 1006;
constexpr std::uint16_t notice_line = 1007;

// A refused graphics start: "\n" and the message, and a normal end.
int graphics_refused(screen::GraphicsFailure failure) {
    const std::uint16_t message = failure == screen::GraphicsFailure::driver
                                      ? driver_registration_failed
                                      : font_registration_failed;
    std::printf("\n%s", catalogue::message_text(message));
    std::fflush(stdout);
    device::forget_device();  // nothing was given to the driver yet
    return 0;
}

void print_closing_lines() {
    std::printf("%s, ", catalogue::message_text(panel_name));
    std::fputs(catalogue::fill_text(catalogue::message_text(version_format), panel_version).c_str(),
               stdout);
    std::printf("\n%s\n", catalogue::message_text(notice_line));
    std::fflush(stdout);
}

// Runs the main screen to its end; OK writes the settings file, Cancel gives
// the driver back what it had. Gives back the file that OK could not write.
std::optional<platform::dos::FileFailure> run_screens(PanelSettings& settings,
                                                      device::EventHandler& handler) {
    PanelFocus focus;
    screen::MouseState last_event;  // starts at (0, 0)
    screen::SoftwareCursor cursor(last_event);
    screen::ConsoleKeys keys;
    SlotEvents slot;
    PanelPointer pointer(slot);
    PanelContext context = panel_context(focus, last_event, cursor, keys, pointer);
    device::DriverReader device;

    PanelTables tables;

    cursor.show_at(0, 0);
    fit_items(tables);
    draw_main_screen(context, tables.main);
    settings = read_driver_settings();
    install_panel_event_handler(handler);
    // A closed window, a termination signal or a script that has run out is
    // the player leaving: Esc goes back through the screens to the main
    // screen's Cancel, which gives the driver its start settings back.
    platform::input::leave_with_esc(platform::input::ScriptEnd::leaves);
    std::optional<platform::dos::FileFailure> unwritten;
    if (run_main_screen(context, tables, settings, device) == MainResult::ok)
        unwritten = write_driver_settings(settings.mapping, settings.sensitivity);
    else
        send_start_settings(settings);
    cursor.hide();
    return unwritten;
}

}  // namespace

std::uint16_t button_number_of_mask(std::uint16_t mask) {
    int value = static_cast<std::int16_t>(mask);  // halved as a signed word
    std::uint16_t halvings = 0;
    while (value > 1) {
        value /= 2;
        ++halvings;
    }
    return halvings;
}

PanelSettings read_driver_settings() {
    PanelSettings settings;
    settings.sensitivity = static_cast<std::int16_t>(device::get_spinner_sensitivity());
    for (std::uint16_t i = 0; i < button_count; ++i)
        settings.mapping.numbers[i] = button_number_of_mask(device::get_button_bit(i));
    settings.start_mapping = settings.mapping;
    settings.start_sensitivity = settings.sensitivity;
    return settings;
}

void send_start_settings(PanelSettings& settings) {
    settings.mapping = settings.start_mapping;
    settings.sensitivity = settings.start_sensitivity;
    for (std::uint16_t i = 0; i < button_count; ++i)
        device::set_button_bit(i, static_cast<std::uint16_t>(1u << settings.mapping.numbers[i]));
    device::set_spinner_sensitivity(static_cast<std::uint16_t>(settings.sensitivity));
}

int run_control_panel(std::string_view program_path) {
    const std::optional<catalogue::LoadedCatalogue> catalogue =
        catalogue::start_catalogue(program_path);
    if (!catalogue)
        return exit_no_catalogue;
    if (const std::optional<int> refusal = check_device())
        return *refusal;
    if (const screen::GraphicsFailure failure = screen::start_graphics();
        failure != screen::GraphicsFailure::none)
        return graphics_refused(failure);
    PanelSettings settings;
    std::optional<platform::dos::FileFailure> unwritten;
    {
        device::EventHandler handler;
        unwritten = run_screens(settings, handler);
        bgi::closegraph();
        print_closing_lines();
        if (unwritten)
            platform::dos::report_file_failures("padcp", {*unwritten});
        handler.remove();
    }
    device::release_device();
    return platform::input::leaving_status(unwritten ? settings_not_written_status : 0);
}

}  // namespace panel
