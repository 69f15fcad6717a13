// Feeds arbitrary text to the catalogue compiler's source reader, builds a
// block from what it accepts and reads every message back from that block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "catalogue/catalogue_block.h"
#include "tests/common/fuzz_input.h"
#include "tools/catcomp_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    catcomp::Source source;
    if (catcomp::parse_source(fuzz_text(data, size), source)) {
        return 0;
    }
    std::map<std::uint16_t, std::string> expected;
    for (const auto& message : source.messages) expected.emplace(message.id, message.content);
    std::string error;
    const auto block =
        catalogue::build_block(source.module_tag, source.language, source.messages, error);
    if (!block) {
        check(!error.empty());
        return 0;
    }
    // Every message comes back as it was given; a repeated number is refused.
    check(expected.size() == source.messages.size());
    check(catalogue::header_valid(*block) && catalogue::range_table_fits(*block));
    for (const auto& [id, content] : expected) {
        const auto found = catalogue::find_message(*block, id);
        check(found && found->size() == content.size() &&
              std::memcmp(found->data(), content.data(), content.size()) == 0);
    }
    catalogue::MemorySource bytes(*block);
    int blocks = 0;
    catalogue::read_blocks(bytes, [&](catalogue::OwnedBlock read) {
        ++blocks;
        check(read.size_bytes == block->size());
        return false;
    });
    check(blocks == 1);
    return 0;
}
