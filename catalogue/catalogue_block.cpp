/*
 * Walks a file or memory for message blocks, picks the one that suits a language or machine, looks
 * messages up inside a block, and builds such blocks. read_blocks starts at byte 0, steps over MZ
 * and ELF images, checks a block's header and range table and passes ownership to a judge
 * callback; BlockChooser::offer can serve as that judge and holds the best block until take.
 * Scoring calls find_message on the candidate itself, because its reserved messages list the
 * machines it suits. build_block writes the layout that the reading functions check, so both sides
 * must change together.
 */
#include "catalogue/catalogue_block.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "base/text.h"

namespace catalogue {
namespace {

// No real slot can have this offset, since build_block limits a block to 65535 bytes and its last
// byte is therefore at 65534 at most.
constexpr std::uint16_t end_slot_offset = 0xFFFF;
constexpr std::size_t range_table_offset = 32;
constexpr std::uint16_t format_word = 0x1000;
constexpr std::int64_t mz_page_bytes = 512;

// Does no bounds check: the caller must know that offset and offset + 1 both lie inside `bytes`.
std::uint16_t word_at(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Goes from the highest byte down, so the bytes 34 12 (hex) give 0x1234. A width above 8 would
// shift the top bytes out.
std::uint64_t little_endian(std::span<const std::uint8_t> bytes, std::size_t offset,
                            std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i > 0; --i) value = (value << 8) | bytes[offset + i - 1];
    return value;
}

void put_word(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

using base::equals_ignoring_case;

// Treats the message's content as an array of 16-bit words rather than text. An odd last byte is
// ignored, and a block without the list holds no value.
bool list_holds(std::span<const std::uint8_t> block, std::uint16_t list_id, std::uint16_t value) {
    auto content = find_message(block, list_id);
    if (!content)
        return false;
    for (std::size_t offset = 0; offset + 2 <= content->size(); offset += 2)
        if (word_at(*content, offset) == value)
            return true;
    return false;
}

// Reads exactly `count` bytes; false when fewer were there.
bool read_exact(ByteSource& source, void* buffer, std::size_t count) {
    return source.read(buffer, count) == count;
}

// Moves past the MZ load image that begins at `start` (its "MZ" already read).
bool skip_mz_image(ByteSource& source, std::int64_t start) {
    // These are bytes 2 to 5 of the MZ header: the bytes used in the last page, then the page
    // count, which includes that last page.
    std::array<std::uint8_t, 4> counts{};
    if (!read_exact(source, counts.data(), counts.size()))
        return false;
    std::int64_t last_page_bytes = word_at(counts, 0);
    std::int64_t pages = word_at(counts, 2);
    // 3 pages with 80 bytes in the last give 2 * 512 + 80 = 1104. A 0 means that the last page is
    // full, so 3 pages then give 1536.
    std::int64_t length = last_page_bytes == 0 ? pages * mz_page_bytes
                                               : (pages - 1) * mz_page_bytes + last_page_bytes;
    // An image that would end at or before its own "MZ" is damaged; going
    // back there could read the same blocks for ever.
    return length > 0 && source.seek(start + length);
}

// Byte positions of the needed fields, so that one piece of code reads both ELF classes. The first
// group counts from the ELF header, the p_ group from a program header entry, the sh_ group after
// it from a section header entry.
struct ElfShape {
    std::size_t word = 0;  // 4 or 8 bytes
    std::size_t header_size = 0;
    std::size_t ph_offset_at = 0, sh_offset_at = 0, ph_size_at = 0;
    std::size_t p_offset_at = 0, p_filesz_at = 0;
    std::size_t sh_type_at = 0, sh_offset_at_entry = 0, sh_size_at = 0;
};

// The values are matched to the fields by position, so reordering the members of ElfShape would
// silently change both tables.
constexpr ElfShape elf32{4, 52, 0x1C, 0x20, 0x2A, 0x04, 0x10, 0x04, 0x10, 0x14};
constexpr ElfShape elf64{8, 64, 0x20, 0x28, 0x36, 0x08, 0x20, 0x04, 0x18, 0x20};
constexpr std::uint32_t section_without_file_bytes = 8;  // SHT_NOBITS
// Keeps offsets far from overflow when a damaged header claims huge sizes.
constexpr std::uint64_t furthest_end = std::uint64_t{1} << 48;

// Both parts are limited before they are added, so the sum is at most 2^49 and cannot wrap round
// to a small, believable end.
std::uint64_t saturating_end(std::uint64_t offset, std::uint64_t size) {
    if (offset > furthest_end || size > furthest_end)
        return furthest_end;
    return std::min(offset + size, furthest_end);
}

// Furthest end of the entries of one header table (program or section).
std::uint64_t table_entries_end(ByteSource& source, std::int64_t start, std::uint64_t table_offset,
                                std::uint64_t count, std::uint64_t entry_size,
                                const ElfShape& shape, bool sections) {
    std::uint64_t end = 0;
    // The size field is the last one used in either kind of entry, so reading up to its end is
    // enough: 20 bytes for a 32-bit segment, 24 for a 32-bit section. A smaller entry size cannot
    // hold the fields and the table adds nothing.
    std::size_t needed = sections ? shape.sh_size_at + shape.word : shape.p_filesz_at + shape.word;
    if (entry_size < needed || table_offset >= furthest_end)
        return end;
    std::vector<std::uint8_t> entry(needed);
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t at = table_offset + i * entry_size;
        // An entry that cannot be reached or read ends the walk but keeps the end found so far.
        if (at >= furthest_end || !source.seek(start + static_cast<std::int64_t>(at)) ||
            !read_exact(source, entry.data(), entry.size()))
            break;
        if (sections) {
            // Such a section (.bss, for example) states a size but has no bytes in the file.
            // Counting it would put the end too far on and miss the blocks that follow the image.
            if (little_endian(entry, shape.sh_type_at, 4) == section_without_file_bytes)
                continue;
            end = std::max(
                end, saturating_end(little_endian(entry, shape.sh_offset_at_entry, shape.word),
                                    little_endian(entry, shape.sh_size_at, shape.word)));
        } else {
            end =
                std::max(end, saturating_end(little_endian(entry, shape.p_offset_at, shape.word),
                                             little_endian(entry, shape.p_filesz_at, shape.word)));
        }
    }
    return end;
}

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view text) {
    return bytes.size() >= text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0;
}

}  // namespace

