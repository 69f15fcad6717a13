/*
 * Checks the catalogue block format from single bytes up to the choice of a language. Blocks come
 * from make_block and are damaged with put_word; fix_checksum then restores the header sum where a
 * case has to get past the header check. The lookup tests call find_message on one block, the
 * reading test sends whole files through read_all into read_blocks, and the chooser test offers
 * blocks in turn and takes the winner. The byte helpers do no range checks, so they need offsets
 * inside the vector.
 */
#include <cstring>

#include "test_support.h"

namespace {

using namespace test_support;
using catalogue::OwnedBlock;
using catalogue::ReadOutcome;
using catalogue::SourceMessage;

std::string text_of(std::span<const std::uint8_t> content) {
    return std::string(content.begin(), content.end());
}

// Little-endian: the bytes 0x34 0x12 give 0x1234.
std::uint16_t word_at(const Bytes& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

void put_word(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Offset of the slot of message `id` (which the block holds).
std::size_t slot_of(const Bytes& block, std::uint16_t id) {
    // The range table follows the 32-byte header. A record holds a first number and the offset of
    // its slots, one word each. The loop moves on while the next record starts at or below `id`
    // and is not the end record, whose offset word is 0xFFFF.
    std::size_t record = 32;
    while (word_at(block, record + 4) <= id && word_at(block, record + 6) != 0xFFFF) {
        record += 4;
    }
    // Slots are two bytes each, in number order: in a range starting at 10, message 12 has its
    // slot 4 bytes after the first.
    return word_at(block, record + 2) + 2 * (id - word_at(block, record));
}

// Sets byte 31 so that the 32 header bytes add up to 0 modulo 256. A sum of 0x1234 gives 256 -
// 0x34 = 0xCC; a sum ending in 0x00 gives 256, which the outer mask turns into 0. Call it after
// the last header change.
void fix_checksum(Bytes& block) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < 31; ++i) {
        sum += block[i];
    }
    block[31] = static_cast<std::uint8_t>((256 - (sum & 0xFF)) & 0xFF);
}

// The reserved messages are not listed because make_block supplies them; message 4 is looked up
// below.
Bytes sample_block() {
    return make_block("ENU", {{10, "ten"}, {11, "eleven"}, {12, "twelve"}, {20, ""}, {30, "last"}});
}

TEST(CatalogueBlock, LooksUpByRangeSlotAndEntry) {
    Bytes block = sample_block();
    ASSERT_TRUE(catalogue::header_valid(block));
    EXPECT_EQ(word_at(block, 10), block.size());
    EXPECT_EQ(catalogue::block_language(block), "ENU");
    struct Case {
        std::uint16_t id;
        const char* expected;  // nullptr: absent
    } cases[] = {
        {0, nullptr},      {4, "ENU language"}, {5, nullptr},  // gap after the reserved range
        {9, nullptr},      {10, "ten"},         {11, "eleven"}, {12, "twelve"}, {13, nullptr},
        {20, ""},          {21, nullptr},       {30, "last"},   {31, nullptr},  {0x7FFF, nullptr},
        {0x8000, nullptr}, {0xFFFF, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto content = catalogue::find_message(block, c.id);
        if (c.expected == nullptr) {
            EXPECT_FALSE(content.has_value());
        } else {
            ASSERT_TRUE(content.has_value());
            EXPECT_EQ(text_of(*content), c.expected);
            // The NUL after the content lets the text be used in place.
            EXPECT_EQ(content->data()[content->size()], 0);
        }
    }
    // The last entry ends exactly at the block's end.
    auto last = catalogue::find_message(block, 30);
    // An entry is a length byte, the content and a NUL; the + 1 covers the NUL.
    EXPECT_EQ(last->data() + last->size() + 1, block.data() + block.size());
}

TEST(CatalogueBlock, DamagedOffsetsMakeMessagesAbsent) {
    const Bytes good = sample_block();
    struct Case {
        const char* what;
        void (*damage)(Bytes&);
        std::uint16_t id;
    } cases[] = {
        {"slot points past the end",
         [](Bytes& b) { put_word(b, slot_of(b, 11), static_cast<std::uint16_t>(b.size())); }, 11},
        {"slot points far away", [](Bytes& b) { put_word(b, slot_of(b, 11), 0xFFF0); }, 11},
        {"length runs past the end", [](Bytes& b) { b[word_at(b, slot_of(b, 30))] = 255; }, 30},
        {"range's slot offset outside the block", [](Bytes& b) { put_word(b, 32 + 4 + 2, 0xFFF0); },
         10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes block = good;
        // An offset equal to the block size is the lowest one outside the block. A length of 255
        // is far more than remains after the last entry. 32 + 4 + 2 is the slot offset word of the
        // second range record.
        c.damage(block);
        EXPECT_FALSE(catalogue::find_message(block, c.id).has_value());
        EXPECT_TRUE(catalogue::find_message(block, 4).has_value());  // the rest still works
    }
    // A range table that never ends inside the block.
    Bytes endless(64, 0x01);
    // Every word is 0x0101, so none of the eight records after the header carries the end mark
    // 0xFFFF.
    EXPECT_FALSE(catalogue::range_table_fits(endless));
    for (std::uint16_t id : {0, 1, 2, 0x100, 0x7FFF}) {
        EXPECT_FALSE(catalogue::find_message(endless, id).has_value());
    }
    EXPECT_TRUE(catalogue::range_table_fits(good));
    EXPECT_FALSE(catalogue::find_message(std::span<const std::uint8_t>{}, 1).has_value());
}

// Except for "no message 1", the lists include message 1, so that its absence cannot be what
// causes the refusal.
TEST(CatalogueBlock, BuildRefusesWhatTheFormatCannotHold) {
    struct Case {
        const char* what;
        std::vector<SourceMessage> messages;
        std::string_view code;
    } cases[] = {
        {"number 0", {{0, "x"}, {1, "a"}}, "ENU"},
        {"number 0x8000", {{1, "a"}, {0x8000, "x"}}, "ENU"},
        {"repeated", {{1, "a"}, {2, "x"}, {2, "y"}}, "ENU"},
        {"too long", {{1, std::string(256, 'x')}}, "ENU"},
        {"no message 1", {{2, "a"}}, "ENU"},
        {"block too big", {}, "ENU"},
        {"code too long", {{1, "a"}}, "ENUS"},
    };
    // Index 5 is the "block too big" case, so the order of the table matters. Each text fits its
    // length byte, but 300 * 250 = 75000 bytes exceed the 65535 that the 16-bit size word can
    // express.
    for (std::uint16_t id = 1; id <= 300; ++id) {
        cases[5].messages.push_back({id, std::string(250, 'x')});
    }
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(catalogue::build_block("TEST", c.code, c.messages, error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

// Reads all blocks of `file` and lists the language of each block judged.
std::pair<std::vector<std::string>, ReadOutcome> read_all(const Bytes& file) {
    catalogue::MemorySource source(file);
    std::vector<std::string> languages;
    // Returning false asks for the next block, so the list shows how far the reader gets.
    ReadOutcome outcome = catalogue::read_blocks(source, [&](OwnedBlock block) {
        languages.push_back(catalogue::block_language(block.view()));
        EXPECT_EQ(block.bytes[block.size_bytes], 0);  // guard NUL
        return false;
    });
    return {languages, outcome};
}

// An MZ header counts 512-byte pages and the bytes used in the last one, 0 meaning a full page:
// (16, 2) is 512 + 16 = 528 and (0, 1) is 512. `size` is separate so that a case can contradict
// the header.
Bytes mz_image(std::uint16_t last_page_bytes, std::uint16_t pages, std::size_t size) {
    Bytes image(size, 0xAA);
    image[0] = 'M';
    image[1] = 'Z';
    put_word(image, 2, last_page_bytes);
    put_word(image, 4, pages);
    return image;
}

// A little-endian 64-bit ELF header with section and program header tables.
Bytes elf_image(std::size_t size, std::uint64_t section_end, std::uint64_t segment_end) {
    // Needs a size of at least 296, since the last put64 below ends at byte 295, and a section_end
    // of at least 100, or the section size would wrap.
    Bytes image(size, 0);
    // The literal is split because \x7FE would be read as one hex escape.
    std::memcpy(image.data(),
                "\x7F"
                "ELF",
                4);
    image[4] = 2;  // 64-bit
    image[5] = 1;  // little-endian
    auto put64 = [&](std::size_t at, std::uint64_t value) {
        for (int i = 0; i < 8; ++i) image[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put64(0x20, 64);   // program headers at 64
    put64(0x28, 128);  // section headers at 128
    put_word(image, 0x36, 56);
    put_word(image, 0x38, 1);
    put_word(image, 0x3A, 64);
    put_word(image, 0x3C, 2);
    put64(64 + 8, 0);  // the segment: offset 0, file size segment_end
    put64(64 + 0x20, segment_end);
    image[128 + 64 + 4] = 1;  // section 1: file bytes up to section_end
    put64(128 + 64 + 0x18, 100);
    put64(128 + 64 + 0x20, section_end - 100);
    image[128 + 128 + 4] = 8;  // section 2: no file bytes, however large
    put64(128 + 128 + 0x18, 300);
    put64(128 + 128 + 0x20, 100000);
    return image;
}

TEST(CatalogueBlock, ReadsBlocksAfterLoadImages) {
    Bytes enu = make_block("ENU", {});
    Bytes deu = make_block("DEU", {});
    Bytes bad_sum = enu;
    bad_sum[31] = static_cast<std::uint8_t>(bad_sum[31] + 1);
    Bytes bad_signature = deu;
    bad_signature[1] = 'X';
    // A bare header whose size word says 20, less than the header itself. The checksum is redone
    // so that the size is what gets rejected, not the sum.
    Bytes short_size = Bytes(enu.begin(), enu.begin() + 32);
    put_word(short_size, 10, 20);
    fix_checksum(short_size);
    Bytes truncated = Bytes(deu.begin(), deu.end() - 1);
    // Four records of 0x01 bytes follow the header, none of them an end record, while size and
    // checksum are right.
    Bytes endless = Bytes(enu.begin(), enu.begin() + 32);
    endless.resize(48, 0x01);
    put_word(endless, 10, 48);
    fix_checksum(endless);

    ASSERT_TRUE(catalogue::header_valid(short_size));
    ASSERT_TRUE(catalogue::header_valid(endless));
    struct Case {
        const char* what;
        Bytes file;
        std::vector<std::string> languages;
        // In these cases search_ends follows a valid header whose body cannot be read at its
        // stated size. A place without a valid header, or a complete block with a bad range table,
        // gives file_done.
        ReadOutcome outcome;
    } cases[] = {
        {"two blocks", concat({enu, deu}), {"ENU", "DEU"}, ReadOutcome::file_done},
        {"empty file", {}, {}, ReadOutcome::file_done},
        {"bad checksum hides the rest", concat({bad_sum, deu}), {}, ReadOutcome::file_done},
        {"bad signature after a block",
         concat({enu, bad_signature}),
         {"ENU"},
         ReadOutcome::file_done},
        {"odd trailing byte", concat({enu, {0x24}}), {"ENU"}, ReadOutcome::file_done},
        {"MZ image with a last page",
         concat({mz_image(16, 2, 528), enu, deu}),
         {"ENU", "DEU"},
         ReadOutcome::file_done},
        {"MZ image of whole pages",
         concat({mz_image(0, 1, 512), deu}),
         {"DEU"},
         ReadOutcome::file_done},
        {"MZ image too short for its block",
         concat({mz_image(0, 1, 500), deu}),
         {},
         ReadOutcome::file_done},
        {"MZ image ending at its start",
         concat({enu, mz_image(0, 0, 8), deu}),
         {"ENU"},
         ReadOutcome::file_done},
        {"ELF image ends after its last section",
         concat({elf_image(300, 300, 200), enu}),
         {"ENU"},
         ReadOutcome::file_done},
        {"ELF image ends after its last segment",
         concat({elf_image(350, 300, 350), deu}),
         {"DEU"},
         ReadOutcome::file_done},
        {"ELF image after an MZ image",
         concat({mz_image(16, 2, 528), elf_image(350, 300, 350), enu}),
         {"ENU"},
         ReadOutcome::file_done},
        {"block body cut short", concat({enu, truncated}), {"ENU"}, ReadOutcome::search_ends},
        {"block size below the header", concat({short_size, deu}), {}, ReadOutcome::search_ends},
        {"range table runs off the block",
         concat({enu, endless, deu}),
         {"ENU"},
         ReadOutcome::file_done},
    };
    // The 500-byte MZ image claims 512 bytes, so the search resumes 12 bytes into the DEU block
    // and finds no signature. ELF offsets count from the start of the image, so behind 528 bytes
    // of MZ image the 350-byte one ends at 878.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto [languages, outcome] = read_all(c.file);
        EXPECT_EQ(languages, c.languages);
        EXPECT_EQ(outcome, c.outcome);
    }
}

struct Offered {
    const char* language;
    std::string countries;
    std::string keyboards;
    std::string code_pages;
};

// A matching country outweighs the any-country word 0 together with keyboard and code page, and a
// later block needs a strictly higher score to replace an earlier one. Lists are little-endian
// words: "0xFFFF" gives 0x7830, 0x4646, 0x4646, hence the keyboard match. The three-byte list
// holds the word 5 and a stray 2, which must not count as country 2.
TEST(CatalogueBlock, ChoosesExactLanguageElseBestScore) {
    const std::string english = words({1, 44, 61, 81});
    const std::string any = words({0});
    const platform::dos::CountryInfo usa{1, 437, 0};
    const platform::dos::CountryInfo germany{49, 850, 0x5247};
    struct Case {
        const char* what;
        std::string requested;
        platform::dos::CountryInfo machine;
        std::vector<Offered> blocks;
        std::size_t chosen;
    } cases[] = {
        {"exact match", "DEU", usa, {{"ENU", english, "", ""}, {"DEU", words({49}), "", ""}}, 1},
        {"exact match ignores case",
         "deu",
         usa,
         {{"ENU", english, "", ""}, {"DEU", "", "", ""}},
         1},
        {"exact match beats a better score",
         "DEU",
         usa,
         {{"ENU", english, "", words({437})}, {"DEU", "", "", ""}},
         1},
        {"country wins",
         "FRA",
         germany,
         {{"ENU", english, "", ""}, {"DEU", words({49}), "", ""}},
         1},
        {"equal scores: first stays",
         "FRA",
         germany,
         {{"ENU", english, "", ""}, {"ITA", words({39}), "", ""}},
         0},
        {"country 32 beats any-country 16 with keyboard and code page",
         "",
         germany,
         {{"XXA", any, words({0x5247}), words({850})}, {"XXB", words({49}), "", ""}},
         1},
        {"any-country 16 beats keyboard and code page",
         "",
         germany,
         {{"XXA", "", words({0x5247}), words({850})}, {"XXB", any, "", ""}},
         1},
        {"keyboard and code page decide",
         "",
         germany,
         {{"XXA", any, "", words({850})}, {"XXB", any, words({0x5247}), words({850})}},
         1},
        {"the text 0xFFFF holds the word 0x4646",
         "",
         {0, 0, 0x4646},
         {{"XXA", "", "", ""}, {"ENG", english, "0xFFFF", ""}},
         1},
        {"an odd last byte is ignored",
         "",
         {2, 0, 0},
         {{"XXA", "", "", ""}, {"XXB", std::string("\x05\x00\x02", 3), "", ""}},
         0},
        {"no lists at all: the first block is kept",
         "FRA",
         usa,
         {{"ENU", "", "", ""}, {"DEU", "", "", ""}},
         0},
        {"empty request matches only an empty code",
         "",
         usa,
         {{"ENU", english, "", ""}, {"", "", "", ""}},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        catalogue::BlockChooser chooser(c.requested, c.machine);
        for (std::size_t i = 0; i < c.blocks.size(); ++i) {
            const auto& offered = c.blocks[i];
            // Message 100 carries the block's index, which identifies the winner after the block
            // has moved into the chooser.
            Bytes bytes = make_block(offered.language, {{100, std::to_string(i)}},
                                     offered.countries, offered.keyboards, offered.code_pages);
            OwnedBlock block;
            // The extra zeroed byte is the guard NUL that read_all also expects behind a block.
            block.bytes.reset(new std::uint8_t[bytes.size() + 1]());
            std::memcpy(block.bytes.get(), bytes.data(), bytes.size());
            block.size_bytes = bytes.size();
            // True means that later blocks no longer matter, as with the callback of read_blocks.
            if (chooser.offer(std::move(block))) {
                break;
            }
        }
        auto chosen = chooser.take();
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(text_of(*catalogue::find_message(chosen->view(), 100)), std::to_string(c.chosen));
    }
    EXPECT_FALSE(catalogue::BlockChooser("ENU", usa).take().has_value());
}

}  // namespace
