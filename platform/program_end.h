// The one way a program ends early: end_program runs the exit steps that are
// registered at that moment, last registered first, so that an early end
// leaves the host as a normal end does (graphics closed and the requested
// screenshot written, an installed event handler removed, the catalogue
// freed), then ends the process with the given status.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Flushes standard output and standard error after the steps have run.
[[noreturn]] void end_program(int status);

// An exit step, registered while the object holds it. Whoever acquires
// something an early end must release registers a step beside it and
// releases the step when it releases the thing itself.
class ExitStep {
  public:
    ExitStep() = default;
    explicit ExitStep(std::function<void()> step);
    ExitStep(ExitStep&& other) noexcept;
    ExitStep& operator=(ExitStep&& other) noexcept;
    ExitStep(const ExitStep&) = delete;
    ExitStep& operator=(const ExitStep&) = delete;
    ~ExitStep();

    // Unregisters the step without running it.
    void release();
    bool registered() const { return id_ != 0; }

  private:
    std::uint64_t id_ = 0;
};

}  // namespace platform