std::size_t MemorySource::read(void* buffer, std::size_t count) {
    // seek accepts positions past the end, so this test must come before the subtraction below,
    // which would otherwise wrap.
    if (position_ < 0 || static_cast<std::uint64_t>(position_) >= bytes_.size())
        return 0;
    std::size_t available = bytes_.size() - static_cast<std::size_t>(position_);
    std::size_t taken = std::min(count, available);
    std::memcpy(buffer, bytes_.data() + position_, taken);
    position_ += static_cast<std::int64_t>(taken);
    return taken;
}

bool MemorySource::seek(std::int64_t offset) {
    if (offset < 0)
        return false;
    position_ = offset;
    return true;
}

bool header_valid(std::span<const std::uint8_t> header) {
    if (header.size() < header_size || !starts_with(header, "$Lg$"))
        return false;
    // The sum includes the checksum byte itself, which build_block chooses so that the low eight
    // bits come out as 0.
    unsigned sum = 0;
    for (std::size_t i = 0; i < header_size; ++i) sum += header[i];
    return (sum & 0xFF) == 0;
}

// Checks only that an end record exists. Where the other records point is left to find_message,
// which tests slot and entry on every lookup.
bool range_table_fits(std::span<const std::uint8_t> block) {
    for (std::size_t offset = range_table_offset; offset + 4 <= block.size(); offset += 4)
        if (word_at(block, offset + 2) == end_slot_offset)
            return true;
    return false;
}

std::string block_language(std::span<const std::uint8_t> block) {
    std::string code;
    // The code field is bytes 12 to 15. It has no NUL when all four are used, hence the fixed
    // limit.
    for (std::size_t i = 12; i < 16 && i < block.size() && block[i] != 0; ++i)
        code += static_cast<char>(block[i]);
    return code;
}

