#include <cstdio>

int main() {
    std::printf("Vorlan Striker launch program.\n");
    return 0;
}
