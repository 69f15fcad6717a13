#include "platform/module_loader.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

// From the installed programs' folder to the modules' (the build sets it
// from its install folders).
#ifndef VS_MODULE_DIR_FROM_BIN
#define VS_MODULE_DIR_FROM_BIN "../lib/vsuite"
#endif

std::filesystem::path program_folder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

bool is_program(const std::filesystem::path& path) {
    return access(path.c_str(), X_OK) == 0 && !std::filesystem::is_directory(path);
}

}  // namespace

std::string find_module(std::string_view name, std::string& error) {
    const std::filesystem::path folder = program_folder();
    const std::filesystem::path installed =
        (folder / VS_MODULE_DIR_FROM_BIN / name).lexically_normal();
    if (is_program(installed))
        return installed.string();
    const std::filesystem::path beside = folder / name;
    if (is_program(beside))
        return beside.string();
    error = installed.string() + " is not there";
    return "";
}

std::string run_module_in_place(const std::string& path, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);  // what this process printed comes first
    execv(path.c_str(), argv.data());
    return path + ": " + std::strerror(errno);
}

}  // namespace platform
