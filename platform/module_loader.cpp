// The suite's modules, loaded with dlopen from the folder the program's own
// path gives.
#include "platform/module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {
namespace {

std::string last_load_error() {
    const char* error = ::dlerror();
    return error != nullptr ? error : "the dynamic loader gives no reason";
}

bool lies_under(const std::filesystem::path& path, const std::filesystem::path& folder) {
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first ==
           folder.end();
}

// Whether `folder` ends as the installed module folder does (lib/vsuite): a
// module program (mousedrv-controller) lies there itself.
bool is_module_folder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> tail;
    for (const std::filesystem::path& part : std::filesystem::path(VS_MODULE_DIR_FROM_PROGRAMS))
        if (part != "..")
            tail.push_back(part);
    std::vector<std::filesystem::path> parts(folder.begin(), folder.end());
    while (!parts.empty() && parts.back().empty()) parts.pop_back();  // a trailing separator
    return !tail.empty() && parts.size() >= tail.size() &&
           std::equal(tail.rbegin(), tail.rend(), parts.rbegin());
}

// Where the suite's modules are: the build's lib/vsuite for a program of the
// build tree, else the installed lib/vsuite beside the program's bin folder,
// both found from the program's own path. Empty, with `failure` saying why,
// when that path cannot be read.
std::filesystem::path module_folder(std::string& failure) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        failure = "the program's own path is unknown (/proc/self/exe: " + error.message() + ")";
        return {};
    }
    const std::filesystem::path build = std::filesystem::weakly_canonical(VS_BUILD_DIR, error);
    if (!error && lies_under(program, build))
        return VS_BUILD_MODULE_DIR;
    if (is_module_folder(program.parent_path()))
        return program.parent_path();
    return (program.parent_path() / VS_MODULE_DIR_FROM_PROGRAMS).lexically_normal();
}

bool is_program(const std::filesystem::path& path) {
    std::error_code error;
    return access(path.c_str(), X_OK) == 0 && !std::filesystem::is_directory(path, error);
}

}  // namespace

Module::Module(Module&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

Module& Module::operator=(Module&& other) noexcept {
    if (this != &other) {
        Module gone(std::move(*this));
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

Module::~Module() {
    if (handle_ != nullptr)
        ::dlclose(handle_);
}

Module Module::open(const char* file_name, std::string& failure) {
    const std::filesystem::path folder = module_folder(failure);
    if (folder.empty())
        return Module();
    const std::string path = (folder / file_name).string();
    // RTLD_NOW: a symbol missing anywhere is found here, not in the middle
    // of a run. RTLD_NODELETE: objects the module made outlive the handle.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr)
        failure = last_load_error();
    return Module(handle);
}

void* Module::symbol(const char* name, std::string& failure) const {
    if (handle_ == nullptr) {
        failure = "the module is not loaded";
        return nullptr;
    }
    ::dlerror();
    void* address = ::dlsym(handle_, name);
    if (address == nullptr)
        failure = last_load_error();
    return address;
}

std::string find_module(std::string_view name, std::string& error) {
    const std::filesystem::path folder = module_folder(error);
    if (folder.empty())
        return "";
    const std::filesystem::path path = folder / name;
    if (is_program(path))
        return path.string();
    error = path.string() + " is not there";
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
