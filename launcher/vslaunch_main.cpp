#include <cstdio>

int main() {
    std::printf("vslaunch\n");
    return 0;
}
