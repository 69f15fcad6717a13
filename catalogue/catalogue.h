// Message catalogues: choosing a block for the requested language and
// looking messages up by number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace catalogue {

// The LanguageID= code from "%CMOUSE%\mousedrv.ini", at most three
// characters; empty when there is none.
std::string read_language_id();

// Searches the program file and its language files for the block that fits
// `language` best; true when one was found and is now the catalogue.
// `program_path` is the running program's full path.
bool load_catalogue(std::string_view program_path, std::string_view language);

// The text of message `id`, never null: "ERROR... No message found!" from
// 0x8000 up, an empty text for a message the catalogue lacks.
const char* message_text(std::uint16_t id);

void free_catalogue();

}  // namespace catalogue
