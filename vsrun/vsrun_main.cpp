// vsrun: the stand-alone launcher for the Vorlan Striker.
#include <string>
#include <vector>

#include "base/program_help.h"
#include "vsrun/run_flow.h"
#include "vsrun/steady_clock.h"

namespace {

constexpr const char* help_text =
    "usage: vsrun [<program>] [<parms>] [-vector <hex>]\n"
    "The older text-mode launcher for the Vorlan Striker in DOOM, DOOM II and\n"
    "Heretic: reads VORLAN.CFG from the current folder, hooks the first free vector\n"
    "of 0x60 to 0x66 (or -vector 0x<hex>) and starts the game there; Debug 1 in\n"
    "VORLAN.CFG prints a table of the large spinner readings at the end. It needs\n"
    "the driver stand-in loaded (mousedrv load).\n"
    "environment: VSDOS_MACHINE (the machine), VSDOS_DRIVE_<X> (a DOS drive's host\n"
    "  folder; C: is / by default)\n"
    "See vsrun(1), mousedrv(1).\n";

}  // namespace

int main(int argc, char** argv) {
    // The program name stays in front as the first element when argc is not zero.
    const std::vector<std::string> args(argv, argv + argc);
    // The test is whether a status is present, not its value, so a status of 0 also ends the
    // program here, before the launcher runs.
    if (auto status = base::answer_help_or_version(args, "vsrun", help_text, VS_VERSION))
        return *status;
    // Elapsed time counts from this construction, so the clock is made just before the run that
    // uses it.
    vsrun::SteadyClock clock;
    return vsrun::run_vsrun(args, clock);
}
