// The records of the screen toolkit: rectangles, labels, static screen
// descriptions, the focus shared by all screens and the mouse as last polled.
#pragma once

#include <cstdint>

#include "device/driver.h"

namespace screen {

// One rectangle with inclusive corners. Drawn box, hit region, widget frame
// or fit reference, depending on where it stands in its screen's array.
struct ScreenItem {
    std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// One text: the catalogue message `message` when that is not 0, else `text`;
// (x, y) is the top left handed to the text output.
struct ScreenLabel {
    const char* text = "";
    std::uint16_t message = 0;
    std::int16_t x = 0, y = 0;
};

// A static full-screen description. Items 0 ... hit_count-1 take part in hit
// testing, items 0 ... box_count-1 are drawn as boxes; labels 0 ...
// label_count-1 are drawn and can be focused.
struct Screen {
    const char* title = "";
    std::uint16_t title_message = 0;  // 0, or a format whose one %s gets the title
    ScreenItem* items = nullptr;
    std::uint16_t hit_count = 0;
    std::uint16_t box_count = 0;
    ScreenLabel* labels = nullptr;
    std::uint16_t label_count = 0;
};

// The current screen and the focus on it: one per program, shared by all its
// screens. The screen record is the program's own (the menu's Screen, the
// panel's PanelScreen); a program without labels leaves them at -1. -1: none.
template <typename ScreenRecord>
struct Focus {
    ScreenRecord* screen = nullptr;
    std::int16_t item = -1;
    std::int16_t label = -1;
    std::int16_t previous_item = -1;
    std::int16_t previous_label = -1;
};
using FocusState = Focus<Screen>;

// The mouse as last read (the driver's reading record) with the buttons of
// the read before, for the press and release edges; only bit 0 (left) is used.
struct MouseState : device::MouseReading {
    std::uint16_t previous_buttons = 0;

    bool pressed() const { return ((buttons ^ previous_buttons) & 1u) != 0 && (buttons & 1u) != 0; }
    bool released() const {
        return ((buttons ^ previous_buttons) & 1u) != 0 && (previous_buttons & 1u) != 0;
    }
};

}  // namespace screen
