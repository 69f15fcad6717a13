/*
 * Checks the DOS file layer against a real directory tree on the host: how drive letters and
 * case-blind names turn into host paths, how files are found, opened, read in pieces and replaced,
 * and what country settings the environment gives. The fixture builds a fresh tree for each test,
 * maps two drives into it and moves the working directory there. Tests put files in with host
 * paths, call the layer with DOS paths and compare the answers with host paths or with what is
 * then on disk. Environment, working directory and the layer's own state belong to the whole
 * process, so the fixture sets the first two before it resets the third. The last tests kill a
 * child process and limit file sizes to see what an interrupted rewrite leaves.
 */
#include "platform/dos/dos_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <vector>

#include "platform/dos/file_failures.h"
#include "platform/dos/host_path.h"
#include "tests/common/file_size_limit.h"

namespace fs = std::filesystem;

namespace {

// A private tree with drive D: at <tmp>/d and E: at <tmp>/e; the host
// working directory is <tmp>, which lies on C:.
class DosFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        // The process number and a random number together keep test programs that run at the same
        // time out of each other's trees.
        root_ = fs::temp_directory_path() /
                ("dosfs-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        fs::create_directories(root_ / "d");
        fs::create_directories(root_ / "e");
        // The expected paths are compared as text with resolved ones, so a link in the temporary
        // directory's own path must be gone from root_. The directories come first because
        // canonical fails on a path that does not exist.
        root_ = fs::canonical(root_);
        saved_cwd_ = fs::current_path();
        fs::current_path(root_);
        // Mappings from the caller's environment or an earlier test would break the checks that Q:
        // is unmapped and that C: is the host root.
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            ::unsetenv((std::string("VSDOS_DRIVE_") + letter).c_str());
        }
        ::setenv("VSDOS_DRIVE_D", (root_ / "d").c_str(), 1);
        ::setenv("VSDOS_DRIVE_E", (root_ / "e").c_str(), 1);
        // Comes last, so that the layer starts from the working directory and drives set above.
        platform::dos::reset_state();
    }
    void TearDown() override {
        // Leaves the tree before deleting it, since the test may have ended with its working
        // directory anywhere inside.
        fs::current_path(saved_cwd_);
        fs::remove_all(root_);
    }
    // Creates missing parents and overwrites a file that is there. The stream is a temporary,
    // closed at the end of its statement, so the content is on disk on return. The path must be
    // relative: joined to root_, an absolute one would replace it.
    void make_file(const fs::path& relative, std::string_view content = "x") {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << content;
    }
    // Only joins text, so it serves for paths that do not exist and for spellings that differ from
    // the disk's.
    std::string host(const fs::path& relative) const { return (root_ / relative).string(); }

    fs::path root_;
    fs::path saved_cwd_;
};

TEST_F(DosFiles, ResolvesEveryComponentIgnoringCase) {
    make_file("d/Games/Doom/DOOM.INI");
    // Three names that differ in case alone, which needs a host file system that tells case apart.
    // The request fOO.txt equals none of them, and FOO.TXT wins because 'O' (0x4F) sorts before
    // 'o' (0x6F) in the second letter.
    make_file("d/cases/FOO.TXT");
    make_file("d/cases/Foo.txt");
    make_file("d/cases/foo.txt");
    fs::create_directories(root_ / "d/Sub");
    struct Case {
        const char* dos_path;
        const char* expected;  // below the temporary root; nullptr = not found
    } cases[] = {
        {"D:\\GAMES\\DOOM\\doom.ini", "d/Games/Doom/DOOM.INI"},
        {"d:/games/doom/DOOM.INI", "d/Games/Doom/DOOM.INI"},
        {"D:\\Games\\\\Doom\\.\\..\\Doom\\Doom.Ini", "d/Games/Doom/DOOM.INI"},
        {"D:\\..\\..\\GAMES", "d/Games"},           // ".." stops at the drive's root
        {"D:\\cases\\foo.txt", "d/cases/foo.txt"},  // exact match wins
        {"D:\\cases\\Foo.txt", "d/cases/Foo.txt"},
        {"D:\\cases\\fOO.txt", "d/cases/FOO.TXT"},  // else first in byte order
        {"D:\\sub\\", "d/Sub"},
        {"D:\\games\\doom\\doom.ini\\", nullptr},  // a file is no directory
        {"D:\\games\\quake", nullptr},
        {"Q:\\games", nullptr},  // no mapping
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dos_path);
        auto resolved = platform::dos::resolve(c.dos_path);
        // A null expectation means that the path must be refused; the other rows are asserted to
        // have a value before it is dereferenced.
        if (c.expected == nullptr) {
            EXPECT_FALSE(resolved.has_value());
        } else {
            ASSERT_TRUE(resolved.has_value());
            EXPECT_EQ(*resolved, host(c.expected));
        }
    }
}

