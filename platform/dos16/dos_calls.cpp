// File handles and names over INT 21h, for both DOS targets: names and
// data reach DOS as dos::CallData.
#include "platform/dos16/dos_calls.h"

#include <algorithm>
#include <cstring>

#include "dos/runtime/call_data.h"

namespace dos_platform {
namespace {

// Bit 4 of the attributes that function 4300h returns in CX.
constexpr std::uint16_t directory_attribute = 0x10;
// Bit 7 of the device information that function 4400h returns in DX.
constexpr std::uint16_t device_information_bit = 0x80;

// A file name for DS:DX (or ES:DI), with its NUL.
dos::CallData name_data(const char* path, std::size_t offset = 0) {
    return dos::CallData(path, std::strlen(path) + 1, offset);
}

}  // namespace

std::optional<FileHandle> FileHandle::open_to_read(const char* path) {
    const dos::CallData name = name_data(path);
    dos::Registers regs;
    regs.ax = 0x3D00;
    regs.ds = name.address().segment;
    regs.dx = name.address().offset;
    regs = dos::call_dos(regs);
    if (regs.carry())
        return std::nullopt;
    // The handle is owned from here on, so the early return below closes it through the
    // destructor.
    FileHandle file(regs.ax);
    // Function 4400h: a character device (CON, NUL, ...) is no file.
    dos::Registers info;
    info.ax = 0x4400;
    info.bx = file.handle_;
    info = dos::call_dos(info);
    if (info.carry() || (info.dx & device_information_bit) != 0)
        return std::nullopt;
    return file;
}

// Function 3Ch empties a file that already exists, so its old contents are lost as soon as this
// succeeds.
std::optional<FileHandle> FileHandle::create(const char* path) {
    const dos::CallData name = name_data(path);
    dos::Registers regs;
    regs.ax = 0x3C00;
    regs.cx = 0;  // no attributes
    regs.ds = name.address().segment;
    regs.dx = name.address().offset;
    regs = dos::call_dos(regs);
    if (regs.carry())
        return std::nullopt;
    return FileHandle(regs.ax);
}

FileHandle::~FileHandle() {
    close();
}

// Closing twice is harmless: the handle is set to `none` before DOS is called, so a second close,
// or the destructor after an explicit one, returns true without a call. The handle is given up
// even when DOS reports an error, which only this first call can tell.
bool FileHandle::close() {
    if (handle_ == none)
        return true;
    dos::Registers regs;
    regs.ax = 0x3E00;
    regs.bx = std::exchange(handle_, none);
    return !dos::call_dos(regs).carry();
}

namespace {

bool write_piece(std::uint16_t handle, const char* from, std::uint16_t bytes) {
    const dos::CallData data(from, bytes);
    dos::Registers regs;
    regs.ax = 0x4000;
    regs.bx = handle;
    regs.cx = bytes;
    regs.ds = data.address().segment;
    regs.dx = data.address().offset;
    regs = dos::call_dos(regs);
    // On a full disk DOS leaves carry clear and returns a smaller count in AX, so both must be
    // checked.
    return !regs.carry() && regs.ax == bytes;
}

std::optional<std::uint16_t> read_piece(std::uint16_t handle, char* to, std::uint16_t bytes) {
    // Length 0: there is nothing to hand to DOS, only a place for it to fill. The bytes are
    // fetched after the call, and only as many as AX says were read.
    const dos::CallData data(to, 0);
    dos::Registers regs;
    regs.ax = 0x3F00;
    regs.bx = handle;
    regs.cx = bytes;
    regs.ds = data.address().segment;
    regs.dx = data.address().offset;
    regs = dos::call_dos(regs);
    if (regs.carry())
        return std::nullopt;
    data.copy_back(to, regs.ax);
    return regs.ax;
}

}  // namespace

// Reads and writes go in pieces the call data holds (on the 16-bit target
// one piece, whatever the size).
bool FileHandle::write(const void* buffer, std::uint16_t bytes) {
    const auto* from = static_cast<const char*>(buffer);
    // A write of 0 bytes takes this path and does reach DOS, which then sets the file's length to
    // the current position; the loop below would make no call for it.
    if (bytes <= dos::CallData::max_bytes())
        return write_piece(handle_, from, bytes);
    // With a limit of 16384, for example, 40000 bytes go as 16384, 16384 and 7232. A failure part
    // way leaves the earlier pieces in the file.
    for (std::size_t done = 0; done < bytes;) {
        const auto piece =
            static_cast<std::uint16_t>(std::min(bytes - done, dos::CallData::max_bytes()));
        if (!write_piece(handle_, from + done, piece))
            return false;
        done += piece;
    }
    return true;
}

// Returns fewer bytes than asked for at the end of the file, and 0 when already there. An error in
// a later piece gives nullopt even though earlier pieces have filled the buffer and moved the file
// position.
std::optional<std::uint16_t> FileHandle::read(void* buffer, std::uint16_t bytes) {
    auto* to = static_cast<char*>(buffer);
    if (bytes <= dos::CallData::max_bytes())
        return read_piece(handle_, to, bytes);
    std::size_t done = 0;
    while (done < bytes) {
        const auto piece =
            static_cast<std::uint16_t>(std::min(bytes - done, dos::CallData::max_bytes()));
        const std::optional<std::uint16_t> got = read_piece(handle_, to + done, piece);
        if (!got)
            return std::nullopt;
        done += *got;
        // A short piece means the end of the file, so no further call is made.
        if (*got < piece)
            break;
    }
    return static_cast<std::uint16_t>(done);
}

bool FileHandle::seek(std::uint32_t offset) {
    dos::Registers regs;
    regs.ax = 0x4200;
    regs.bx = handle_;
    // The offset is split over CX:DX, high word first: 0x12345 gives CX = 1 and DX = 0x2345.
    regs.cx = static_cast<std::uint16_t>(offset >> 16);
    regs.dx = static_cast<std::uint16_t>(offset);
    return !dos::call_dos(regs).carry();
}

namespace {

// Function 42h with the origin in AL: 1 counts from the current position, 2 from the end of the
// file. DOS answers with the resulting position, which is how both callers learn it.
std::optional<std::uint32_t> move(std::uint16_t handle, std::uint8_t origin) {
    dos::Registers regs;
    regs.ax = static_cast<std::uint16_t>(0x4200 | origin);
    regs.bx = handle;
    regs = dos::call_dos(regs);
    if (regs.carry())
        return std::nullopt;
    // DX is widened before the shift, as a 16-bit int would lose the high word: DX = 1 and AX =
    // 0x2345 give 0x12345.
    return std::uint32_t{regs.dx} << 16 | regs.ax;
}

}  // namespace

std::optional<std::uint32_t> FileHandle::position() {
    return move(handle_, 1);
}

std::optional<std::uint32_t> FileHandle::seek_to_end() {
    return move(handle_, 2);
}

// Function 68h has DOS write out what it still buffers for the file, while the handle stays open
// for further use.
bool FileHandle::commit() {
    dos::Registers regs;
    regs.ax = 0x6800;
    regs.bx = handle_;
    return !dos::call_dos(regs).carry();
}

// Asks for the attributes only, so no handle is used up. A directory of that name gives false.
bool file_exists(const char* path) {
    const dos::CallData name = name_data(path);
    dos::Registers regs;
    regs.ax = 0x4300;
    regs.ds = name.address().segment;
    regs.dx = name.address().offset;
    regs = dos::call_dos(regs);
    return !regs.carry() && (regs.cx & directory_attribute) == 0;
}

bool delete_file(const char* path) {
    const dos::CallData name = name_data(path);
    dos::Registers regs;
    regs.ax = 0x4100;
    regs.ds = name.address().segment;
    regs.dx = name.address().offset;
    return !dos::call_dos(regs).carry();
}

// Function 56h takes the old name in DS:DX and the new one in ES:DI, so both must be in place for
// the one call. DOS refuses when the new name already exists, or lies on another drive.
bool rename_file(const char* from, const char* to) {
    // DOS paths are at most 128 bytes: the second name goes behind them.
    constexpr std::size_t second_name_at = 256;
    const dos::CallData from_name = name_data(from);
    const dos::CallData to_name = name_data(to, second_name_at);
    dos::Registers regs;
    regs.ax = 0x5600;
    regs.ds = from_name.address().segment;
    regs.dx = from_name.address().offset;
    regs.es = to_name.address().segment;
    regs.di = to_name.address().offset;
    return !dos::call_dos(regs).carry();
}

}  // namespace dos_platform
