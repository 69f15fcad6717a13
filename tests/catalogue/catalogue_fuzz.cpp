// Feeds arbitrary bytes to the block reader as a candidate file, then looks
// up messages in every block it hands out and scores it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "catalogue/catalogue_block.h"

namespace {

// Makes the input's first 32 bytes a valid header for its own size, so that
// most inputs reach the range table, the slots and the entries.
std::vector<std::uint8_t> with_valid_header(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> block(bytes.begin(), bytes.end());
    if (block.size() < catalogue::header_size) {
        return block;
    }
    if (block.size() > 0xFFFF) {
        block.resize(0xFFFF);
    }
    std::memcpy(block.data(), "$Lg$", 4);
    block[10] = static_cast<std::uint8_t>(block.size() & 0xFF);
    block[11] = static_cast<std::uint8_t>(block.size() >> 8);
    unsigned sum = 0;
    for (std::size_t i = 0; i < catalogue::header_size - 1; ++i) {
        sum += block[i];
    }
    block[31] = static_cast<std::uint8_t>((256 - (sum & 0xFF)) & 0xFF);
    return block;
}

void read_and_look_up(std::span<const std::uint8_t> bytes) {
    catalogue::MemorySource source(bytes);
    catalogue::BlockChooser chooser("DEU", platform::dos::CountryInfo{49, 850, 0x4646});
    catalogue::read_blocks(source, [&](catalogue::OwnedBlock block) {
        std::size_t total = 0;
        for (std::uint32_t id = 0; id <= 0x40; ++id) {
            if (auto content =
                    catalogue::find_message(block.view(), static_cast<std::uint16_t>(id))) {
                total += content->size();
            }
        }
        for (std::uint16_t id : {0x3E8, 0x7FFF, 0x8000, 0xFFFF}) {
            if (auto content = catalogue::find_message(block.view(), id)) {
                total += content->size();
            }
        }
        return chooser.offer(std::move(block)) && total == 0;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    read_and_look_up(bytes);
    std::vector<std::uint8_t> block = with_valid_header(bytes);
    read_and_look_up(block);
    for (std::uint32_t id = 0; id < 0x20; ++id) {
        catalogue::find_message(block, static_cast<std::uint16_t>(id));
    }
    // The raw bytes as a block in place.
    for (std::uint32_t id = 0; id < 0x20; ++id) {
        catalogue::find_message(bytes, static_cast<std::uint16_t>(id));
    }
    catalogue::score_block(bytes, platform::dos::CountryInfo{1, 437, 0});
    return 0;
}