TEST_F(DosFiles, DriveCIsTheHostRootByDefault) {
    make_file("Data/File.Txt");
    // Only the part below root_ is in the wrong case. The loop then turns the slashes, giving a
    // full DOS path such as C:\tmp\...\DATA\FILE.TXT.
    std::string dos = "C:" + host("DATA/FILE.TXT");
    for (char& c : dos) {
        if (c == '/')
            c = '\\';
    }
    EXPECT_EQ(platform::dos::resolve(dos), host("Data/File.Txt"));
    // A host path with forward slashes and no drive letter works as well, as it starts at the root
    // of the current drive, here C:.
    EXPECT_EQ(platform::dos::resolve(host("data/file.txt")), host("Data/File.Txt"));
    EXPECT_EQ(platform::dos::resolve("data\\file.txt"), host("Data/File.Txt"));  // relative to cwd

    ::setenv("VSDOS_DRIVE_C", (root_ / "Data").c_str(), 1);
    // There is no reset_state in between: a changed mapping has to count from the next call on.
    EXPECT_EQ(platform::dos::resolve("C:\\file.txt"), host("Data/File.Txt"));
}

// Just the last component may be missing. The directories before it must exist and take their
// spelling from the disk, while a new name keeps the caller's: D:\DIR\New.INI becomes
// d/Dir/New.INI.
TEST_F(DosFiles, ResolveForCreateKeepsANewNameAndMatchesAnOldOne) {
    make_file("d/Dir/Old.Ini");
    EXPECT_EQ(platform::dos::resolve_for_create("D:\\DIR\\old.ini"), host("d/Dir/Old.Ini"));
    EXPECT_EQ(platform::dos::resolve_for_create("D:\\DIR\\New.INI"), host("d/Dir/New.INI"));
    EXPECT_FALSE(platform::dos::resolve_for_create("D:\\NODIR\\new.ini").has_value());
    // With the closing backslash the path names the directory itself and leaves no file name to
    // create.
    EXPECT_FALSE(platform::dos::resolve_for_create("D:\\DIR\\").has_value());
}

TEST_F(DosFiles, KeepsCurrentDriveAndADirectoryPerDrive) {
    fs::create_directories(root_ / "d/Games/Doom");
    fs::create_directories(root_ / "e/Tools");
    make_file("d/Games/Doom/doom.ini");
    // Drives count from 1 for A:, so 3 is C:, 4 is D:, 5 is E: and 17 is Q:. The working directory
    // root_ lies on C: because neither D: nor E: contains it.
    ASSERT_EQ(platform::dos::current_drive(), 3);

    // Changing the directory of another drive leaves the current drive alone.
    ASSERT_TRUE(platform::dos::change_directory("D:\\GAMES\\DOOM"));
    EXPECT_EQ(platform::dos::current_drive(), 3);
    EXPECT_EQ(fs::current_path(), root_);
    EXPECT_EQ(platform::dos::current_directory(4), "D:\\Games\\Doom");
    // No call has changed E:'s directory, so it is still the drive's root.
    EXPECT_EQ(platform::dos::current_directory(5), "E:\\");
    // Without a backslash after the colon the name is relative to D:'s own directory, even while
    // C: is current.
    EXPECT_EQ(platform::dos::resolve("D:DOOM.INI"), host("d/Games/Doom/doom.ini"));

    // Making D: current moves the host working directory to its directory.
    ASSERT_TRUE(platform::dos::set_current_drive(4));
    EXPECT_EQ(platform::dos::current_drive(), 4);
    EXPECT_EQ(fs::current_path(), root_ / "d/Games/Doom");
    EXPECT_EQ(platform::dos::current_directory(), "D:\\Games\\Doom");
    EXPECT_EQ(platform::dos::resolve("doom.ini"), host("d/Games/Doom/doom.ini"));
    // A leading backslash means the root of the current drive, not its current directory
    // D:\Games\Doom.
    EXPECT_EQ(platform::dos::resolve("\\games"), host("d/Games"));

    // On the current drive a change of directory moves the host working directory too, unlike the
    // change made on D: while C: was current.
    ASSERT_TRUE(platform::dos::change_directory(".."));
    EXPECT_EQ(platform::dos::current_directory(), "D:\\Games");
    EXPECT_EQ(fs::current_path(), root_ / "d/Games");

    // Back on C: the old directory is there again; D: keeps its own.
    ASSERT_TRUE(platform::dos::set_current_drive(3));
    EXPECT_EQ(fs::current_path(), root_);
    EXPECT_EQ(platform::dos::current_directory(4), "D:\\Games");

    // Refusals must leave the state alone; the check at the end still finds drive 3. Besides an
    // unmapped drive and a missing directory, an existing file is refused as a directory.
    EXPECT_FALSE(platform::dos::set_current_drive(17));  // Q: has no mapping
    EXPECT_FALSE(platform::dos::change_directory("Q:\\"));
    EXPECT_FALSE(platform::dos::change_directory("D:\\NOWHERE"));
    EXPECT_FALSE(platform::dos::change_directory("D:\\GAMES\\DOOM\\DOOM.INI"));
    EXPECT_FALSE(platform::dos::current_directory(17).has_value());
    EXPECT_EQ(platform::dos::current_drive(), 3);
}

