// Shared helpers of the catalogue tests: a private directory mapped as drive
// D:, and blocks built in memory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_block.h"
#include "platform/dos/dos_files.h"
#include "tests/common/temp_dir.h"

namespace test_support {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Each value is stored as two bytes, low byte first: 850 is 0x0352 and becomes 0x52, 0x03. An
// empty list gives an empty string.
inline std::string words(std::initializer_list<std::uint16_t> values) {
    std::string content;
    for (auto value : values) {
        content += static_cast<char>(value & 0xFF);
        content += static_cast<char>(value >> 8);
    }
    return content;
}

// A block with the English reserved lists unless others are given, plus
// `messages`.
inline Bytes make_block(std::string_view language, std::vector<catalogue::SourceMessage> messages,
                        std::string countries = words({1, 44, 61, 81}),
                        std::string keyboards = "0xFFFF",
                        std::string code_pages = words({37, 850})) {
    // The four reserved messages go in after the caller's own, under numbers 1 to 4. Callers must
    // leave these numbers free, since a block with a repeated number is refused.
    messages.push_back({1, countries});
    messages.push_back({2, keyboards});
    messages.push_back({3, code_pages});
    messages.push_back({4, std::string(language) + " language"});
    std::string error;
    auto block = catalogue::build_block("TEST", language, std::move(messages), error);
    EXPECT_TRUE(block.has_value()) << error;
    // EXPECT_TRUE records a failure but lets the function go on, so a failed build comes back as
    // an empty block instead of reading an optional that holds nothing.
    return block.value_or(Bytes{});
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// A file that can't be opened reads as no bytes, just like an empty one.
inline Bytes read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TempDrive : public ::testing::Test {
  protected:
    void SetUp() override {
        // Links are resolved here so that paths built from root_ can be compared with resolved
        // ones.
        root_ = fs::canonical(dir_.path());
        saved_cwd_ = fs::current_path();
        fs::current_path(root_);
        ::setenv("VSDOS_DRIVE_D", root_.c_str(), 1);
        for (const char* name : {"CMOUSE", "LC_ALL", "LC_MESSAGES", "LANG", "VSDOS_COUNTRY",
                                 "VSDOS_CODEPAGE", "VSDOS_KEYBOARD"}) {
            ::unsetenv(name);
        }
        // This comes after the mapping and the working directory are set, so the DOS layer starts
        // from them.
        platform::dos::reset_state();
        catalogue::free_catalogue();
    }
    void TearDown() override {
        catalogue::free_catalogue();
        // The process leaves the directory before dir_ is destroyed and removes it.
        fs::current_path(saved_cwd_);
    }
    void write(const fs::path& relative, const Bytes& bytes) {
        // Missing parent directories are made first, as opening a stream creates only the file.
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream out(root_ / relative, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    void write_text(const fs::path& relative, std::string_view text) {
        write(relative, Bytes(text.begin(), text.end()));
    }

    TempDir dir_;
    fs::path root_;
    fs::path saved_cwd_;
};

}  // namespace test_support
