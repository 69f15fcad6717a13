#include <string>
#include <vector>

#include "launcher/launch.h"

int main(int argc, char** argv) {
    return launcher::run_launcher(std::vector<std::string>(argv, argv + argc));
}