// Finds the range that covers `id`, then follows its slot to the entry. Example: messages 1 to 4
// and 10 give the records (1, 48), (10, 56) and the end record (11, 0xFFFF). For id 3 the scan
// stops at the record for 10, steps back to (1, 48) and reads slot 48 + 2 * 2 = 52.
std::optional<std::span<const std::uint8_t>> find_message(std::span<const std::uint8_t> block,
                                                          std::uint16_t id) {
    if (id >= first_error_id)
        return std::nullopt;
    // Stop at the first record whose first_id exceeds id, or at the end record.
    std::size_t stop = range_table_offset;
    while (true) {
        if (stop + 4 > block.size())
            return std::nullopt;
        if (word_at(block, stop) > id || word_at(block, stop + 2) == end_slot_offset)
            break;
        stop += 4;
    }
    // The first test is true when the scan ran into the end record with an id beyond the last
    // message; the second when id lies before the first range, where stepping back would land in
    // the header.
    if (word_at(block, stop) <= id || stop == range_table_offset)
        return std::nullopt;
    std::size_t range = stop - 4;
    std::size_t slot =
        std::size_t{word_at(block, range + 2)} + 2 * (std::size_t{id} - word_at(block, range));
    // A range's slots end where the next range's begin, which exposes ids in a gap: in the example
    // above, id 7 gives 48 + 2 * 6 = 60, not below 56, so it is missing.
    if (slot >= word_at(block, stop + 2) || slot + 2 > block.size())
        return std::nullopt;
    std::size_t entry = word_at(block, slot);
    if (entry + 1 > block.size())
        return std::nullopt;
    std::size_t length = block[entry];
    // Only the content must fit, not the NUL after it; for a block in an OwnedBlock the guard byte
    // still ends such a text.
    if (entry + 1 + length > block.size())
        return std::nullopt;
    return block.subspan(entry + 1, length);
}

// The country outweighs the rest: even a 0 entry (16) beats keyboard and code page together (8).
// The highest score is 40, and a block that matches nothing gets 0.
int score_block(std::span<const std::uint8_t> block, const platform::dos::CountryInfo& machine) {
    int score = 0;
    if (list_holds(block, countries_id, machine.country))
        score += 32;
    else if (list_holds(block, countries_id, 0))
        score += 16;
    if (list_holds(block, keyboards_id, machine.keyboard))
        score += 4;
    if (list_holds(block, code_pages_id, machine.code_page))
        score += 4;
    return score;
}

std::optional<std::int64_t> elf_image_end(ByteSource& source) {
    std::int64_t start = source.tell();
    std::array<std::uint8_t, 64> header{};
    std::size_t got = source.read(header.data(), header.size());
    // 52 bytes is the smaller of the two header sizes. The literal is split because E is a hex
    // digit and would otherwise be taken into the \x7F escape.
    if (got < 52 ||
        !starts_with(header,
                     "\x7F"
                     "ELF") ||
        header[5] != 1)
        return std::nullopt;
    // Any class other than 2 gets the 32-bit shape for the moment; the next test refuses
    // everything but 1 and 2, and a 64-bit header cut short.
    const ElfShape& shape = header[4] == 2 ? elf64 : elf32;
    if ((header[4] != 1 && header[4] != 2) || got < shape.header_size)
        return std::nullopt;
    std::uint64_t ph_offset = little_endian(header, shape.ph_offset_at, shape.word);
    std::uint64_t sh_offset = little_endian(header, shape.sh_offset_at, shape.word);
    // Four 16-bit fields lie side by side here: entry size and count of the program headers, then
    // the same for the section headers.
    std::uint64_t ph_entry = word_at(header, shape.ph_size_at);
    std::uint64_t ph_count = word_at(header, shape.ph_size_at + 2);
    std::uint64_t sh_entry = word_at(header, shape.ph_size_at + 4);
    std::uint64_t sh_count = word_at(header, shape.ph_size_at + 6);

    // Starting from the header size keeps the result beyond `start` even with no tables, so
    // read_blocks moves forward past each image.
    std::uint64_t end = shape.header_size;
    if (ph_count > 0) {
        end = std::max(end, saturating_end(ph_offset, ph_count * ph_entry));
        end = std::max(
            end, table_entries_end(source, start, ph_offset, ph_count, ph_entry, shape, false));
    }
    if (sh_count > 0) {
        end = std::max(end, saturating_end(sh_offset, sh_count * sh_entry));
        end = std::max(
            end, table_entries_end(source, start, sh_offset, sh_count, sh_entry, shape, true));
    }
    return start + static_cast<std::int64_t>(end);
}

