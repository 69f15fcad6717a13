/*
 * Reads and changes the state of the shared machine from one command line. vsdos_command checks
 * the command name, opens the machine and hands it to one handler, which checks its own arguments
 * before it touches the machine. Argument errors go through usage_error and give status_usage; a
 * machine that will not open gives status_failed. The reset command takes its own path, because it
 * must work when the machine cannot be opened.
 */
#include "tools/commands/vsdos_command.h"

#include <cstdio>

#include "platform/machine/machine.h"
#include "tools/commands/command_support.h"

namespace tools {
namespace {

using namespace commands;
using platform::machine::CallStatus;
using platform::machine::FarPtr;
using platform::machine::Machine;
using platform::machine::memory_size_bytes;
using platform::machine::Registers;

// Both parts are bare hexadecimal without 0x: "40:1F" gives segment 0x40 and offset 0x1F. The
// split is at the first colon, so a second one lands in the offset and is refused as no digit.
std::optional<FarPtr> parse_far(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    auto hex16 = [](std::string_view part) -> std::optional<std::uint16_t> {
        // At most four digits, so the value cannot pass 0xFFFF and the cast below loses nothing.
        // An empty part, as in "40:", is refused.
        if (part.empty() || part.size() > 4)
            return std::nullopt;
        unsigned value = 0;
        for (char c : part) {
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        return static_cast<std::uint16_t>(value);
    };
    auto segment = hex16(text.substr(0, colon));
    auto offset = hex16(text.substr(colon + 1));
    if (!segment || !offset)
        return std::nullopt;
    return FarPtr{*segment, *offset};
}

const char* vsdos_usage =
    "usage: vsdos vector N [SEG:OFF] | peek LINEAR COUNT | poke LINEAR HEXBYTES |\n"
    "       int N [AX=n] [BX=n] [CX=n] [DX=n] [SI=n] [DI=n] [BP=n] [DS=n] [ES=n] [FLAGS=n] |\n"
    "       reclaim | reset\n"
    "numbers are decimal or 0x hexadecimal; SEG:OFF and HEXBYTES are hexadecimal\n";

int usage_error(const std::string& message) {
    std::fprintf(stderr, "vsdos: %s\n%s", message.c_str(), vsdos_usage);
    return status_usage;
}

// Finds the field through a table of member pointers, after raising the name to upper case so that
// "ax" matches "AX". The result points into regs and is good only while regs lives; an unknown
// name gives null.
std::uint16_t* register_named(Registers& regs, std::string_view name) {
    struct Named {
        std::string_view name;
        std::uint16_t Registers::*field;
    };
    static constexpr Named table[] = {{"AX", &Registers::ax}, {"BX", &Registers::bx},
                                      {"CX", &Registers::cx}, {"DX", &Registers::dx},
                                      {"SI", &Registers::si}, {"DI", &Registers::di},
                                      {"BP", &Registers::bp}, {"DS", &Registers::ds},
                                      {"ES", &Registers::es}, {"FLAGS", &Registers::flags}};
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    for (const auto& entry : table)
        if (upper == entry.name)
            return &(regs.*entry.field);
    return nullptr;
}

void print_registers(const Registers& r) {
    std::printf(
        "AX=%04X BX=%04X CX=%04X DX=%04X SI=%04X DI=%04X BP=%04X DS=%04X ES=%04X FLAGS=%04X\n",
        r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.bp, r.ds, r.es, r.flags);
}

int vsdos_vector(Machine& m, const std::vector<std::string>& args) {
    if (args.size() < 3 || args.size() > 4)
        return usage_error("vector needs N [SEG:OFF]");
    auto number = number_in(args[2], 0, 255);
    if (!number)
        return usage_error("bad vector number '" + args[2] + "' (0 to 255)");
    if (args.size() == 4) {
        auto value = parse_far(args[3]);
        if (!value)
            return usage_error("bad far address '" + args[3] + "' (SEG:OFF, hexadecimal)");
        m.set_vector(static_cast<int>(*number), *value);
        return 0;
    }
    const FarPtr value = m.vector(static_cast<int>(*number));
    std::printf("%04X:%04X\n", value.segment, value.offset);
    return 0;
}

int vsdos_peek(Machine& m, const std::vector<std::string>& args) {
    if (args.size() != 4)
        return usage_error("peek needs LINEAR COUNT");
    auto at = number_in(args[2], 0, memory_size_bytes - 1);
    if (!at)
        return usage_error("bad address '" + args[2] + "' (0 to 0xFFFFF)");
    // The upper limit depends on the address: at 0xFFFF0, 16 bytes are left below 1 MiB. A count
    // of 0 is accepted and prints an empty line.
    auto count = number_in(args[3], 0, memory_size_bytes - *at);
    if (!count)
        return usage_error("bad count '" + args[3] + "' (the bytes must lie below 1 MiB)");
    for (std::int64_t i = 0; i < *count; ++i)
        std::printf(i == 0 ? "%02X" : " %02X", m.read8(static_cast<std::uint32_t>(*at + i)));
    std::printf("\n");
    return 0;
}

int vsdos_poke(Machine& m, const std::vector<std::string>& args) {
    if (args.size() < 4)
        return usage_error("poke needs LINEAR HEXBYTES");
    auto at = number_in(args[2], 0, memory_size_bytes - 1);
    if (!at)
        return usage_error("bad address '" + args[2] + "' (0 to 0xFFFFF)");
    std::string hex;
    // The remaining arguments are joined before they are cut into pairs, so "12 34", "1234" and "1
    // 234" all mean the bytes 12 and 34.
    for (std::size_t i = 3; i < args.size(); ++i) hex += args[i];
    if (hex.empty() || hex.size() % 2 != 0)
        return usage_error("bad bytes '" + hex + "'");
    // All bytes are decoded and the end address is checked before the first write, so a bad digit
    // late in the list leaves memory as it was.
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        // Each pair is read as the offset of a far address, which reuses the digit check. Two
        // digits give at most 0xFF, so the cast to a byte keeps the whole value.
        auto far = parse_far("0:" + hex.substr(i, 2));
        if (!far)
            return usage_error("bad bytes '" + hex + "' (hexadecimal digit pairs)");
        bytes.push_back(static_cast<std::uint8_t>(far->offset));
    }
    if (*at + static_cast<std::int64_t>(bytes.size()) > memory_size_bytes)
        return usage_error("the bytes must lie below 1 MiB");
    for (std::size_t i = 0; i < bytes.size(); ++i)
        m.write8(static_cast<std::uint32_t>(*at) + static_cast<std::uint32_t>(i), bytes[i]);
    return 0;
}

int vsdos_int(Machine& m, const std::vector<std::string>& args) {
    if (args.size() < 3)
        return usage_error("int needs N");
    auto number = number_in(args[2], 0, 255);
    if (!number)
        return usage_error("bad interrupt number '" + args[2] + "' (0 to 255)");
    Registers regs;
    for (std::size_t i = 3; i < args.size(); ++i) {
        const auto equals = args[i].find('=');
        // A setting without '=' and an unknown register name both end as null and get the same
        // message.
        std::uint16_t* field =
            equals == std::string::npos ? nullptr : register_named(regs, args[i].substr(0, equals));
        if (field == nullptr)
            return usage_error("bad register setting '" + args[i] + "'");
        // Negative numbers are stored as 16-bit two's complement: AX=-1 puts 0xFFFF in AX. When a
        // register is named twice, the later setting wins.
        auto value = number_in(std::string_view(args[i]).substr(equals + 1), -32768, 0xFFFF);
        if (!value)
            return usage_error("bad number in '" + args[i] + "' (16 bits)");
        *field = static_cast<std::uint16_t>(*value & 0xFFFF);
    }
    const CallStatus status = m.raise(static_cast<int>(*number), regs);
    if (status != CallStatus::ok)
        return fail("vsdos", "interrupt " + args[2] + ": " + describe(status));
    print_registers(regs);
    return 0;
}

// A fresh machine; a damaged memory file is replaced by a new one.
int vsdos_reset(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return usage_error("reset takes no arguments");
    std::string error;
    Machine* m = Machine::open(error);
    // If the machine cannot be opened, its memory file is removed and the open is tried once more;
    // a second failure ends with status_failed.
    if (m == nullptr) {
        platform::machine::remove_memory_file();
        m = open_machine("vsdos");
        if (m == nullptr)
            return status_failed;
    }
    m->reset();
    return 0;
}

}  // namespace

const char* vsdos_usage_text() {
    return vsdos_usage;
}

int vsdos_command(const std::vector<std::string>& args) {
    if (args.size() < 2)
        return usage_error("no command given");
    const std::string& command = args[1];
    // The name is checked before the machine is opened, so a mistyped command never gets that far.
    if (command != "vector" && command != "peek" && command != "poke" && command != "int" &&
        command != "reset" && command != "reclaim")
        return usage_error("unknown command '" + command + "'");
    // Handled ahead of open_machine below, where a failed open would end the command before
    // vsdos_reset could replace the file.
    if (command == "reset")
        return vsdos_reset(args);
    Machine* m = open_machine("vsdos");
    if (m == nullptr)
        return status_failed;
    if (command == "vector")
        return vsdos_vector(*m, args);
    if (command == "peek")
        return vsdos_peek(*m, args);
    if (command == "poke")
        return vsdos_poke(*m, args);
    if (command == "int")
        return vsdos_int(*m, args);
    // Only reclaim gets here, since the other names have returned above.
    if (args.size() != 2)
        return usage_error(command + " takes no arguments");
    m->reclaim_dead_owners();
    return 0;
}

}  // namespace tools
