// The conventional memory a game is given in DOSBox: MEMFREE.COM reports
// it alone, beside a resident MOUSEDRV.COM and started by VSLAUNCH.EXE as
// the game (DOOM.EXE) beside the driver. The driver follows a readings file
// of one reading, and then one of 512 readings in 12 KiB, the most a file
// holds.
#pragma once

#include <optional>
#include <string>

#include "tests/dosbox/dosbox_runner.h"

namespace vstest {

inline constexpr int most_readings = 512;

struct GameMemory {
    unsigned long alone = 0;
    unsigned long beside_driver = 0;
    unsigned long started_by_vslaunch = 0;
    unsigned long beside_driver_with_most_readings = 0;

    // What MOUSEDRV keeps resident, its environment and memory blocks'
    // headers included.
    unsigned long driver_keeps() const { return alone - beside_driver; }
    unsigned long driver_with_most_readings_keeps() const {
        return alone - beside_driver_with_most_readings;
    }

    std::string report() const {
        const auto figure = [](unsigned long bytes) {
            return std::to_string(bytes) + " bytes (" + std::to_string(bytes / 1024) + " KiB)";
        };
        return "memory a game is given: alone " + figure(alone) + ", beside MOUSEDRV " +
               figure(beside_driver) + ", started by VSLAUNCH beside MOUSEDRV " +
               figure(started_by_vslaunch) + "; VSLAUNCH keeps " +
               figure(beside_driver - started_by_vslaunch) + ", MOUSEDRV keeps " +
               figure(driver_keeps()) + " (" + figure(driver_with_most_readings_keeps()) +
               " with " + std::to_string(most_readings) + " readings)\n";
    }
};

// MEMFREE.COM's figure in its output, in bytes.
inline std::optional<unsigned long> memory_given(const std::string& output) {
    const std::string label = "memory given to a program: ";
    const std::size_t at = output.find(label);
    if (at == std::string::npos)
        return std::nullopt;
    return std::stoul(output.substr(at + label.size()));
}

// The same figure as a signed count, -1 when the output has none.
inline long memory_given_bytes(const std::string& output) {
    const std::optional<unsigned long> bytes = memory_given(output);
    return bytes ? static_cast<long>(*bytes) : -1;
}

// Runs the three measurements in one DOSBox; empty (with the failure
// reported) when one of them gave no figure.
inline std::optional<GameMemory> measure_game_memory() {
    DosboxRun dosbox;
    for (const char* program : {"VSLAUNCH.EXE", "MOUSEDRV.COM", "MEMFREE.COM"})
        dosbox.add_program(program);
    fs::copy_file(dos_program_dir() / "MEMFREE.COM", dosbox.drive() / "DOOM.EXE");
    std::ofstream(dosbox.drive() / "READINGS.TXT", std::ios::binary) << "0 0 0 0 0 0 0\r\n";
    {
        std::ofstream many(dosbox.drive() / "MANY.TXT", std::ios::binary);
        // 24 bytes a line: 12 KiB, the largest file the driver takes.
        for (int n = 0; n < most_readings; ++n) {
            std::string x = std::to_string(n);
            x.resize(10, ' ');
            many << x << " 0 0 0 0 0 0\r\n";
        }
    }
    dosbox.run("ALONE", "MEMFREE");
    dosbox.run("LOAD", "MOUSEDRV /D:STRIKER /R:READINGS.TXT");
    dosbox.run("DRIVER", "MEMFREE");
    dosbox.run("LAUNCH", "VSLAUNCH doom");
    dosbox.run("UNLOAD", "MOUSEDRV /U");
    dosbox.run("LOADMANY", "MOUSEDRV /D:STRIKER /R:MANY.TXT");
    dosbox.run("MANY", "MEMFREE");
    const DosboxEnd end = dosbox.start();
    EXPECT_FALSE(end.timed_out) << end.log;
    EXPECT_EQ(dosbox.status("LOAD"), 0) << dosbox.output("LOAD");
    EXPECT_EQ(dosbox.status("LAUNCH"), 0) << dosbox.output("LAUNCH");
    EXPECT_EQ(dosbox.status("UNLOAD"), 0) << dosbox.output("UNLOAD");
    EXPECT_EQ(dosbox.status("LOADMANY"), 0) << dosbox.output("LOADMANY");
    const std::optional<unsigned long> alone = memory_given(dosbox.output("ALONE"));
    const std::optional<unsigned long> driver = memory_given(dosbox.output("DRIVER"));
    const std::optional<unsigned long> launched = memory_given(dosbox.output("LAUNCH"));
    const std::optional<unsigned long> many = memory_given(dosbox.output("MANY"));
    if (!alone || !driver || !launched || !many) {
        ADD_FAILURE() << dosbox.output("ALONE") << dosbox.output("DRIVER")
                      << dosbox.output("LAUNCH") << dosbox.output("MANY");
        return std::nullopt;
    }
    return GameMemory{*alone, *driver, *launched, *many};
}

}  // namespace vstest
