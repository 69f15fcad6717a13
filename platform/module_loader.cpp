// The suite's modules, loaded with dlopen from the folder the program's own
// path gives.
#include "platform/module_loader.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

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
    return (program.parent_path() / VS_MODULE_DIR_FROM_PROGRAMS).lexically_normal();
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

}  // namespace platform