ReadOutcome read_blocks(ByteSource& source, const std::function<bool(OwnedBlock)>& judge) {
    if (!source.seek(0))
        return ReadOutcome::file_done;
    // Each pass takes at most one MZ image, one ELF image and one block. After a block the source
    // stands at the byte behind it, where the next pass begins.
    while (true) {
        std::int64_t start = source.tell();
        std::array<std::uint8_t, header_size> header{};
        if (!read_exact(source, header.data(), 2))
            return ReadOutcome::file_done;
        if (starts_with(header, "MZ")) {
            // A 32-bit DOS program's image follows its stub's load image as
            // an ELF image of its own.
            if (!skip_mz_image(source, start))
                return ReadOutcome::file_done;
            start = source.tell();
            if (!read_exact(source, header.data(), 2))
                return ReadOutcome::file_done;
        }
        if (!read_exact(source, header.data() + 2, 2))
            return ReadOutcome::file_done;
        if (starts_with(header,
                        "\x7F"
                        "ELF")) {
            // elf_image_end measures from the current position, so the four bytes already read
            // must be given back first.
            if (!source.seek(start))
                return ReadOutcome::file_done;
            auto end = elf_image_end(source);
            // The four bytes behind the image replace the ELF mark in `header`, so the check below
            // treats them like the start of any other block.
            if (!end || !source.seek(*end) || !read_exact(source, header.data(), 4))
                return ReadOutcome::file_done;
        }
        if (!starts_with(header, "$Lg$") ||
            !read_exact(source, header.data() + 4, header_size - 4) || !header_valid(header))
            return ReadOutcome::file_done;
        // The size counts the header too. From here on the header has passed its checksum, so a
        // bad size, a failed allocation or a short body ends the whole search, not just this file.
        std::size_t block_size = word_at(header, 10);
        if (block_size < header_size)
            return ReadOutcome::search_ends;
        OwnedBlock block;
        // The extra byte is the guard NUL. The nothrow form gives null when memory runs out, which
        // becomes an outcome instead of an exception.
        block.bytes.reset(new (std::nothrow) std::uint8_t[block_size + 1]);
        if (!block.bytes)
            return ReadOutcome::search_ends;
        block.size_bytes = block_size;
        block.bytes[block_size] = 0;
        std::memcpy(block.bytes.get(), header.data(), header_size);
        if (!read_exact(source, block.bytes.get() + header_size, block_size - header_size))
            return ReadOutcome::search_ends;
        // The format trusts its offsets; a range table that runs past the
        // block would send every lookup outside it, so such a block is
        // refused like a bad header.
        if (!range_table_fits(block.view()))
            return ReadOutcome::file_done;
        if (judge(std::move(block)))
            return ReadOutcome::chosen;
    }
}

BlockChooser::BlockChooser(std::string_view requested_language, platform::dos::CountryInfo machine)
    : requested_(requested_language), machine_(machine) {}

bool BlockChooser::offer(OwnedBlock block) {
    if (equals_ignoring_case(block_language(block.view()), requested_)) {
        kept_ = std::move(block);
        // The highest possible score stops any later block from replacing this one on score alone.
        kept_score_ = std::numeric_limits<int>::max();
        return true;
    }
    int score = score_block(block.view(), machine_);
    // The score starts at -1, so even a first block that scores 0 is kept as a fallback when no
    // language matches.
    if (score > kept_score_) {
        kept_ = std::move(block);
        kept_score_ = score;
    }
    // Also returned when the block was just kept, so that reading goes on and an exact match can
    // still turn up.
    return false;
}

std::optional<OwnedBlock> BlockChooser::take() {
    kept_score_ = -1;
    // The exchange leaves kept_ empty; a plain move would leave it holding a moved-from block.
    // With the score reset as well, the chooser can be used again.
    return std::exchange(kept_, std::nullopt);
}

