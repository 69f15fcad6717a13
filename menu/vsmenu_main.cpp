#include "menu/vsmenu_program.h"

int main(int argc, char** argv) {
    return menu::run_vsmenu(argc, argv);
}