TEST_F(DosFiles, StartsOnTheDriveThatHoldsTheWorkingDirectory) {
    fs::create_directories(root_ / "e/Tools");
    fs::current_path(root_ / "e/Tools");
    // The reset in SetUp saw root_ as the working directory, so a second one is needed to start
    // from e/Tools.
    platform::dos::reset_state();
    // The directory lies below C:, the host root, and below E: as well; the closer mapping wins,
    // giving 5.
    EXPECT_EQ(platform::dos::current_drive(), 5);
    EXPECT_EQ(platform::dos::current_directory(), "E:\\Tools");
    // The file does not exist: the DOS form comes from the path alone and needs only a drive that
    // contains it.
    EXPECT_EQ(platform::dos::dos_path_of(host("e/Tools/x.exe")), "E:\\Tools\\x.exe");
    std::string elsewhere = host("elsewhere");
    for (char& c : elsewhere) {
        if (c == '/')
            c = '\\';
    }
    // Neither D: nor E: contains this path, so it falls to C: with its full host path behind the
    // colon.
    EXPECT_EQ(platform::dos::dos_path_of(host("elsewhere")), "C:" + elsewhere);
}

TEST_F(DosFiles, FindsOrdinaryFilesWithDosWildcards) {
    // The five bytes are what the size check at the end of the test expects.
    make_file("d/vs/VSLAUNCH", "12345");
    make_file("d/vs/vslaunch.ENG");
    make_file("d/vs/VSLAUNCH.deu");
    make_file("d/vs/vslaunchx.eng");
    make_file("d/vs/.vslaunch.eng");
    make_file("d/vs/readme.txt");
    // Matches vslaunch.* and yet appears in no result, since directories are left out. The dot
    // file above is left out of * and *.eng in the same way.
    fs::create_directories(root_ / "d/vs/vslaunch.dir");
    struct Case {
        const char* pattern;
        std::vector<std::string> expected;
    } cases[] = {
        {"D:\\VS\\vslaunch.*", {"VSLAUNCH", "VSLAUNCH.deu", "vslaunch.ENG"}},
        {"D:\\VS\\*.eng", {"vslaunch.ENG", "vslaunchx.eng"}},
        {"D:\\VS\\vslaunch.???", {"VSLAUNCH.deu", "vslaunch.ENG"}},
        {"D:\\VS\\*", {"VSLAUNCH", "VSLAUNCH.deu", "readme.txt", "vslaunch.ENG", "vslaunchx.eng"}},
        {"D:\\VS\\*.*",
         {"VSLAUNCH", "VSLAUNCH.deu", "readme.txt", "vslaunch.ENG", "vslaunchx.eng"}},
        {"D:\\VS\\README.TXT", {"readme.txt"}},
        {"D:\\VS\\nothing.*", {}},
        {"D:\\NODIR\\*", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The names are compared in the order returned, so byte order is part of the check:
        // VSLAUNCH.deu comes before readme.txt because capitals sort first.
        std::vector<std::string> names;
        for (const auto& found : platform::dos::find_files(c.pattern)) {
            names.push_back(found.name);
        }
        EXPECT_EQ(names, c.expected);
    }
    // D:'s directory is set first and the drive made current second, so the bare name below is
    // looked up in D:\VS.
    ASSERT_TRUE(platform::dos::change_directory("D:\\VS"));
    ASSERT_TRUE(platform::dos::set_current_drive(4));
    auto found = platform::dos::find_files("VSLAUNCH");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].size_bytes, 5u);
}

