// catcomp: compiles message catalogue sources into catalogue blocks.
//
//   catcomp -o <file> <source>...          writes the blocks to a language file
//   catcomp --attach <program> <source>... appends the blocks to a program,
//                                          replacing any blocks it carried
//
// The source format is described in catcomp_source.h.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "catalogue/catalogue_block.h"
#include "tools/catcomp_source.h"
#include "tools/tool_info.h"

namespace {

// Gives false whatever it is told, so a caller can report a fault and fail in a single return
// statement.
bool fail(const std::string& where, const std::string& what) {
    std::cerr << "catcomp: " << where << ": " << what << "\n";
    return false;
}

bool read_source(const std::string& path, catcomp::Source& source) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(path, "cannot open");
    const std::string contents((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // parse_source hands back an error only on a fault, so an empty optional is the good outcome
    // here.
    if (auto error = catcomp::parse_source(contents, source)) {
        return fail(error->line == 0 ? path : path + ":" + std::to_string(error->line),
                    error->what);
    }
    return true;
}

// Appends one block per source, in command-line order, and stops at the first source that fails.
// What `blocks` then holds is incomplete, so main must not write it after a false.
bool compile(const std::vector<std::string>& paths, std::vector<std::uint8_t>& blocks) {
    for (const auto& path : paths) {
        catcomp::Source source;
        if (!read_source(path, source))
            return false;
        std::string error;
        auto block = catalogue::build_block(source.module_tag, source.language,
                                            std::move(source.messages), error);
        if (!block)
            return fail(path, error);
        blocks.insert(blocks.end(), block->begin(), block->end());
    }
    return true;
}

bool read_file(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(path, "cannot open");
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last buffered bytes, so the stream is tested only afterwards. A failed
    // open or write also leaves the stream bad and ends in the same message.
    out.close();
    return out ? true : fail(path, "cannot write");
}

// The program's bytes up to the end of its load image, so that attaching
// twice leaves one set of blocks.
bool program_image(const std::string& path, std::vector<std::uint8_t>& image) {
    if (!read_file(path, image))
        return false;
    catalogue::MemorySource source(image);
    auto end = catalogue::elf_image_end(source);
    if (!end)
        return fail(path, "not an ELF program");
    // Compared in 64 bits before the narrowing cast. An end at or past the file's size leaves the
    // bytes as they are.
    if (static_cast<std::uint64_t>(*end) < image.size())
        image.resize(static_cast<std::size_t>(*end));
    return true;
}

constexpr const char* usage_text =
    "usage: catcomp -o <file> <source>...\n"
    "       catcomp --attach <program> <source>...\n";

int usage() {
    std::cerr << usage_text;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string help =
        std::string("catcomp: compiles message catalogue sources into catalogue blocks.\n") +
        usage_text +
        "environment: none is read\n"
        "See catcomp(1).\n";
    if (auto status = tools::answer_help_or_version({argv, argv + argc}, "catcomp", help))
        return *status;
    std::vector<std::string> args(argv + 1, argv + argc);
    // Three arguments are the least: the mode, the file to write and one source.
    if (args.size() < 3 || (args[0] != "-o" && args[0] != "--attach"))
        return usage();
    std::vector<std::string> sources(args.begin() + 2, args.end());
    std::vector<std::uint8_t> blocks;
    // Every source is compiled before any file is opened for writing, because write_file truncates
    // its target. A bad source therefore leaves an existing language file or program untouched.
    if (!compile(sources, blocks))
        return 1;
    if (args[0] == "-o")
        return write_file(args[1], blocks) ? 0 : 1;
    std::vector<std::uint8_t> program;
    // The program is held whole in memory before write_file truncates that same path.
    if (!program_image(args[1], program))
        return 1;
    program.insert(program.end(), blocks.begin(), blocks.end());
    return write_file(args[1], program) ? 0 : 1;
}
