// Shared libraries of the suite's own, loaded while a program runs, so that
// a part needing heavy host libraries (the window and SDL) costs nothing to
// the runs that do not use it.
#pragma once

#include <string>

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
    // installed program's bin folder, found from the program's own path.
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

}  // namespace platform
