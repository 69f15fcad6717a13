// The registered exit steps and the end of the process.
#include "platform/program_end.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace platform {
namespace {

struct Registered {
    std::uint64_t id = 0;
    std::function<void()> step;
};

// Never destroyed, so that steps released by static destructors after
// std::exit still find it.
std::vector<Registered>& registry() {
    static auto* steps = new std::vector<Registered>;
    return *steps;
}

std::uint64_t last_id = 0;

}  // namespace

[[noreturn]] void end_program(int status) {
    // Each step leaves the registry before it runs: a step that releases
    // its own registration, or ends the program again, finds nothing to redo.
    auto& steps = registry();
    while (!steps.empty()) {
        std::function<void()> step = std::move(steps.back().step);
        steps.pop_back();
        if (step)
            step();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

ExitStep::ExitStep(std::function<void()> step) : id_(++last_id) {
    registry().push_back({id_, std::move(step)});
}

ExitStep::ExitStep(ExitStep&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

ExitStep& ExitStep::operator=(ExitStep&& other) noexcept {
    if (this != &other) {
        release();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

ExitStep::~ExitStep() {
    release();
}

void ExitStep::release() {
    if (id_ == 0)
        return;
    auto& steps = registry();
    for (auto it = steps.begin(); it != steps.end(); ++it) {
        if (it->id == id_) {
            steps.erase(it);
            break;
        }
    }
    id_ = 0;
}

}  // namespace platform
