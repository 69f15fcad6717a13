// Message catalogues: choosing a block for the requested language and
// looking messages up by number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program_end.h"

namespace catalogue {

// The LanguageID= code from "%CMOUSE%\mousedrv.ini", at most three
// characters; empty when there is none.
std::string read_language_id();
// The same code from the contents of a mousedrv.ini.
std::string language_id_from_text(std::string_view contents);

// Searches the program file and its language files for the block that fits
// `language` best; true when one was found and is now the catalogue.
// `program_path` is the running program's full path.
bool load_catalogue(std::string_view program_path, std::string_view language);

// The text of message `id`, never null: "ERROR... No message found!" from
// 0x8000 up, an empty text for a message the catalogue lacks.
const char* message_text(std::uint16_t id);

// Frees the catalogue that load_catalogue loaded (programs hold a
// LoadedCatalogue instead).
void free_catalogue();

// A catalogue text, or one filled from it, as standard output should get
// it: in the locale's character set where the console wants that, else the
// catalogue's own bytes (see platform::dos::console_text).
std::string console_text(std::string_view text);
// Message `id` so.
std::string console_text(std::uint16_t id);

// A catalogue text used as a format: each "%s" takes `value`, "%%" gives
// "%", and any other directive is printed as it stands, so a translated
// text can never make printf read arguments that are not there.
std::string fill_text(std::string_view format, std::string_view value);

// The program's catalogue, held by its flow: freed when the handle goes, and
// by an exit step when the program ends early while the handle holds it.
class LoadedCatalogue {
  public:
    LoadedCatalogue();
    LoadedCatalogue(LoadedCatalogue&& other) noexcept = default;
    LoadedCatalogue& operator=(LoadedCatalogue&&) = delete;
    LoadedCatalogue(const LoadedCatalogue&) = delete;
    LoadedCatalogue& operator=(const LoadedCatalogue&) = delete;
    ~LoadedCatalogue();

  private:
    platform::ExitStep free_at_end_;
};

// The start-up step of each catalogue-using program: reads the requested
// language and loads the catalogue of the program at `program_path`. On
// failure prints "ERROR: Language file not found, reinstall the software"
// (no line end) and gives nothing; the program then ends.
std::optional<LoadedCatalogue> start_catalogue(std::string_view program_path);

// The same lookup with the content's length byte.
struct MessageEntry {
    const char* text = "";
    std::uint8_t length = 0;
};
MessageEntry message_entry(std::uint16_t id);

// The files load_catalogue reads, in its order: the program file, the file
// with the language code as extension, then the other files of the
// program's base name.
std::vector<std::string> catalogue_candidates(std::string_view program_path,
                                              std::string_view language);

}  // namespace catalogue
