// Feeds arbitrary bytes to the block reader as a candidate file, then looks
// up messages in every block it hands out and scores it.
#include <cstddef>
#include <cstdint>

#include "catalogue/catalogue_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    catalogue::MemorySource source(bytes);
    catalogue::BlockChooser chooser("DEU", dosfs::CountryInfo{49, 850, 0x4646});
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
    // The raw bytes as a block in place.
    for (std::uint32_t id = 0; id < 0x20; ++id) {
        catalogue::find_message(bytes, static_cast<std::uint16_t>(id));
    }
    catalogue::score_block(bytes, dosfs::CountryInfo{1, 437, 0});
    return 0;
}
