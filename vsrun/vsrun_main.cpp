// vsrun: the stand-alone launcher for the Vorlan Striker.
#include <string>
#include <vector>

#include "vsrun/run_flow.h"
#include "vsrun/steady_clock.h"

int main(int argc, char** argv) {
    vsrun::SteadyClock clock;
    return vsrun::run_vsrun(std::vector<std::string>(argv, argv + argc), clock);
}
