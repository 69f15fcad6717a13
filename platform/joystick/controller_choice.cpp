/*
 * Picks one controller out of the connected list for a selector, or says in words why it cannot.
 * The matches are gathered in one pass, and their number decides between a choice and a refusal
 * whose text lists controllers by index and name. An empty list ends early with the default
 * outcome, none_connected.
 */
#include "platform/joystick/controller_choice.h"

namespace platform::joystick {
namespace {

bool is_index(std::string_view wanted) {
    return wanted.find_first_not_of("0123456789") == std::string_view::npos;
}

// "0 "Pad", 1 "Stick"".
std::string listing(const std::vector<ControllerInfo>& controllers) {
    std::string text;
    for (const ControllerInfo& c : controllers)
        text += (text.empty() ? "" : ", ") + std::to_string(c.index) + " \"" + c.name + "\"";
    return text;
}

ControllerChoice refused(std::string error) {
    ControllerChoice choice;
    choice.outcome = ControllerChoice::Outcome::refused;
    choice.error = std::move(error);
    return choice;
}

}  // namespace

ControllerChoice choose_controller(const std::vector<ControllerInfo>& connected,
                                   std::string_view wanted) {
    if (connected.empty())
        return {};
    std::vector<ControllerInfo> matches;
    std::size_t first = 0;
    for (std::size_t i = 0; i < connected.size(); ++i) {
        if (!selector_matches(wanted, connected[i].index, connected[i].name))
            continue;
        // Kept apart from `matches` because the caller needs a position in `connected`, which need
        // not equal the controller's own index.
        if (matches.empty())
            first = i;
        matches.push_back(connected[i]);
    }
    const std::string quoted = "\"" + std::string(wanted) + "\"";
    if (matches.empty()) {
        const std::string what = is_index(wanted) ? "no controller has index " + std::string(wanted)
                                                  : "no controller's name contains " + quoted;
        return refused(what + " (connected: " + listing(connected) + ")");
    }
    // An empty selector may match several and takes the first. With 0 "Pad", 1 "Stick", 2 "Stick",
    // the selector "Stick" is refused, and the error lists 1 and 2.
    if (matches.size() > 1 && !wanted.empty()) {
        return refused(quoted + " matches " + std::to_string(matches.size()) + " controllers (" +
                       listing(matches) + "): give --controller the index of one");
    }
    ControllerChoice choice;
    choice.outcome = ControllerChoice::Outcome::chosen;
    choice.position = first;
    return choice;
}

}  // namespace platform::joystick