// The real form of a path agrees with the standard library's: every link
// resolved (relative, absolute, chained, through ".."), a missing tail kept
// or refused, a loop refused.
TEST_F(DosFiles, RealPathsAgreeWithTheStandardLibrary) {
    using platform::dos::detail::MissingTail;
    using platform::dos::detail::real_path;
    make_file("d/a/b/file.txt");
    fs::create_symlink("a/b", root_ / "d/to_b");
    fs::create_symlink(root_ / "d/a", root_ / "d/to_a");
    // Starts from d/a: ../to_b leads to d/a/b, .. from there to d/a, and b back to d/a/b. Striking
    // out "to_b/.." as text would give d/b, which does not exist, so links must be followed before
    // ".." is applied.
    fs::create_symlink("../to_b/../b", root_ / "d/a/up");
    // Leads through to_a to d/a, so d/chain/../e means d/e. That is missing, as e lies beside d
    // and not in it.
    fs::create_symlink("to_a", root_ / "d/chain");
    // Two links that name each other have no real form, so both modes must refuse them.
    fs::create_symlink("loop2", root_ / "d/loop1");
    fs::create_symlink("loop1", root_ / "d/loop2");
    const std::vector<std::string> paths = {
        host("d"),
        host("d/a/b/file.txt"),
        host("d//a/./b/"),
        host("d/to_b"),
        host("d/to_b/file.txt"),
        host("d/to_b/.."),
        host("d/a/up/file.txt"),
        host("d/chain/b"),
        host("d/chain/../e"),
        host("d/missing"),
        host("d/to_b/missing/../x"),
        host("d/a/b/file.txt/x"),
        "d/to_b",
        "./d/../e/",
        "/",
        host("d/loop1"),
        host("d/loop1/x"),
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::error_code error;
        // The relative paths in the list are completed with the working directory, which is root_.
        fs::path weak = fs::weakly_canonical(fs::absolute(path), error);
        std::optional<std::string> expected;
        if (!error) {
            std::string text = weak.lexically_normal().string();
            // Closing slashes are cut from the library's answer before comparing; the size test
            // keeps "/" itself from becoming empty.
            while (text.size() > 1 && text.back() == '/') {
                text.pop_back();
            }
            expected = text;
        }
        EXPECT_EQ(real_path(path, MissingTail::kept), expected);
        // Reuses the error object, which a successful call clears, so a failure of the weak form
        // does not carry over.
        fs::path strict = fs::canonical(path, error);
        EXPECT_EQ(real_path(path, MissingTail::refused),
                  error ? std::nullopt : std::optional<std::string>(strict.string()));
    }
}

// A drive whose host directory is reached through a link lies at the
// link's target: a host path there has its DOS form, and the drive's files
// open.
TEST_F(DosFiles, ADriveThroughALinkResolvesToItsTarget) {
    // F: is set to e_link/Sub/.., which is e once the link is followed, so the file is
    // F:\Sub\Game.ini.
    make_file("e/Sub/Game.ini", "x");
    fs::create_symlink(root_ / "e", root_ / "e_link");
    ::setenv("VSDOS_DRIVE_F", (root_ / "e_link" / "Sub" / "..").c_str(), 1);
    platform::dos::reset_state();
    EXPECT_EQ(platform::dos::resolve("F:\\SUB\\GAME.INI"), host("e/Sub/Game.ini"));
    // E: and F: now both lie at e, and the path is given with E:.
    EXPECT_EQ(platform::dos::dos_path_of(host("e/Sub/Game.ini")), "E:\\Sub\\Game.ini");
    EXPECT_TRUE(platform::dos::File::open("F:\\sub\\game.ini", platform::dos::File::Mode::read));
}

