// 60000 bytes of data: with the default 8 KiB stack more than a data
// segment holds; with a 1 KiB stack it fits.
#include <cstddef>

namespace {

char table[60000] = {1};

}  // namespace

int main(int argc, char**) {
    return table[static_cast<std::size_t>(argc) * 1000];
}
