// What a File and a FileReplacement are on every target: a File's record
// (its stream and the name removed when it closes), moved and closed the
// same way whatever the stream is, and the calls that ignore the fault.
#include <utility>

#include "platform/dos/dos_file.h"

namespace platform::dos {

File::File(std::FILE* stream, std::string remove_on_close)
    : stream_(stream), remove_on_close_(std::move(remove_on_close)) {}

File::File(File&& other) noexcept
    : stream_(other.stream_), remove_on_close_(std::move(other.remove_on_close_)) {
    other.stream_ = nullptr;
    other.remove_on_close_.clear();
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        stream_ = other.stream_;
        remove_on_close_ = std::move(other.remove_on_close_);
        other.stream_ = nullptr;
        other.remove_on_close_.clear();
    }
    return *this;
}

File::~File() {
    close();
}

std::optional<File> File::open(std::string_view dos_path, Mode mode) {
    FileFault ignored{};
    return open(dos_path, mode, ignored);
}

std::optional<FileReplacement> FileReplacement::begin(std::string_view dos_path) {
    FileFault ignored{};
    return begin(dos_path, ignored);
}

}  // namespace platform::dos
