// The printf family's formatter, writing to any sink.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace vs {

class FormatSink {
  public:
    virtual void put(const char* text, std::size_t length) = 0;

  protected:
    ~FormatSink() = default;
};

// Formats like printf: conversions d i u o x X c s %, flags - 0 + blank #,
// widths and precisions (also *), lengths hh h l ll z j t. Gives the number
// of characters written. Other conversions are written as they stand.
int format(FormatSink& sink, const char* text, va_list args);

}  // namespace vs
