// Standard output and error as the printf family sees them: text streams
// on handles 1 and 2 whose line feeds become CR LF. Standard output is
// buffered and flushed at each line feed, standard error after each call.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "dos/runtime/format.h"
#include "dos/runtime/interrupts.h"
#include "dos/runtime/program.h"
#include "dos/runtime/runtime_internal.h"

namespace {

// Between calls `used` stays at most 128, the size of `buffer`, and counts bytes as they will go
// to DOS, so a line feed takes two.
struct Stream {
    std::uint16_t handle = 0;
    std::uint16_t used = 0;
    char buffer[128] = {};
};

}  // namespace

extern "C" {
// The braces hold only constants, so the streams are ready before static constructors print. The C
// linkage gives them the plain symbol names that the assembler block below refers to.
Stream vs_stream_in{0}, vs_stream_out{1}, vs_stream_err{2};
}

// stdin, stdout and stderr point at the streams from the start, before any
// static constructor runs, as constants the assembler fills in.
asm(".section .data.vs_standard_streams, \"aw\"\n"
    ".globl stdin, stdout, stderr\n"
    "stdin: .long vs_stream_in\n"
    "stdout: .long vs_stream_out\n"
    "stderr: .long vs_stream_err\n"
    ".text\n");

namespace {

// Only the two output streams are found; stdin or another pointer gives null, which the callers
// turn into -1, EOF or a count of 0.
Stream* stream_of(FILE* file) {
    if (file == stdout)
        return &vs_stream_out;
    if (file == stderr)
        return &vs_stream_err;
    return nullptr;
}

void flush(Stream& s) {
    std::uint16_t done = 0;
    // DOS may take fewer bytes than asked, so the loop goes on from `done`. An empty buffer makes
    // no DOS call.
    while (done < s.used) {
        const int written =
            vs::write_handle(s.handle, s.buffer + done, static_cast<std::uint16_t>(s.used - done));
        // Zero has to stop the loop as well as -1: `done` would not move and the loop would never
        // end.
        if (written <= 0)
            break;  // a full disk or a closed handle: the rest is dropped
        done = static_cast<std::uint16_t>(done + written);
    }
    // Emptied even after a failed write, since put_char relies on a flush making room.
    s.used = 0;
}

void put_char(Stream& s, char c) {
    // Room for two bytes is kept whatever the character, so CR and LF always fit together: at 126
    // used bytes the pair fills the buffer exactly, at 127 it is flushed first.
    if (s.used + 2u > sizeof s.buffer)
        flush(s);
    if (c == '\n')
        s.buffer[s.used++] = '\r';
    s.buffer[s.used++] = c;
}

void write(Stream& s, const char* text, std::size_t length) {
    bool line_end = false;
    for (std::size_t i = 0; i < length; ++i) {
        put_char(s, text[i]);
        line_end = line_end || text[i] == '\n';
    }
    // The check comes after the whole text, so "a\nb" sends the "b" along with the line; text
    // without a line feed waits in the buffer of standard output.
    if (line_end || &s == &vs_stream_err)
        flush(s);
}

class StreamSink final : public vs::FormatSink {
  public:
    explicit StreamSink(Stream& s) : stream_(s) {}
    void put(const char* text, std::size_t length) override { write(stream_, text, length); }

  private:
    Stream& stream_;
};

// Keeps the first size - 1 characters and counts them all.
class BufferSink final : public vs::FormatSink {
  public:
    BufferSink(char* buffer, std::size_t size) : buffer_(buffer), size_(size) {}
    void put(const char* text, std::size_t length) override {
        // `written_` counts past the end of the buffer too. With size 4, "abcdef" stores "abc" and
        // leaves `written_` at 6; with size 0 nothing is stored.
        for (std::size_t i = 0; i < length; ++i, ++written_)
            if (written_ + 1 < size_)
                buffer_[written_] = text[i];
    }
    // Puts the terminating zero after the text or, when the text was cut, in the last byte: index
    // 3 for "abcdef" in size 4. Size 0 leaves the buffer untouched.
    void finish() {
        if (size_ > 0)
            buffer_[written_ < size_ ? written_ : size_ - 1] = 0;
    }

  private:
    char* buffer_;
    std::size_t size_;
    std::size_t written_ = 0;
};

int print_to(Stream* s, const char* format, va_list args) {
    if (s == nullptr)
        return -1;
    StreamSink sink(*s);
    const int n = vs::format(sink, format, args);
    if (s == &vs_stream_err)
        flush(*s);
    return n;
}

}  // namespace

namespace vs {

// Any handle but 2 goes to standard output.
void write_standard(int handle, const char* text, std::size_t length) {
    write(handle == 2 ? vs_stream_err : vs_stream_out, text, length);
}

// finish_program() calls this after the exit functions, so what those print still gets out.
void flush_standard() {
    flush(vs_stream_out);
    flush(vs_stream_err);
}

}  // namespace vs

extern "C" {

int vfprintf(FILE* file, const char* format, va_list args) {
    return print_to(stream_of(file), format, args);
}

int vprintf(const char* format, va_list args) {
    return vfprintf(stdout, format, args);
}

int fprintf(FILE* file, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = vfprintf(file, format, args);
    va_end(args);
    return n;
}

int printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = vfprintf(stdout, format, args);
    va_end(args);
    return n;
}

int vsnprintf(char* buffer, std::size_t size, const char* format, va_list args) noexcept {
    BufferSink sink(buffer, size);
    const int n = vs::format(sink, format, args);
    sink.finish();
    return n;
}

int snprintf(char* buffer, std::size_t size, const char* format, ...) noexcept {
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

int vsprintf(char* buffer, const char* format, va_list args) noexcept {
    // Half the range of size_t stands in for "no limit": the caller must provide room for the
    // whole text and its zero.
    return vsnprintf(buffer, static_cast<std::size_t>(-1) / 2, format, args);
}

int sprintf(char* buffer, const char* format, ...) noexcept {
    va_list args;
    va_start(args, format);
    const int n = vsprintf(buffer, format, args);
    va_end(args);
    return n;
}

int fputs(const char* text, FILE* file) {
    Stream* s = stream_of(file);
    if (s == nullptr)
        return EOF;
    write(*s, text, std::strlen(text));
    return 0;
}

int puts(const char* text) {
    fputs(text, stdout);
    // This line feed triggers the flush that sends the text buffered by fputs.
    write(vs_stream_out, "\n", 1);
    return 0;
}

int fputc(int c, FILE* file) {
    Stream* s = stream_of(file);
    if (s == nullptr)
        return EOF;
    const char ch = static_cast<char>(c);
    write(*s, &ch, 1);
    // Going through unsigned char keeps the byte 0xFF (returned as 255) distinct from EOF.
    return static_cast<unsigned char>(ch);
}

int putc(int c, FILE* file) {
    return fputc(c, file);
}

int putchar(int c) {
    return fputc(c, stdout);
}

std::size_t fwrite(const void* data, std::size_t size, std::size_t count, FILE* file) {
    Stream* s = stream_of(file);
    if (s == nullptr || size == 0)
        return 0;
    // The data is treated as text here too: each byte 0x0A gains a CR, which the returned count
    // leaves out.
    write(*s, static_cast<const char*>(data), size * count);
    return count;
}

int fflush(FILE* file) {
    if (file == nullptr) {
        vs::flush_standard();
        return 0;
    }
    Stream* s = stream_of(file);
    if (s == nullptr)
        return EOF;
    flush(*s);
    return 0;
}

}  // extern "C"
