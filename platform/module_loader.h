// The suite's modules: shared libraries and programs of its own, taken in
// only when a program is asked for what needs them (the window and SDL,
// SDL's controller support), so that they cost nothing to the runs that do
// not use them. They lie in lib/vsuite and are found from the running
// program's own place, so that an installed tree works wherever it lies.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An open module. It moves and never copies; a module stays mapped after
// its handle goes (objects made by its code may outlive the handle).
class Module {
  public:
    Module() = default;
    Module(Module&& other) noexcept;
    Module& operator=(Module&& other) noexcept;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    ~Module();

    // Loads `file_name` from the suite's module folder: the build's
    // lib/vsuite for a program of the build tree, else lib/vsuite beside the
    // installed program's bin folder (or the folder of a module program
    // itself, which lies there), found from the program's own path.
    // When it cannot be loaded the module is not open and `failure` says
    // why, naming the file or the library it needs that is missing.
    static Module open(const char* file_name, std::string& failure);

    // The address of `name` in the module; nullptr with `failure` saying why.
    void* symbol(const char* name, std::string& failure) const;

    bool is_open() const { return handle_ != nullptr; }

  private:
    explicit Module(void* handle) : handle_(handle) {}
    void* handle_ = nullptr;
};

// The path of the module program `name` in the suite's module folder (as
// Module::open finds it). Empty, with `error` saying where it was looked
// for, when it is not there.
std::string find_module(std::string_view name, std::string& error);

// Runs the module program at `path` with `args` (args[0] included) in place
// of this process: the same pid, files, terminal and signals. Returns only
// when it cannot, with the reason.
std::string run_module_in_place(const std::string& path, const std::vector<std::string>& args);

}  // namespace platform
