// The yardstick of the start-up bench: a C++ program that prints a line and
// ends.
#include <iostream>

int main() {
    std::cout << "hello\n";
    return 0;
}
