// The input of the settings file fuzz targets: the first byte chooses the
// game, the rest is the file's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "menu/game_settings.h"
#include "tests/common/fuzz_input.h"

struct SettingsInput {
    const menu::GameSettings& defaults;
    std::string_view text;
};

// Nothing for an empty input.
inline std::optional<SettingsInput> settings_input(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return std::nullopt;
    }
    return SettingsInput{menu::default_game_settings[data[0] % menu::game_count],
                         fuzz_text(data + 1, size - 1)};
}