// A piece holds at most max_chars characters and keeps its line feed. With 3, "abcdefg\nh" gives
// "abc", "def", "g\n" and "h"; the last piece needs no line feed.
TEST_F(DosFiles, LineReaderGivesFixedSizePieces) {
    struct Case {
        std::string content;
        std::size_t max_chars;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a\nbc\n", 79, {"a\n", "bc\n"}},
        {"abcdefg\nh", 3, {"abc", "def", "g\n", "h"}},
        {"abc\n", 3, {"abc", "\n"}},  // the line feed comes as a piece of its own
        {"", 79, {}},
        {std::string(100, 'x') + "\n", 79, {std::string(79, 'x'), std::string(21, 'x') + "\n"}},
        // A NUL ends the piece it is read into; the next piece starts after
        // the bytes that piece took.
        {std::string("ab\0cd\nef", 9), 79, {"ab", "ef"}},
        {std::string("\0\0\0\0x", 5), 2, {"", "", "x"}},
        {"a\r\n\r\n", 79, {"a\r\n", "\r\n"}},
    };
    const auto all_pieces = [](platform::dos::LineReader& reader) {
        std::vector<std::string> pieces;
        std::string piece;
        // The end is told by the result of next and not by an empty piece: five bytes, four NULs
        // and an x, read two at a time give "", "" and then "x".
        while (reader.next(piece)) {
            pieces.push_back(piece);
        }
        return pieces;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // Each case overwrites the same file. The name has no drive, so it is found in root_, the
        // working directory on C:.
        make_file("lines.txt", c.content);
        auto file = platform::dos::File::open("LINES.TXT", platform::dos::File::Mode::read);
        ASSERT_TRUE(file.has_value());
        platform::dos::LineReader from_file(*file, c.max_chars);
        EXPECT_EQ(all_pieces(from_file), c.pieces);
        // Reading from memory must cut the text exactly as reading from the file does. The view
        // points into the case table, which outlives the reader.
        platform::dos::LineReader from_contents(std::string_view(c.content), c.max_chars);
        EXPECT_EQ(all_pieces(from_contents), c.pieces);
    }
}

TEST_F(DosFiles, OpensFilesByDosPathAndMakesTemporaries) {
    make_file("d/Cfg.Ini", "old");
    {
        // Opening for writing matches the name without regard to case, so it empties Cfg.Ini and
        // does not create a second file CFG.INI beside it.
        auto file = platform::dos::File::open("D:\\CFG.INI", platform::dos::File::Mode::write);
        ASSERT_TRUE(file.has_value());
        EXPECT_TRUE(file->write_text("new text"));
        EXPECT_TRUE(file->close());
    }
    std::ifstream in(root_ / "d/Cfg.Ini");
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "new text");
    EXPECT_FALSE(fs::exists(root_ / "d/CFG.INI"));

    {
        auto file = platform::dos::File::open("d:\\cfg.ini", platform::dos::File::Mode::append);
        ASSERT_TRUE(file.has_value());
        // There is no close here: the file going out of scope must bring the text to disk, or the
        // read below would find 8 bytes and not 9.
        EXPECT_TRUE(file->write_text("!"));
    }
    auto file = platform::dos::File::open("D:\\Cfg.ini", platform::dos::File::Mode::read);
    ASSERT_TRUE(file.has_value());
    // Zero-filled, so the 9 bytes read end in a NUL and can be compared as a string.
    char buffer[16] = {};
    EXPECT_EQ(file->read(buffer, sizeof buffer), 9u);
    EXPECT_STREQ(buffer, "new text!");
    EXPECT_TRUE(file->seek(4));
    EXPECT_EQ(file->tell(), 4);

    EXPECT_FALSE(
        platform::dos::File::open("D:\\missing.ini", platform::dos::File::Mode::read).has_value());
    EXPECT_FALSE(platform::dos::File::open("D:\\", platform::dos::File::Mode::read).has_value());
    EXPECT_FALSE(platform::dos::File::open("Q:\\x", platform::dos::File::Mode::write).has_value());

    auto temporary = platform::dos::File::temporary();
    ASSERT_TRUE(temporary.has_value());
    EXPECT_TRUE(temporary->write_text("scratch"));
    // Writing leaves the position at the end, so without going back the read would get nothing.
    EXPECT_TRUE(temporary->rewind());
    char scratch[8] = {};
    EXPECT_EQ(temporary->read(scratch, 7), 7u);
    EXPECT_STREQ(scratch, "scratch");
}

