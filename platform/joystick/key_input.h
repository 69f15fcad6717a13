// Keys typed while a command watches a controller, read without waiting:
// single keys from a terminal, which is put in raw mode (no echo, no line
// editing; Ctrl-C still a signal) for as long as this lives, or the first
// character of each line from any other standard input (a pipe, a file).
#pragma once

#include <optional>
#include <string>

#include <termios.h>

namespace platform::joystick {

class KeyInput {
  public:
    explicit KeyInput(int fd);
    ~KeyInput();
    KeyInput(const KeyInput&) = delete;
    KeyInput& operator=(const KeyInput&) = delete;

    bool terminal() const { return terminal_; }
    // The next key, or the first non-blank character of the next line;
    // nothing while none waits (and for ever after the input ends).
    std::optional<char> next();

  private:
    int fd_ = -1;
    bool terminal_ = false;
    bool restore_modes_ = false;
    termios saved_{};
    bool ended_ = false;
    std::string line_;  // a line read in part
    std::string keys_;  // keys read, not yet given
};

}  // namespace platform::joystick
