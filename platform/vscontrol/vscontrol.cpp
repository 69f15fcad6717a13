// The game side of the control blocks: a block found by its linear address
// in the shared machine memory, and the interrupt call that has the
// launcher's handler rewrite it.
#include "platform/vscontrol/vscontrol.h"

#include <charconv>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "base/control_blocks.h"
#include "base/driver_protocol.h"
#include "base/games.h"
#include "platform/machine/machine.h"

namespace {

namespace machine = platform::machine;

using base::control_block::Layout;

using base::games::Family;
namespace doom_block = base::control_block::doom;

// vscontrol_family counts the game table's families from 1.
constexpr int family_number(Family family) {
    // The enumerators count from 0, so Family::doom (0) becomes VSCONTROL_DOOM (1), which leaves 0
    // free to be rejected as no family.
    return static_cast<int>(family) + 1;
}
// The public numbers are fixed by the C header, so a family added or reordered in the game table
// stops the build here instead of silently selecting another family's layout.
static_assert(family_number(Family::doom) == VSCONTROL_DOOM &&
              family_number(Family::heretic) == VSCONTROL_HERETIC &&
              family_number(Family::dark) == VSCONTROL_DARK &&
              family_number(Family::build) == VSCONTROL_BUILD &&
              family_number(Family::quake) == VSCONTROL_QUAKE &&
              family_number(Family::descent) == VSCONTROL_DESCENT &&
              base::games::family_count == VSCONTROL_DESCENT);
// One past the highest public number: six families give 7, and vscontrol_open accepts 1 to 6.
constexpr int family_count = static_cast<int>(base::games::family_count) + 1;

// Undoes family_number. The caller must have checked the range first, since nothing here stops a
// number outside the table.
const Layout& layout_of(int family) {
    return base::games::layout_of(static_cast<Family>(family - 1));
}

// The DOOM command's members are the block's fields, each of the field's width.
static_assert(sizeof(vscontrol_doom_command::forwardmove) == doom_block::forward.width_bytes &&
              sizeof(vscontrol_doom_command::sidemove) == doom_block::side.width_bytes &&
              sizeof(vscontrol_doom_command::angleturn) == doom_block::turn.width_bytes &&
              sizeof(vscontrol_doom_command::chatchar) == doom_block::chat.width_bytes &&
              sizeof(vscontrol_doom_command::buttons) == doom_block::buttons.width_bytes);

// The pad's bits are the driver's.
namespace pad = base::driver::pad;
// Equal values let vscontrol_pad_read hand the driver's BX to the game as the button mask without
// translating bits.
static_assert(VSCONTROL_PAD_A == pad::a && VSCONTROL_PAD_B == pad::b && VSCONTROL_PAD_X == pad::x &&
              VSCONTROL_PAD_Y == pad::y && VSCONTROL_PAD_BACK == pad::back &&
              VSCONTROL_PAD_GUIDE == pad::guide && VSCONTROL_PAD_START == pad::start &&
              VSCONTROL_PAD_LEFT_STICK == pad::left_stick &&
              VSCONTROL_PAD_RIGHT_STICK == pad::right_stick &&
              VSCONTROL_PAD_LEFT_SHOULDER == pad::left_shoulder &&
              VSCONTROL_PAD_RIGHT_SHOULDER == pad::right_shoulder &&
              VSCONTROL_PAD_DPAD_UP == pad::dpad_up && VSCONTROL_PAD_DPAD_DOWN == pad::dpad_down &&
              VSCONTROL_PAD_DPAD_LEFT == pad::dpad_left &&
              VSCONTROL_PAD_DPAD_RIGHT == pad::dpad_right);
// The same holds for CX and the stick mask.
static_assert(VSCONTROL_PAD_STICK_UP == pad::stick_up &&
              VSCONTROL_PAD_STICK_DOWN == pad::stick_down &&
              VSCONTROL_PAD_STICK_LEFT == pad::stick_left &&
              VSCONTROL_PAD_STICK_RIGHT == pad::stick_right);

// One text shared by all blocks, which is why the library serves one thread at a time. As a
// function-local static it is built on first use.
std::string& last_error() {
    static std::string text;
    return text;
}

// Stores the detail and passes the result through, so that a caller can record a failure and
// return it in one statement.
int fail(int result, std::string detail) {
    last_error() = std::move(detail);
    return result;
}

// Clears the text as well, so that an earlier failure's reason is not read as belonging to this
// call.
int succeed() {
    last_error().clear();
    return VSCONTROL_OK;
}

// A decimal address with nothing after it, as the launchers print it.
bool parse_address(std::string_view text, std::uint32_t& address) {
    if (text.empty())
        return false;
    // The end check refuses "123x", where from_chars stops happily after 123. A sign or a leading
    // space fails at once, and a number beyond 32 bits comes back as an error rather than wrapped.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), address);
    return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

// What the C caller holds as an opaque handle. It refers to the machine without owning it, and
// keeps the block's position as an offset into the machine's memory.
struct vscontrol_block {
    machine::Machine* machine = nullptr;
    std::uint32_t address = 0;
    Layout layout;
    // Used only when the layout has no vector field; 0 until vscontrol_set_vector is called.
    int command_line_vector = 0;
};

namespace {

// Reads the number from memory at each call, so a vector the launcher changes in the block takes
// effect at the next raise.
int vector_in(const vscontrol_block& block) {
    if (block.layout.vector.width_bytes == 0)
        return block.command_line_vector;
    const int vector = base::control_block::vector_in(
        block.layout, {block.machine->memory() + block.address, block.layout.size_bytes});
    // Zero or a negative value becomes 0, the one value callers test for as no vector.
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

// The memory cut short while in use reads as zero memory: what a call found
// in it is void, and the machine is gone for this process. The game hears of
// it through the result; its process and its end stay its own.
int unless_memory_lost(int result) {
    // Asked after the work, not before, because the loss can happen during it. A lost block reads
    // as zero, so check_vector would report VSCONTROL_NO_VECTOR; this replaces that misleading
    // result and its text with the real cause.
    if (const char* reason = machine::memory_lost_reason(); reason != nullptr)
        return fail(VSCONTROL_NO_MACHINE, reason);
    return result;
}

// Folds the machine's call statuses into the public results, with the vector in decimal before the
// reason: 0x33 reads "interrupt 51: ".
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

// Does not look for a null vector itself: the raise reports that as null_vector, which result_of
// turns into VSCONTROL_NO_VECTOR.
int raise_block(vscontrol_block& block) {
    const int vector = vector_in(block);
    if (vector == 0)
        return fail(VSCONTROL_NO_VECTOR, "the control block names no interrupt vector");
    // The registers carry nothing for this call; the handler's answer is in the block.
    machine::Registers regs;
    return result_of(block.machine->raise(vector, regs), vector);
}

}  // namespace

extern "C" {

// Checks run from the cheapest to those that need the machine, and *out is cleared first so that
// each later failure leaves it null.
int vscontrol_open(int family, const char* address_text, vscontrol_block** out) {
    if (out == nullptr)
        return fail(VSCONTROL_BAD_ARGUMENT, "no place for the block");
    *out = nullptr;
    if (family < 1 || family >= family_count)
        return fail(VSCONTROL_BAD_ARGUMENT, "unknown game family " + std::to_string(family));
    if (address_text == nullptr)
        return fail(VSCONTROL_BAD_ADDRESS, "no control block address");
    const Layout layout = layout_of(family);
    std::uint32_t address = 0;
    // The size is subtracted from the limit rather than added to the address, which could wrap in
    // 32 bits. With a memory of 1000 bytes and a block of 12, address 988 is the last that fits.
    if (!parse_address(address_text, address) || address == 0 ||
        address > machine::memory_size_bytes - layout.size_bytes)
        return fail(VSCONTROL_BAD_ADDRESS,
                    std::string("no control block can lie at \"") + address_text + "\"");
    std::string error;
    // Chosen before the machine is opened, so that memory cut short is reported as a result from
    // the first read on.
    machine::set_lost_memory(machine::LostMemory::reported);
    machine::Machine* m = machine::Machine::open(error);
    if (m == nullptr)
        return fail(VSCONTROL_NO_MACHINE, error);
    // A local value is enough for the checks, so a failed one has nothing to free.
    const vscontrol_block found{m, address, layout, 0};
    // A family without a vector field has no number yet, so its vector is first checked when it is
    // raised.
    const int checked =
        unless_memory_lost(layout.vector.width_bytes == 0 ? succeed() : check_vector(found));
    if (checked != VSCONTROL_OK)
        return checked;
    // The nothrow form turns a failed allocation into a result for the C caller.
    auto* block = new (std::nothrow) vscontrol_block{found};
    if (block == nullptr)
        return fail(VSCONTROL_CALL_FAILED, "out of memory");
    *out = block;
    return succeed();
}

void vscontrol_close(vscontrol_block* block) {
    // Frees the handle alone; the block's bytes and the machine stay as they are.
    delete block;
}

uint8_t* vscontrol_bytes(vscontrol_block* block) {
    // Points into the shared memory, not at a copy, so the bytes change under the caller when the
    // handler runs.
    return block == nullptr ? nullptr : block->machine->memory() + block->address;
}

size_t vscontrol_size(const vscontrol_block* block) {
    return block == nullptr ? 0 : block->layout.size_bytes;
}

int vscontrol_vector(const vscontrol_block* block) {
    return block == nullptr ? 0 : vector_in(*block);
}

int vscontrol_set_vector(vscontrol_block* block, int vector) {
    // A refused number leaves the earlier vector in place.
    if (block == nullptr || vector < 1 || vector > 255)
        return fail(VSCONTROL_BAD_ARGUMENT, "no block, or a vector outside 1 to 255");
    // A stored vector takes precedence in vector_in, so a number set here would be ignored.
    if (block->layout.vector.width_bytes != 0)
        return fail(VSCONTROL_BAD_ARGUMENT, "this family's block holds its own vector");
    block->command_line_vector = vector;
    return succeed();
}

int vscontrol_raise(vscontrol_block* block) {
    if (block == nullptr)
        return fail(VSCONTROL_BAD_ARGUMENT, "no block");
    return unless_memory_lost(raise_block(*block));
}

int vscontrol_doom_poll(vscontrol_block* block, vscontrol_doom_command* command) {
    if (command == nullptr)
        return fail(VSCONTROL_BAD_ARGUMENT, "no place for the command");
    *command = {};
    const Layout& doom = base::control_block::doom_layout;
    // The handle does not record its family, so the block is recognised by its size and the width
    // of its vector field.
    if (block == nullptr || block->layout.size_bytes != doom.size_bytes ||
        block->layout.vector.width_bytes != doom.vector.width_bytes)
        return fail(VSCONTROL_BAD_ARGUMENT, "not a DOOM control block");
    // The raise must come before the decoding, since the handler writes the new command into the
    // block.
    if (const int result = vscontrol_raise(block); result != VSCONTROL_OK)
        return result;
    const std::span<const std::uint8_t> bytes{vscontrol_bytes(block), doom.size_bytes};
    using base::control_block::unsigned_in;
    // The fields are read unsigned and the cast restores the sign: a byte of 0xCE reads as 206 and
    // becomes -50.
    command->forwardmove = static_cast<std::int8_t>(unsigned_in(bytes, doom_block::forward));
    command->sidemove = static_cast<std::int8_t>(unsigned_in(bytes, doom_block::side));
    command->angleturn = static_cast<std::int16_t>(unsigned_in(bytes, doom_block::turn));
    command->chatchar = static_cast<std::uint8_t>(unsigned_in(bytes, doom_block::chat));
    command->buttons = static_cast<std::uint8_t>(unsigned_in(bytes, doom_block::buttons));
    // The memory may be lost after the raise and partway through the reads, leaving some fields
    // real and others zero, so the whole command is dropped.
    if (const int result = unless_memory_lost(VSCONTROL_OK); result != VSCONTROL_OK) {
        *command = {};
        return result;
    }
    return VSCONTROL_OK;
}

// The block only supplies the machine here: the call goes to the driver's own vector, and the
// block's vector and bytes are not used.
int vscontrol_pad_read(vscontrol_block* block, vscontrol_pad* out) {
    if (out == nullptr)
        return fail(VSCONTROL_BAD_ARGUMENT, "no place for the pad");
    *out = {};
    if (block == nullptr)
        return fail(VSCONTROL_BAD_ARGUMENT, "no block");
    machine::Registers regs;
    regs.ax = base::driver::function::read_pad;
    const machine::CallStatus status = block->machine->raise(base::driver::vector, regs);
    // No driver on the vector is no gamepad either.
    const int result = status == machine::CallStatus::null_vector
                           ? succeed()
                           : result_of(status, base::driver::vector);
    // Other failures return here with *out still zero, before the registers are looked at.
    if (const int checked = unless_memory_lost(result); checked != VSCONTROL_OK)
        return checked;
    // A driver that does not know the function leaves AX as it was.
    if (status == machine::CallStatus::ok && regs.ax == pad::present) {
        out->present = 1;
        out->buttons = regs.bx;
        out->stick = regs.cx;
    }
    return VSCONTROL_OK;
}

// Leaves the detail text alone, so both can go into one message, as in the -control error of the
// DOOM port.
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
    // The pointer refers to the shared text and holds only until a later call changes it; copy the
    // text to keep it.
    return last_error().c_str();
}

}  // extern "C"
