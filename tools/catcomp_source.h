// The catalogue compiler's source format, one item a line; '#' starts a
// comment line:
//   module VSLA                 the program's four-character tag
//   language ENG                the language code, up to three letters
//   <number> "text"             a text message; \n \t \\ \" and \xHH escapes
//   <number> words <n> <n>...   a list of 16-bit words (the reserved lists)
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_block.h"

namespace catcomp {

struct Source {
    std::string module_tag;
    std::string language;
    std::vector<catalogue::SourceMessage> messages;
};

struct SourceError {
    int line = 0;  // 0: the source as a whole
    std::string what;
};

// Reads a source's contents into `source`; the first fault ends the reading.
std::optional<SourceError> parse_source(std::string_view contents, Source& source);

}  // namespace catcomp