std::optional<std::vector<std::uint8_t>> build_block(std::string_view module_tag,
                                                     std::string_view language_code,
                                                     std::vector<SourceMessage> messages,
                                                     std::string& error) {
    // With at most three characters, the code's fourth byte stays 0 and ends it.
    if (module_tag.size() > 4 || language_code.size() > 3) {
        error = "module tag or language code too long";
        return std::nullopt;
    }
    // The order puts repeated ids side by side for the check below and makes consecutive ids form
    // ranges. The vector is the function's own copy, so the caller's order is untouched.
    std::sort(messages.begin(), messages.end(),
              [](const SourceMessage& a, const SourceMessage& b) { return a.id < b.id; });
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const auto& message = messages[i];
        if (message.id == 0 || message.id >= first_error_id) {
            error = "message number " + std::to_string(message.id) + " out of range 1 to 32767";
            return std::nullopt;
        }
        if (i > 0 && messages[i - 1].id == message.id) {
            error = "message " + std::to_string(message.id) + " given twice";
            return std::nullopt;
        }
        // The length is stored in one byte.
        if (message.content.size() > 255) {
            error = "message " + std::to_string(message.id) + " longer than 255 bytes";
            return std::nullopt;
        }
    }
    if (messages.empty() || messages.front().id != 1) {
        error = "the first message must be number 1";
        return std::nullopt;
    }
    std::vector<std::size_t> range_starts;  // indices into messages
    // A new range begins wherever the numbering jumps: ids 1, 2, 3, 4, 10 give the indices 0 and
    // 4.
    for (std::size_t i = 0; i < messages.size(); ++i)
        if (i == 0 || messages[i].id != messages[i - 1].id + 1)
            range_starts.push_back(i);
    // One record more than there are ranges, for the end record, then the four unused bytes. Two
    // ranges and five messages put the slots at 32 + 12 + 4 = 48 and the entries at 58.
    std::size_t slots_at = range_table_offset + 4 * (range_starts.size() + 1) + 4;
    std::size_t entries_at = slots_at + 2 * messages.size();
    std::size_t size = entries_at;
    // The two extra bytes are the length byte and the closing NUL.
    for (const auto& message : messages) size += message.content.size() + 2;
    if (size > 0xFFFF) {
        error = "block larger than 65535 bytes";
        return std::nullopt;
    }
    // The zero fill supplies the padding of tag and code, the unused bytes and the NUL after each
    // content; none of these is written later.
    std::vector<std::uint8_t> block(size, 0);
    std::memcpy(block.data(), "$Lg$", 4);
    std::memcpy(block.data() + 4, module_tag.data(), module_tag.size());
    put_word(block, 8, format_word);
    put_word(block, 10, size);
    std::memcpy(block.data() + 12, language_code.data(), language_code.size());
    for (std::size_t r = 0; r < range_starts.size(); ++r) {
        std::size_t index = range_starts[r];
        put_word(block, range_table_offset + 4 * r, messages[index].id);
        put_word(block, range_table_offset + 4 * r + 2, slots_at + 2 * index);
    }
    std::size_t end_record = range_table_offset + 4 * range_starts.size();
    // One past the last id makes find_message stop here for the last message and reject higher
    // ids. At most this is 0x8000, which still fits the word.
    put_word(block, end_record, std::size_t{messages.back().id} + 1);
    put_word(block, end_record + 2, end_slot_offset);
    std::size_t entry = entries_at;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        put_word(block, slots_at + 2 * i, entry);
        const std::string& content = messages[i].content;
        block[entry] = static_cast<std::uint8_t>(content.size());
        std::memcpy(block.data() + entry + 1, content.data(), content.size());
        entry += content.size() + 2;
    }
    // Must come after every other header field is written. A sum of 0x3F0 has the low byte 240, so
    // 16 is stored; the outer mask turns 256 into 0 when the low byte is already 0.
    unsigned sum = 0;
    for (std::size_t i = 0; i < header_size - 1; ++i) sum += block[i];
    block[header_size - 1] = static_cast<std::uint8_t>((256 - (sum & 0xFF)) & 0xFF);
    return block;
}

}  // namespace catalogue