TEST_F(DosFiles, CountryInfoFromLocaleAndOverrides) {
    // A null means that the variable is unset. Overrides may be decimal or hexadecimal: 0x352 is
    // 850. An override that is no number or does not fit 16 bits, such as 70000, gives 0 and does
    // not fall back to the locale's value. In 0x4B55 the low byte 0x55 is 'U' and the high byte
    // 0x4B is 'K'.
    struct Case {
        const char* lc_all;
        const char* lang;
        const char* country;
        const char* code_page;
        const char* keyboard;
        platform::dos::CountryInfo expected;
    } cases[] = {
        {nullptr, "en_US.UTF-8", nullptr, nullptr, nullptr, {1, 437, 0}},
        {nullptr, "en_GB.UTF-8", nullptr, nullptr, nullptr, {44, 850, 0x4B55}},  // "UK"
        {"de_DE@euro", "en_US", nullptr, nullptr, nullptr, {49, 850, 0x5247}},   // LC_ALL first
        {nullptr, "fr_FR", nullptr, nullptr, nullptr, {33, 850, 0x5246}},
        {nullptr, "C.UTF-8", nullptr, nullptr, nullptr, {1, 437, 0}},  // the US conventions
        {nullptr, "POSIX", nullptr, nullptr, nullptr, {1, 437, 0}},
        {nullptr, nullptr, nullptr, nullptr, nullptr, {1, 437, 0}},
        {nullptr, "xx_ZZ", nullptr, nullptr, nullptr, {0, 0, 0}},
        {nullptr, "en_US", "61", "0x352", "12345", {61, 850, 12345}},
        {nullptr, "en_US", "bogus", "70000", nullptr, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang ? c.lang : "-") + " " + (c.lc_all ? c.lc_all : "-"));
        // Unsets on null, so no value from an earlier row or from the caller's environment reaches
        // a later one.
        auto set = [](const char* name, const char* value) {
            value ? ::setenv(name, value, 1) : ::unsetenv(name);
        };
        set("LC_ALL", c.lc_all);
        set("LC_MESSAGES", nullptr);
        set("LANG", c.lang);
        set("VSDOS_COUNTRY", c.country);
        set("VSDOS_CODEPAGE", c.code_page);
        set("VSDOS_KEYBOARD", c.keyboard);
        auto info = platform::dos::country_info();
        EXPECT_EQ(info.country, c.expected.country);
        EXPECT_EQ(info.code_page, c.expected.code_page);
        EXPECT_EQ(info.keyboard, c.expected.keyboard);
    }
}

TEST_F(DosFiles, EnvironmentAndRunningProgram) {
    ::setenv("VSDOS_TEST_VALUE", "abc", 1);
    EXPECT_EQ(platform::dos::get_env("VSDOS_TEST_VALUE"), "abc");
    ::unsetenv("VSDOS_TEST_VALUE");
    EXPECT_FALSE(platform::dos::get_env("VSDOS_TEST_VALUE").has_value());

    std::string program = platform::dos::running_program_path();
    // With no mapping set for C:, the drive is the host root, so the program's path has to start
    // there.
    ASSERT_EQ(program.substr(0, 3), "C:\\");
    auto resolved = platform::dos::resolve(program);
    ASSERT_TRUE(resolved.has_value());
    // Both sides are canonical because /proc/self/exe is itself a link to the running program.
    EXPECT_EQ(fs::canonical(*resolved), fs::canonical("/proc/self/exe"));
}

