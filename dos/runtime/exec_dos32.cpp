// Child programs on the 32-bit target: EXEC with the path and the command
// tail in the transfer buffer while the program waits in its XMS block,
// and the end that leaves the machine to a program run in its place.
#include <array>
#include <cstring>

#include "dos/runtime/exec.h"
#include "dos/runtime/exec_block.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"
#include "dos/runtime/protected_mode.h"
#include "dos/runtime/runtime_internal.h"
#include "dos/runtime/stub_call_dos32.h"

namespace dos {
namespace {

constexpr std::size_t max_path = 127;

// Where the transfer buffer holds the pieces of an EXEC.
constexpr std::size_t block_at = 0, tail_at = 16, path_at = 160;

}  // namespace

ChildResult run_program(const char* path, std::string_view arguments) {
    const std::size_t path_bytes = std::strlen(path) + 1;
    const TransferBuffer buffer = transfer_buffer();
    if (path_bytes > max_path + 1)
        return {2};
    if (!make_tail(arguments, reinterpret_cast<char*>(buffer.data + tail_at)))
        return {ChildResult::tail_too_long};
    std::memcpy(buffer.data + path_at, path, path_bytes);
    ExecBlock block;
    block.tail = buffer.address(tail_at);
    block.first_fcb = {0x5C, psp_segment()};
    block.second_fcb = {0x6C, psp_segment()};
    std::memcpy(buffer.data + block_at, &block, sizeof block);

    vs::flush_standard();
    Registers regs;
    regs.ax = 0x4B00;
    regs.ds = regs.es = buffer.segment;
    regs.dx = path_at;
    regs.bx = block_at;
    return finish_child(call_dos(regs));
}

ChildResult replace_with_program(const char* path, std::string_view arguments) {
    const std::size_t path_bytes = std::strlen(path) + 1;
    if (path_bytes > max_path + 1)
        return {2};
    std::array<char, tail_bytes> tail{};
    if (!make_tail(arguments, tail.data()))
        return {ChildResult::tail_too_long};
    // The file must open: past this point the program is gone.
    const TransferBuffer buffer = transfer_buffer();
    std::memcpy(buffer.data, path, path_bytes);
    Registers open;
    open.ax = 0x3D00;
    open.ds = buffer.segment;
    open = call_dos(open);
    if (open.carry())
        return {open.ax};
    Registers close;
    close.ax = 0x3E00;
    close.bx = open.ax;
    call_dos(close);

    std::memcpy(&vs::stub_object<char>(vs_stub_exec_path), path, path_bytes);
    std::memcpy(&vs::stub_object<char>(vs_stub_exec_tail), tail.data(), tail.size());
    vs::finish_program();
    vs::StubCall call;
    call.command = vs::StubCommand::launch;
    vs::call_stub(call);
    __builtin_unreachable();
}

}  // namespace dos
