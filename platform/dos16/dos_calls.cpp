#include "platform/dos16/dos_calls.h"

namespace dos_platform {
namespace {

constexpr std::uint16_t directory_attribute = 0x10;
constexpr std::uint16_t device_information_bit = 0x80;

}  // namespace

std::optional<FileHandle> FileHandle::open_to_read(const char* path) {
    dos::Registers regs = dos::program_registers();
    regs.ax = 0x3D00;
    regs.dx = offset_of(path);
    regs = dos::call_dos(regs);
    if (regs.carry())
        return std::nullopt;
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

std::optional<FileHandle> FileHandle::create(const char* path) {
    dos::Registers regs = dos::program_registers();
    regs.ax = 0x3C00;
    regs.cx = 0;  // no attributes
    regs.dx = offset_of(path);
    regs = dos::call_dos(regs);
    if (regs.carry())
        return std::nullopt;
    return FileHandle(regs.ax);
}

FileHandle::~FileHandle() {
    close();
}

bool FileHandle::close() {
    if (handle_ == none)
        return true;
    dos::Registers regs;
    regs.ax = 0x3E00;
    regs.bx = std::exchange(handle_, none);
    return !dos::call_dos(regs).carry();
}

bool FileHandle::write(const void* buffer, std::uint16_t bytes) {
    dos::Registers regs = dos::program_registers();
    regs.ax = 0x4000;
    regs.bx = handle_;
    regs.cx = bytes;
    regs.dx = offset_of(buffer);
    regs = dos::call_dos(regs);
    return !regs.carry() && regs.ax == bytes;
}

std::optional<std::uint16_t> FileHandle::read(void* buffer, std::uint16_t bytes) {
    dos::Registers regs = dos::program_registers();
    regs.ax = 0x3F00;
    regs.bx = handle_;
    regs.cx = bytes;
    regs.dx = offset_of(buffer);
    regs = dos::call_dos(regs);
    if (regs.carry())
        return std::nullopt;
    return regs.ax;
}

bool FileHandle::seek(std::uint32_t offset) {
    dos::Registers regs;
    regs.ax = 0x4200;
    regs.bx = handle_;
    regs.cx = static_cast<std::uint16_t>(offset >> 16);
    regs.dx = static_cast<std::uint16_t>(offset);
    return !dos::call_dos(regs).carry();
}

bool file_exists(const char* path) {
    dos::Registers regs = dos::program_registers();
    regs.ax = 0x4300;
    regs.dx = offset_of(path);
    regs = dos::call_dos(regs);
    return !regs.carry() && (regs.cx & directory_attribute) == 0;
}

bool delete_file(const char* path) {
    dos::Registers regs = dos::program_registers();
    regs.ax = 0x4100;
    regs.dx = offset_of(path);
    return !dos::call_dos(regs).carry();
}

bool rename_file(const char* from, const char* to) {
    dos::Registers regs = dos::program_registers();
    regs.ax = 0x5600;
    regs.dx = offset_of(from);
    regs.di = offset_of(to);
    return !dos::call_dos(regs).carry();
}

}  // namespace dos_platform
