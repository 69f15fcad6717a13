// The game side of the control blocks: a block found by its linear address
// in the shared machine memory, and the interrupt call that has the
// launcher's handler rewrite it.
#include "platform/vscontrol/vscontrol.h"

#include <charconv>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "base/control_blocks.h"
#include "platform/machine/machine.h"

namespace {

namespace machine = platform::machine;

using base::control_block::Layout;

// Indexed by vscontrol_family.
constexpr Layout layouts[] = {
    {},  // no family 0
    base::control_block::doom,
    base::control_block::heretic,
    base::control_block::dark,
    base::control_block::build,
    base::control_block::quake,
    base::control_block::descent,
};
constexpr int family_count = static_cast<int>(sizeof layouts / sizeof layouts[0]);

std::string& last_error() {
    static std::string text;
    return text;
}

int fail(int result, std::string detail) {
    last_error() = std::move(detail);
    return result;
}

int succeed() {
    last_error().clear();
    return VSCONTROL_OK;
}

// A decimal address with nothing after it, as the launchers print it.
bool parse_address(std::string_view text, std::uint32_t& address) {
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), address);
    return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

struct vscontrol_block {
    machine::Machine* machine = nullptr;
    std::uint32_t address = 0;
    Layout layout;
    int command_line_vector = 0;
};

namespace {

int vector_in(const vscontrol_block& block) {
    if (block.layout.vector_width_bytes == 0)
        return block.command_line_vector;
    const int vector = base::control_block::vector_in(
        block.layout, {block.machine->memory() + block.address, block.layout.size_bytes});
    return vector >= 1 ? vector : 0;
}

// The vector is named and points somewhere.
int check_vector(const vscontrol_block& block) {
    const int vector = vector_in(block);
    if (vector == 0)
        return fail(VSCONTROL_NO_VECTOR, "the control block names no interrupt vector");
    if (block.machine->vector(vector).is_null())
        return fail(VSCONTROL_NO_VECTOR,
                    "interrupt vector " + std::to_string(vector) + " is not set");
    return succeed();
}

int result_of(machine::CallStatus status, int vector) {
    const std::string where = "interrupt " + std::to_string(vector) + ": ";
    switch (status) {
        case machine::CallStatus::ok:
            return succeed();
        case machine::CallStatus::null_vector:
            return fail(VSCONTROL_NO_VECTOR, where + machine::describe(status));
        case machine::CallStatus::owner_gone:
        case machine::CallStatus::bad_entry:
            return fail(VSCONTROL_HANDLER_GONE, where + machine::describe(status));
        case machine::CallStatus::reentered:
        case machine::CallStatus::no_reply:
            break;
    }
    return fail(VSCONTROL_CALL_FAILED, where + machine::describe(status));
}

}  // namespace

extern "C" {

int vscontrol_open(int family, const char* address_text, vscontrol_block** out) {
    if (out == nullptr)
        return fail(VSCONTROL_BAD_ARGUMENT, "no place for the block");
    *out = nullptr;
    if (family < 1 || family >= family_count)
        return fail(VSCONTROL_BAD_ARGUMENT, "unknown game family " + std::to_string(family));
    if (address_text == nullptr)
        return fail(VSCONTROL_BAD_ADDRESS, "no control block address");
    const Layout layout = layouts[family];
    std::uint32_t address = 0;
    if (!parse_address(address_text, address) || address == 0 ||
        address > machine::memory_size_bytes - layout.size_bytes)
        return fail(VSCONTROL_BAD_ADDRESS,
                    std::string("no control block can lie at \"") + address_text + "\"");
    std::string error;
    machine::Machine* m = machine::Machine::open(error);
    if (m == nullptr)
        return fail(VSCONTROL_NO_MACHINE, error);
    auto* block = new (std::nothrow) vscontrol_block{m, address, layout, 0};
    if (block == nullptr)
        return fail(VSCONTROL_CALL_FAILED, "out of memory");
    if (layout.vector_width_bytes != 0) {
        if (const int result = check_vector(*block); result != VSCONTROL_OK) {
            delete block;
            return result;
        }
    }
    *out = block;
    return succeed();
}

void vscontrol_close(vscontrol_block* block) {
    delete block;
}

uint8_t* vscontrol_bytes(vscontrol_block* block) {
    return block == nullptr ? nullptr : block->machine->memory() + block->address;
}

size_t vscontrol_size(const vscontrol_block* block) {
    return block == nullptr ? 0 : block->layout.size_bytes;
}

int vscontrol_vector(const vscontrol_block* block) {
    return block == nullptr ? 0 : vector_in(*block);
}

int vscontrol_set_vector(vscontrol_block* block, int vector) {
    if (block == nullptr || vector < 1 || vector > 255)
        return fail(VSCONTROL_BAD_ARGUMENT, "no block, or a vector outside 1 to 255");
    if (block->layout.vector_width_bytes != 0)
        return fail(VSCONTROL_BAD_ARGUMENT, "this family's block holds its own vector");
    block->command_line_vector = vector;
    return succeed();
}

int vscontrol_raise(vscontrol_block* block) {
    if (block == nullptr)
        return fail(VSCONTROL_BAD_ARGUMENT, "no block");
    const int vector = vector_in(*block);
    if (vector == 0)
        return fail(VSCONTROL_NO_VECTOR, "the control block names no interrupt vector");
    machine::Registers regs;
    return result_of(block->machine->raise(vector, regs), vector);
}

int vscontrol_doom_poll(vscontrol_block* block, vscontrol_doom_command* command) {
    if (command == nullptr)
        return fail(VSCONTROL_BAD_ARGUMENT, "no place for the command");
    *command = {};
    if (block == nullptr || block->layout.size_bytes != layouts[VSCONTROL_DOOM].size_bytes ||
        block->layout.vector_width_bytes != layouts[VSCONTROL_DOOM].vector_width_bytes)
        return fail(VSCONTROL_BAD_ARGUMENT, "not a DOOM control block");
    if (const int result = vscontrol_raise(block); result != VSCONTROL_OK)
        return result;
    const std::uint8_t* bytes = vscontrol_bytes(block);
    command->forwardmove = static_cast<std::int8_t>(bytes[4]);
    command->sidemove = static_cast<std::int8_t>(bytes[5]);
    command->angleturn = static_cast<std::int16_t>(bytes[6] | (bytes[7] << 8));
    command->chatchar = bytes[10];
    command->buttons = bytes[11];
    return VSCONTROL_OK;
}

const char* vscontrol_describe(int result) {
    switch (result) {
        case VSCONTROL_OK:
            return "success";
        case VSCONTROL_NO_MACHINE:
            return "the suite's machine cannot be opened";
        case VSCONTROL_BAD_ADDRESS:
            return "the control block address is not usable";
        case VSCONTROL_NO_VECTOR:
            return "the launcher's interrupt vector is not set";
        case VSCONTROL_HANDLER_GONE:
            return "the launcher's handler has gone";
        case VSCONTROL_CALL_FAILED:
            return "the launcher's handler could not be called";
        case VSCONTROL_BAD_ARGUMENT:
            return "bad argument";
        default:
            return "unknown result";
    }
}

const char* vscontrol_last_error(void) {
    return last_error().c_str();
}

}  // extern "C"
