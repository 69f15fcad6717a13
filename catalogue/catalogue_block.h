// The catalogue block format: reading blocks from a file, judging them for a
// language, looking messages up, and building blocks (for the build tool).
//
// A block is a 32-byte header ("$Lg$", module tag, format word, block size,
// language code, checksum), a range table of (first_id, slot_offset) records
// ending with slot_offset 0xFFFF, four unused bytes, one 16-bit slot per
// message and the entries (length byte, content, NUL). All offsets count from
// the block's first byte; all numbers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_files.h"
#include "platform/link/read_file.h"

namespace catalogue {

constexpr std::size_t header_size = 32;
constexpr std::uint16_t first_error_id = 0x8000;
constexpr std::uint16_t countries_id = 1;
constexpr std::uint16_t keyboards_id = 2;
constexpr std::uint16_t code_pages_id = 3;
constexpr std::uint16_t language_name_id = 4;

// A block read into memory. One guard NUL follows the block's bytes, so that
// every text inside it ends within the buffer even when the block is damaged.
struct OwnedBlock {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size_bytes = 0;
    std::span<const std::uint8_t> view() const { return {bytes.get(), size_bytes}; }
};

// Where blocks are read from: a candidate file, or memory in tests.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::size_t read(void* buffer, std::size_t count) = 0;
    virtual bool seek(std::int64_t offset) = 0;  // from the start
    virtual std::int64_t tell() const = 0;
};

class FileSource : public ByteSource {
  public:
    explicit FileSource(platform::files::FileReader& file) : file_(file) {}
    std::size_t read(void* buffer, std::size_t count) override { return file_.read(buffer, count); }
    bool seek(std::int64_t offset) override { return file_.seek(offset); }
    std::int64_t tell() const override { return file_.tell(); }

  private:
    platform::files::FileReader& file_;
};

class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t read(void* buffer, std::size_t count) override;
    bool seek(std::int64_t offset) override;
    std::int64_t tell() const override { return position_; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::int64_t position_ = 0;
};

// True when the 32 bytes start with "$Lg$" and add up to 0 modulo 256.
bool header_valid(std::span<const std::uint8_t> header);
// True when the range table, up to and including its end record, lies
// inside the block.
bool range_table_fits(std::span<const std::uint8_t> block);
// The block's language code: up to four bytes, ending at the first NUL.
std::string block_language(std::span<const std::uint8_t> block);

// The content of message `id` (its length byte gives the size), or nullopt
// when the block lacks it, when id is 0x8000 or more, or when the range
// table, slot or entry points outside the block.
std::optional<std::span<const std::uint8_t>> find_message(std::span<const std::uint8_t> block,
                                                          std::uint16_t id);

// 32 for the country (16 for a 0 entry), 4 for the keyboard word, 4 for the
// code page, from the reserved lists 1 to 3.
int score_block(std::span<const std::uint8_t> block, const platform::dos::CountryInfo& machine);

// End of the ELF image that starts at the source's current position: the
// furthest byte that the ELF header, the program and section header tables,
// the file contents of every segment and of every section that occupies file
// space reach. Blocks appended to an ELF program start there, as they start
// after the load image of an MZ program. Nullopt when the source holds no
// little-endian ELF header there.
std::optional<std::int64_t> elf_image_end(ByteSource& source);

enum class ReadOutcome {
    file_done,    // no further block in this file; go on with the next candidate
    search_ends,  // a block body could not be read or allocated; stop searching
    chosen,       // the judge chose a block
};
// Reads the blocks of one candidate from its start, skipping an MZ or ELF
// load image before each, and hands each to `judge`, which returns true when
// it chose that block.
ReadOutcome read_blocks(ByteSource& source, const std::function<bool(OwnedBlock)>& judge);

// Keeps the best block while the candidates are read: an exact language
// match ends the search, otherwise the highest score wins and the first read
// stays among equals.
class BlockChooser {
  public:
    BlockChooser(std::string_view requested_language, platform::dos::CountryInfo machine);
    // True when this block matches the requested language exactly.
    bool offer(OwnedBlock block);
    std::optional<OwnedBlock> take();

  private:
    std::string requested_;
    platform::dos::CountryInfo machine_;
    std::optional<OwnedBlock> kept_;
    int kept_score_ = -1;
};

// One message of a block being built.
struct SourceMessage {
    std::uint16_t id = 0;
    std::string content;
};
// Builds a block; on a fault (id 0 or from 0x8000 up, a repeated id, content
// over 255 bytes, a block over 65535 bytes, a tag over 4 or a code over 3
// characters) gives nullopt and says why in `error`.
std::optional<std::vector<std::uint8_t>> build_block(std::string_view module_tag,
                                                     std::string_view language_code,
                                                     std::vector<SourceMessage> messages,
                                                     std::string& error);

}  // namespace catalogue
