/*
 * Turns the bytes a descriptor has ready into single keys. The constructor settles once between
 * key mode and line mode; next() then refills keys_ only when it is empty and gives out one
 * character a call.
 */
#include "platform/joystick/key_input.h"

#include <poll.h>
#include <unistd.h>

#include "base/text.h"

namespace platform::joystick {

KeyInput::KeyInput(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {
    // Only in the foreground: changing the modes from the background would
    // stop the process.
    if (!terminal_ || tcgetpgrp(fd) != getpgrp() || tcgetattr(fd, &saved_) != 0)
        return;
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // When this fails the flag stays false: next() then reads by lines and the destructor leaves
    // the terminal alone.
    restore_modes_ = tcsetattr(fd, TCSANOW, &raw) == 0;
}

KeyInput::~KeyInput() {
    if (restore_modes_)
        tcsetattr(fd_, TCSANOW, &saved_);
}

std::optional<char> KeyInput::next() {
    // Loops because a read may bring only blank lines or part of one, which yields no key yet.
    while (keys_.empty() && !ended_) {
        pollfd ready{fd_, POLLIN, 0};
        if (poll(&ready, 1, 0) != 1)
            break;
        char buffer[64];
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got <= 0) {
            ended_ = true;
            break;
        }
        for (ssize_t i = 0; i < got; ++i) {
            const char c = buffer[i];
            if (terminal_ && restore_modes_) {
                keys_ += c;
            } else if (c == '\n') {
                const std::string_view text = base::trim_blanks(line_);
                if (!text.empty())
                    keys_ += text.front();
                line_.clear();
            } else {
                line_ += c;
            }
        }
    }
    if (keys_.empty())
        return std::nullopt;
    const char key = keys_.front();
    keys_.erase(0, 1);
    return key;
}

}  // namespace platform::joystick