// Reads bytes unchanged, so "\r\n" can be checked. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string read_host(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lists dot files too, so a leftover new version shows. The iterator's order is unspecified, hence
// the sort; it is by bytes, with capitals before small letters.
std::vector<std::string> names_in(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DosFiles, ReplacesFilesWholeKeepingTheirPermissions) {
    make_file("d/CFG/Settings.ini", "old contents\r\n");
    // A mode that a newly created file would hardly get by default, so the check below can tell
    // kept permissions from fresh ones.
    fs::permissions(host("d/CFG/Settings.ini"), fs::perms(0640));
    ASSERT_TRUE(platform::dos::replace_file("D:\\cfg\\settings.INI", "new\r\n"));
    EXPECT_EQ(read_host(host("d/CFG/Settings.ini")), "new\r\n");
    EXPECT_EQ(fs::status(host("d/CFG/Settings.ini")).permissions(), fs::perms(0640));
    // One name left shows that the spelling on disk was kept and that no helper file remains.
    EXPECT_EQ(names_in(host("d/CFG")), std::vector<std::string>{"Settings.ini"});

    // A new file is created; a link keeps pointing at the file it names.
    ASSERT_TRUE(platform::dos::replace_file("D:\\CFG\\fresh.ini", "one"));
    EXPECT_EQ(read_host(host("d/CFG/fresh.ini")), "one");
    fs::create_symlink(host("d/CFG/fresh.ini"), host("d/CFG/link.ini"));
    // The new content goes to fresh.ini, the link's target; putting a file in the link's place
    // would leave fresh.ini at "one".
    ASSERT_TRUE(platform::dos::replace_file("D:\\CFG\\link.ini", "two"));
    EXPECT_TRUE(fs::is_symlink(host("d/CFG/link.ini")));
    EXPECT_EQ(read_host(host("d/CFG/fresh.ini")), "two");

    EXPECT_FALSE(platform::dos::replace_file("D:\\NOWHERE\\x.ini", "x"));
    EXPECT_FALSE(platform::dos::replace_file("D:\\CFG", "x"));  // a directory
}

// A file that cannot be opened or replaced is named by what the call that
// failed found: the resolver's refusal, the open's errno, the file opened.
TEST_F(DosFiles, AFileThatCannotBeOpenedOrReplacedSaysWhy) {
    namespace dos = platform::dos;
    make_file("d/CFG/FILE");
    make_file("d/CFG/old.ini");
    // No process has the other end open, so a plain blocking open for reading would wait forever;
    // the calls below must come back with a reason.
    ASSERT_EQ(::mkfifo(host("d/CFG/fifo").c_str(), 0600), 0);
    enum class Call { replace, read, read_write };
    const struct {
        Call call;
        const char* dos_path;
        const char* reason;
    } cases[] = {
        {Call::replace, "D:\\NOWHERE\\x.ini", "the directory D:\\NOWHERE is not there"},
        {Call::replace, "D:\\NOPE\\", "the directory D:\\NOPE is not there"},
        {Call::replace, "D:\\CFG\\FILE\\x.ini", "the directory D:\\CFG\\FILE is not there"},
        {Call::replace, "D:\\CFG", "it is a directory"},
        {Call::replace, "D:\\CFG\\", "it is a directory"},
        {Call::replace, "D:\\CFG\\fifo", "it cannot be read"},
        {Call::read, "D:\\CFG", "it is a directory"},
        {Call::read, "D:\\CFG\\gone.ini", "it cannot be read"},
        {Call::read_write, "D:\\CFG\\fifo", "it cannot be read"},
        {Call::read_write, "D:\\CFG\\old.ini", "it is read-only"},
    };
    ::chmod(host("d/CFG/old.ini").c_str(), 0444);
    const bool root = ::geteuid() == 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dos_path);
        // Compares the text, as comparing the two pointers would not be reliable.
        if (root && std::string_view(c.reason) == "it is read-only") {
            std::cout << "skipped " << c.dos_path << ": root writes whatever the mode\n";
            continue;
        }
        // Stays empty when the call succeeds, and then differs from the expected text, so an
        // unexpected success fails the row.
        std::optional<std::string> reason;
        if (c.call == Call::replace) {
            reason = dos::replace_file_or_reason(c.dos_path, "new");
        } else {
            dos::FileFault fault{};
            const auto mode =
                c.call == Call::read ? dos::File::Mode::read : dos::File::Mode::read_write;
            if (!dos::File::open(c.dos_path, mode, fault))
                reason = dos::fault_reason(fault, c.dos_path);
        }
        EXPECT_EQ(reason, c.reason);
    }
    // No refused call may leave a file behind or remove one.
    EXPECT_EQ(names_in(host("d/CFG")), (std::vector<std::string>{"FILE", "fifo", "old.ini"}));
}

