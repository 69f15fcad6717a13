// The game stand-in: telling the game, reading its switches, and what it
// does with its block around a call.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "tools/gameprobe/probe.h"

namespace gameprobe {
namespace {

using Args = std::vector<std::string>;

// Directories with either kind of slash, the extension and the letter case are all ignored in the
// program name: /x/y/Doom2.bat is doom2. --game overrides the name, so DOOM.EXE with --game SW is
// sw. Each row also carries its game's address switch, without which parsing would fail.
TEST(GameProbeArguments, GameFromProgramNameOrOption) {
    struct Row {
        Args args;
        Game game;
    };
    const Row rows[] = {
        {{"DOOM.EXE", "-control", "100"}, Game::doom},
        {{"/x/y/Doom2.bat", "-control", "100"}, Game::doom2},
        {{"C:\\GAMES\\HEXEN.EXE", "-externdriver", "100"}, Game::hexen},
        {{"gameprobe", "--game", "quake", "-control", "100"}, Game::quake},
        {{"DOOM.EXE", "--game", "SW", "-control", "100"}, Game::sw},
        {{"dark", "/A5000"}, Game::dark},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args[0]);
        const ParseResult result = parse_arguments(row.args);
        // Stops this test before the empty options would be dereferenced, and shows the parser's
        // own message.
        ASSERT_TRUE(result.options) << result.error;
        EXPECT_EQ(result.options->game, row.game);
    }
}

TEST(GameProbeArguments, ReadsEachFamilysSwitchesAndIgnoresOthers) {
    // -warp and its numbers belong to the real game and are skipped without an error. Switch names
    // match in any case, as -CONTROL shows.
    const ParseResult doom = parse_arguments({"doom", "-warp", "1", "1", "--tics", "5", "--hz", "0",
                                              "-CONTROL", "4660", "-nomouse", "-nojoy"});
    ASSERT_TRUE(doom.options) << doom.error;
    EXPECT_EQ(doom.options->block_address, 4660u);
    EXPECT_EQ(doom.options->tics, 5);
    EXPECT_EQ(doom.options->hz, 0.0);

    // -xcontrol takes two values, the vector first and then the block address. The quotes around
    // the device name are part of the argument and are kept.
    const ParseResult d2 = parse_arguments({"D2.EXE", "-xcontrol", "98", "1234", "-xname",
                                            "\"Corvana Vorlan Striker\"", "-xver", "1",
                                            "-NoJoystick", "--raw", "--dump", "hex", "--quiet"});
    ASSERT_TRUE(d2.options) << d2.error;
    EXPECT_EQ(d2.options->vector, 98);
    EXPECT_EQ(d2.options->block_address, 1234u);
    EXPECT_EQ(d2.options->device_name, "\"Corvana Vorlan Striker\"");
    EXPECT_TRUE(d2.options->raw);
    EXPECT_TRUE(d2.options->dump_hex);
    EXPECT_TRUE(d2.options->quiet);

    const ParseResult build = parse_arguments({"duke3d", "-control", "0x1000", "--command", "2"});
    ASSERT_TRUE(build.options) << build.error;
    EXPECT_EQ(build.options->block_address, 0x1000u);
    EXPECT_EQ(build.options->command, 2);
}

// Failure must show in both halves of the result: no options, and a message. From the --tics row
// on, the -control switch is good, so that the probe's own option is what gets refused.
TEST(GameProbeArguments, MissingOrMalformedSwitchesAreErrors) {
    // 1048570 is a valid number but leaves only 6 bytes below 1 MiB, too few for a doom block. The
    // command 70000 does not fit the block's 16-bit field.
    const Args rows[] = {
        {"gameprobe", "-control", "100"},            // no game
        {"doom"},                                    // no -control
        {"doom", "-control"},                        // no address
        {"doom", "-control", "12x"},                 // not a number
        {"doom", "-control", "1048570"},             // block beyond memory
        {"heretic", "-control", "100"},              // heretic takes -externdriver
        {"dark", "/a"},                              // no address
        {"d2", "-xcontrol", "98"},                   // no address
        {"d2", "-xcontrol", "300", "100"},           // no such vector
        {"d2", "-xcontrol", "98", "100", "-xname"},  // no name
        {"doom", "-control", "100", "--tics"},
        {"doom", "-control", "100", "--tics", "-1"},
        {"doom", "-control", "100", "--hz", "fast"},
        {"doom", "-control", "100", "--dump", "bin"},
        {"doom", "-control", "100", "--game", "doom3"},
        {"doom", "-control", "100", "--command", "70000"},
    };
    for (const Args& args : rows) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        SCOPED_TRACE(joined);
        const ParseResult result = parse_arguments(args);
        EXPECT_FALSE(result.options);
        EXPECT_FALSE(result.error.empty());
    }
}

