/*
 * Serves whole-file and piecewise reading by forwarding to dos::File. An open reader holds its
 * file in State, and position and fault state are kept by that file alone. The methods use state_
 * unchecked, so a moved-from reader may only be destroyed.
 */
#include "platform/dos/dos_files.h"
#include "platform/link/read_file.h"

namespace platform::files {

std::optional<std::string> read_file(std::string_view dos_path) {
    auto file = dos::File::open(dos_path, dos::File::Mode::read);
    if (!file)
        return std::nullopt;
    return file->read_all();
}

struct FileReader::State {
    dos::File file;
};

std::optional<FileReader> FileReader::open(std::string_view dos_path) {
    auto file = dos::File::open(dos_path, dos::File::Mode::read);
    if (!file)
        return std::nullopt;
    return FileReader(std::make_unique<State>(State{std::move(*file)}));
}

FileReader::FileReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
FileReader::FileReader(FileReader&& other) noexcept = default;
// Defaulted here, where State is complete, because unique_ptr needs the full type to delete it.
FileReader::~FileReader() = default;

std::size_t FileReader::read(void* buffer, std::size_t count) {
    return state_->file.read(buffer, count);
}

bool FileReader::read_failed() const {
    return state_->file.read_failed();
}

bool FileReader::seek(std::int64_t offset) {
    return state_->file.seek(offset);
}

std::int64_t FileReader::tell() const {
    return state_->file.tell();
}

}  // namespace platform::files