TEST_F(DosFiles, AFailedReplacementLeavesTheOldFileAndNothingElse) {
    const std::string old_text(100, 'o');
    make_file("d/keep.ini", old_text);
    {
        // Abandoned before commit.
        auto replacement = platform::dos::FileReplacement::begin("D:\\KEEP.INI");
        ASSERT_TRUE(replacement.has_value());
        ASSERT_TRUE(replacement->file().write_text("half"));
        // The old file and the unfinished new version lie side by side until the replacement is
        // committed or dropped.
        EXPECT_EQ(names_in(host("d")).size(), 2u);
    }
    // Leaving the block without a commit destroys the replacement, which must remove its new
    // version and leave the old file untouched.
    EXPECT_EQ(read_host(host("d/keep.ini")), old_text);
    EXPECT_EQ(names_in(host("d")), std::vector<std::string>{"keep.ini"});

    {
        // The disk fills up while the new version is written.
        FileSizeLimit full_disk(64);
        // 5000 bytes do not fit under the limit of 64, so writing fails partway. The limit holds
        // for the whole process, so the block ends it before the checks.
        EXPECT_FALSE(platform::dos::replace_file("D:\\KEEP.INI", std::string(5000, 'n')));
    }
    EXPECT_EQ(read_host(host("d/keep.ini")), old_text);
    EXPECT_EQ(names_in(host("d")), std::vector<std::string>{"keep.ini"});
}

// A rewrite killed while it wrote leaves its new version beside the file.
// The next rewrite of that file removes what writers that have ended left
// there, and nothing else: not the files of live writers, not other names.
TEST_F(DosFiles, ARewriteRemovesWhatKilledRewritesOfTheFileLeftBehind) {
    make_file("d/doom.ini", "old");
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        auto replacement = platform::dos::FileReplacement::begin("D:\\DOOM.INI");
        // The flush gets "half" out of the stream's buffer. The kill after it runs no destructors,
        // so the new version stays behind as it would after a real crash.
        if (replacement && replacement->file().write_text("half"))
            std::fflush(replacement->file().stream());
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    // Until it is reaped, the ended child still holds its process number, and the names below need
    // one that belongs to no process.
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    // Tells the kill from the child's fallback exit with status 1.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(names_in(host("d")).size(), 2u);  // the file and the killed one's new version

    const std::string gone = std::to_string(killed);
    // The form of a leftover: a dot, the file's name, a dot, the writer's process number, a dash,
    // a number and .new. For process 4711 it is .doom.ini.4711-12345.new.
    const std::vector<std::string> removed = {".doom.ini." + gone + "-12345.new"};
    // Near misses of that form: a writer still alive, another name or case, a missing or
    // non-numeric part, and process numbers with a leading zero or a sign, equal to zero or too
    // large for the type.
    const std::vector<std::string> kept = {
        ".doom.ini." + std::to_string(::getpid()) + "-0.new",   // a live writer: this one
        ".doom.ini." + std::to_string(::getppid()) + "-0.new",  // and another
        ".doom2.ini." + gone + "-0.new",                        // another file's
        ".DOOM.INI." + gone + "-0.new",
        "doom.ini." + gone + "-0.new",
        ".doom.ini." + gone + "-0.new.bak",
        ".doom.ini." + gone + "-0.NEW",
        ".doom.ini." + gone + ".new",
        ".doom.ini." + gone + "-.new",
        ".doom.ini." + gone + "-x.new",
        ".doom.ini.0" + gone + "-0.new",
        ".doom.ini.-" + gone + "-0.new",
        ".doom.ini.0-0.new",
        ".doom.ini.99999999999999999999-0.new",
    };
    for (const auto& name : removed) make_file("d/" + name);
    for (const auto& name : kept) make_file("d/" + name);
    // The name fits the form and the writer has ended, but a directory must be left alone.
    fs::create_directories(root_ / "d" / (".doom.ini." + gone + "-8.new"));  // not a file

    ASSERT_TRUE(platform::dos::replace_file("D:\\DOOM.INI", "new"));
    EXPECT_EQ(read_host(host("d/doom.ini")), "new");
    // Missing from this list are the one in removed and the file the killed child really left, so
    // both must be gone.
    std::vector<std::string> expected = kept;
    expected.push_back("doom.ini");
    expected.push_back(".doom.ini." + gone + "-8.new");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(host("d")), expected);
}

}  // namespace