// Comment lines and blank lines give no reading. A word may be written as signed or unsigned 16
// bits and is stored signed, so 65535 and 0xFFFF both become -1.
TEST(GameProbeReadings, SevenWordsPerLine) {
    const ReadingsResult good = parse_readings(
        "# x y z pitch roll yaw buttons\n1 -2 3 0x10 -32768 65535 0xFFFF\n\n0 0 0 0 0 0 0\n");
    ASSERT_TRUE(good.error.empty()) << good.error;
    ASSERT_EQ(good.readings.size(), 2u);
    EXPECT_EQ(good.readings[0], (Reading{1, -2, 3, 16, -32768, -1, -1}));

    // Too few words, too many, a word that is no number and one beyond 16 bits each fail the whole
    // text with a message.
    EXPECT_FALSE(parse_readings("1 2 3\n").error.empty());
    EXPECT_FALSE(parse_readings("1 2 3 4 5 6 7 8\n").error.empty());
    EXPECT_FALSE(parse_readings("1 2 3 4 5 6 x\n").error.empty());
    EXPECT_FALSE(parse_readings("1 2 3 4 5 6 70000\n").error.empty());
}

// A zeroed block of the family's size, so that a test sets only the bytes it is about and the
// other fields read as 0.
std::vector<std::uint8_t> block_for(Family family) {
    return std::vector<std::uint8_t>(block_size_bytes(family), 0);
}

// Stores the low byte first, as the games' blocks hold their numbers, whatever the host's byte
// order: 0x60 becomes 60 00 00 00. The caller keeps at + 4 within the block.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// The inverse of put32 for a float. Each byte is widened to 32 unsigned bits before the shift,
// since shifting a promoted int by 24 could reach its sign bit.
float get_float(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) bits |= std::uint32_t{b[at + i]} << (8 * i);
    return std::bit_cast<float>(bits);
}

