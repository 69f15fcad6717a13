// The game stand-in: which game it plays, the switches that game takes, and
// what the game does with its control block around each interrupt call.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/games.h"
#include "platform/machine/reading_setting.h"

namespace gameprobe {

// The games and their families: the game table (base/games.h).
using Game = base::games::GameType;
using base::games::Family;

Family family_of(Game game);
const char* game_name(Game game);
std::size_t block_size_bytes(Family family);

// The game a program path stands for (never Game::none): its base name without extension
// ("C:\GAMES\DOOM.EXE", "/x/doom2.bat"), case ignored.
std::optional<Game> game_from_program(std::string_view path);

struct Options {
    Game game = Game::doom;
    int tics = 35;
    double hz = 35.0;  // tics per second; 0 runs as fast as possible
    std::string readings_path;
    bool dump_hex = false;
    bool quiet = false;
    bool raw = false;           // only read the block, never write it
    std::uint16_t command = 1;  // the Build-engine command word
    std::uint32_t block_address = 0;
    int vector = 0;           // from the command line (d2 only)
    std::string device_name;  // "-xname" (d2 only)
};

struct ParseResult {
    std::optional<Options> options;
    std::string error;  // set when options is empty
};

// Parses the whole argument vector (element 0 is the program).
ParseResult parse_arguments(const std::vector<std::string>& args);

// The readings file, read as `mousedrv load --readings` reads it.
using base::driver::Reading;
using platform::mousedrv::parse_readings;
using platform::mousedrv::reading_field;
using platform::mousedrv::ReadingsResult;

// The vector number the game finds in its block; 0 when there is none.
int vector_in_block(Family family, std::span<const std::uint8_t> block);
// The vector the game raises: the one in its block, or for d2 the one its
// command line gave; 0 when there is none.
int game_vector(const Options& options, std::span<const std::uint8_t> block);

// The exit statuses of both builds of the stand-in.
constexpr int status_usage = 2;
constexpr int status_failed = 3;

// "gameprobe: <message>" on standard error, after what was printed; gives
// `status` back.
int fail(int status, const std::string& message);
// The "arg N: ..." lines, unless quiet.
void print_arguments(const Options& options, const std::vector<std::string>& args);
// The vector the game raises, said on a line unless quiet; 0, said on
// standard error, when there is none.
int announce_vector(const Options& options, std::span<const std::uint8_t> block);

// What the game does with its block around each interrupt call, and what
// it takes from it afterwards.
class GameSide {
  public:
    explicit GameSide(const Options& options);
    void before_call(std::span<std::uint8_t> block);
    // The fields the game takes from the block after the call, decoded.
    std::string after_call(std::span<const std::uint8_t> block);

  private:
    Family family_;
    bool raw_;
    std::uint16_t command_;
    // Quake's view angles and moves, kept by the game between tics.
    float pitch_ = 0, yaw_ = 0, roll_ = 0, forward_ = 0, side_ = 0, up_ = 0;
};

std::string hex_bytes(std::span<const std::uint8_t> block);

}  // namespace gameprobe