// Each part fills a few offsets by hand and checks the decoded line, so these offsets pin down the
// block layout of each family. Negative values are included to show that fields are sign-extended
// from their own width.
TEST(GameProbeBlock, VectorAndDecodedFieldsPerFamily) {
    auto doom = block_for(Family::doom);
    put32(doom, 0, 0x60);
    doom[4] = 25;
    doom[5] = 0xE8;  // -24
    // The turn is a 16-bit field, low byte first: 00 80 is 0x8000, which reads as -32768.
    doom[6] = 0x00, doom[7] = 0x80;
    doom[11] = 0x24;
    EXPECT_EQ(vector_in_block(Family::doom, doom), 0x60);
    Options options;
    options.game = Game::doom;
    EXPECT_EQ(GameSide(options).after_call(doom), "forward 25 side -24 turn -32768 buttons 0x24");

    auto heretic = block_for(Family::heretic);
    heretic[0] = 0x61;
    heretic[8] = 0xF6;  // -10
    heretic[10] = 0x20;
    options.game = Game::heretic;
    EXPECT_EQ(vector_in_block(Family::heretic, heretic), 0x61);
    EXPECT_EQ(GameSide(options).after_call(heretic),
              "forward 0 side 0 turn 0 look -10 buttons 0x0020");

    auto build = block_for(Family::build);
    build[2] = 0x62;
    // The cast keeps the two's complement bits, 0xFFFFF600 here, and the decoder must read them
    // back as signed.
    put32(build, 8, static_cast<std::uint32_t>(-2560));
    put32(build, 12, static_cast<std::uint32_t>(-1332));
    put32(build, 28, 0x48);
    options.game = Game::blood;
    EXPECT_EQ(vector_in_block(Family::build, build), 0x62);
    EXPECT_EQ(GameSide(options).after_call(build),
              "side 0 forward -2560 turn -1332 buttons 0x00000048");

    auto dark = block_for(Family::dark);
    put32(dark, 8, 0x63);
    put32(dark, 236, 0x10000);
    dark[64] = 0xC7, dark[65] = 0xFE;  // -313
    // 0xFFFF0000 read as signed is -65536, the look value expected below.
    put32(dark, 248, 0xFFFF0000u);
    put32(dark, 264, 0x10000);
    put32(dark, 288, 0x10000);
    options.game = Game::dark;
    EXPECT_EQ(vector_in_block(Family::dark, dark), 0x63);
    EXPECT_EQ(GameSide(options).after_call(dark),
              "forward 65536 side 0 turn -313 look -65536 run 0 f240 0 buttons 0x21");

    auto d2 = block_for(Family::descent);
    put32(d2, 16, 98304);
    d2[27] = 1, d2[26] = 1, d2[31] = 1;
    options.game = Game::d2;
    // A descent block gives no vector; d2 is told its vector by -xcontrol instead.
    EXPECT_EQ(vector_in_block(Family::descent, d2), 0);
    EXPECT_EQ(GameSide(options).after_call(d2),
              "pitch 0 vertical 0 heading 0 sideways 0 bank 98304 forward 0 held 0x01 "
              "changed 0x09");

    // 0x1000 is above 255, the last interrupt vector, so it is reported as 0 rather than cut down
    // to its low byte.
    put32(doom, 0, 0x1000);  // no vector a game could raise
    EXPECT_EQ(vector_in_block(Family::doom, doom), 0);
}

TEST(GameProbeBlock, WhatEachGameWritesBeforeTheCall) {
    Options options;
    options.game = Game::duke3d;
    options.command = 3;
    auto build = block_for(Family::build);
    GameSide(options).before_call(build);
    // The command is a 16-bit word at offset 102, low byte first, so 3 leaves the byte after it 0.
    EXPECT_EQ(build[102], 3);
    EXPECT_EQ(build[103], 0);

    options.game = Game::d2;
    auto d2 = block_for(Family::descent);
    // Filled with a non-zero pattern first, as clearing a block that was already zero would prove
    // nothing.
    std::memset(d2.data(), 0x55, d2.size());
    GameSide(options).before_call(d2);
    EXPECT_EQ(d2, block_for(Family::descent));

    // --raw: the game only reads.
    options.raw = true;
    // The pattern has to be laid down again because the call above cleared it.
    std::memset(d2.data(), 0x55, d2.size());
    GameSide(options).before_call(d2);
    EXPECT_EQ(d2[0], 0x55);
}

TEST(GameProbeBlock, QuakeHandsItsAnglesAndMovesToTheHandlerAndTakesThemBack) {
    Options options;
    options.game = Game::quake;
    // One GameSide and one block serve all three tics; starting afresh on each would lose the yaw
    // carried from one to the next.
    GameSide quake(options);
    auto block = block_for(Family::quake);
    // The handler adds to yaw and forward; the game keeps its yaw, while its
    // keyboard moves start from 0 on every tic.
    for (int tic = 1; tic <= 3; ++tic) {
        quake.before_call(block);
        // The previous tic left 160 in this field, so finding 0 shows that before_call resets the
        // move.
        EXPECT_EQ(get_float(block, 44), 0.0f);
        put32(block, 36, std::bit_cast<std::uint32_t>(get_float(block, 36) + 1.5f));
        put32(block, 44, std::bit_cast<std::uint32_t>(get_float(block, 44) + 160.0f));
        const std::string line = quake.after_call(block);
        // The yaw grows by 1.5 a tic: 1.500, 3.000, 4.500. Five characters of to_string match the
        // three decimals printed, as long as the yaw has one digit before the point.
        EXPECT_NE(line.find("yaw " + std::to_string(1.5 * tic).substr(0, 5)), std::string::npos)
            << line;
        // Still 160 on the third tic, not 480, because the move does not add up as the yaw does.
        EXPECT_NE(line.find("forward 160.000"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace gameprobe
