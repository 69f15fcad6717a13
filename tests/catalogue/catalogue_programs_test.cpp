// Runs the built programs with their appended catalogues, the compiler, and an
// installed copy.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "catalogue/catalogue_block.h"
#include "test_support.h"

namespace {

using namespace test_support;

// Holds stdout and stderr merged into one string. The status stays -1 when the shell could not be
// started or did not exit normally.
struct Outcome {
    std::string output;
    int status = -1;
};

// Runs `command` in a clean environment plus `env` (NAME=value words), on a
// machine of its own in `cwd` (without a driver). The menu runs headless and
// is left with Esc at once.
Outcome run(const std::string& command, const std::string& env = "", const fs::path& cwd = ".") {
    // The temporary stream is destroyed at the end of this statement, so the key script is
    // complete before the command starts.
    std::ofstream(cwd / "leave-menu.txt") << "key Esc\n";
    // The shell changes to `cwd` first, so $PWD and relative paths in `command` refer to it. env
    // -i drops the caller's locale and VSDOS settings, which could otherwise change the chosen
    // language. `env` comes after the fixed settings and can override them; the shell splits it
    // into words, so a value with spaces or backslashes needs its own quotes. `cwd` must not
    // contain a single quote.
    std::string line = "cd '" + cwd.string() +
                       "' && env -i PATH=/usr/bin:/bin VSDOS_MACHINE=\"$PWD/machine\" "
                       "VSDOS_VIDEO=headless VSDOS_INPUT=\"$PWD/leave-menu.txt\" " +
                       env + " " + command + " 2>&1";
    Outcome result;
    std::FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    std::size_t got = 0;
    // Reads to the end before pclose, so that a program with more output than the pipe holds can
    // finish.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.output.append(buffer, got);
    }
    int status = ::pclose(pipe);
    // pclose returns a wait status, not an exit code; WEXITSTATUS has a meaning only after a
    // normal exit.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Keeps spaces and shell characters in a path literal; a single quote inside the path would end
// the quoting early.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

class CataloguePrograms : public TempDrive {};

// Message 1001 of the launcher's English block with its %s filled in.
const std::string vslaunch_banner = "Corvana Entertainment launch program, Version 2.3.\n";
// Without a driver the control panel refuses to start, in its catalogue's words.
const std::string padcp_no_driver = "Unable to run PADCP : \n";
// Differs from the 1 of a program that finds no block at all, so the two ways of stopping can be
// told apart.
constexpr int padcp_no_driver_status = 255;

TEST_F(CataloguePrograms, EachProgramFindsItsAppendedBlock) {
    struct Case {
        const char* program;
        const char* arguments;
        std::string expected_start;
        int status = 0;
    } cases[] = {
        {VSLAUNCH_PATH, "-h", vslaunch_banner},
        {VSLAUNCH_PATH, "/?", vslaunch_banner},
        {VSMENU_PATH, "", "Vorlan Striker Menu Program, Version 1.0.\n"},
        {PADCP_PATH, "", padcp_no_driver, padcp_no_driver_status},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // LanguageID=FRA matches no block: the English one is chosen by score.
        write_text("mousedrv.ini", "LanguageID=FRA\n");
        Outcome result =
            run(quoted(c.program) + " " + c.arguments, "CMOUSE=" + root_.string(), root_);
        EXPECT_EQ(result.status, c.status);
        // Compares the start alone, as a program may print more after it.
        EXPECT_EQ(result.output.substr(0, c.expected_start.size()), c.expected_start);
    }
    // No CMOUSE is passed here, so the usage text must appear without the settings directory being
    // named.
    Outcome usage = run(quoted(VSLAUNCH_PATH) + " -H", "", root_);
    // The usage is checked in two pieces, around the start and the end of the game list, so the
    // games between doom2 and sw can change without breaking this test.
    EXPECT_NE(usage.output.find("\n\n Launcher  <game> [<program>] [<parms>]\n\n"
                                " <game>    : \t\tdoom\n\t\t\tdoom2\n"),
              std::string::npos);
    EXPECT_NE(usage.output.find("\t\t\tsw\n\n <program> : The name of the EXE file if it's not "
                                "<game>.exe\n <parms>   : Additional parameters to be passed to "
                                "Game\n"),
              std::string::npos);
}

// With C: mapped to a directory that does not hold the programs, each one
// still reaches its own file through a drive of its own. (The menu writes
// its settings files into C:\, or it would end with 2.)
TEST_F(CataloguePrograms, ProgramsOutsideEveryDriveFindTheirBlock) {
    for (const char* program : {VSLAUNCH_PATH, VSMENU_PATH, PADCP_PATH}) {
        SCOPED_TRACE(program);
        Outcome result = run(quoted(program) + " -h",
                             "VSDOS_DRIVE_C=" + root_.string() + " 'CMOUSE=C:\\'", root_);
        // One side is made a std::string, since == on two const char* would compare addresses.
        EXPECT_EQ(result.status, program == std::string(PADCP_PATH) ? padcp_no_driver_status : 0);
        EXPECT_EQ(result.output.find("ERROR: Language file not found"), std::string::npos);
    }
}

// Reads the blocks straight from the program files, without running them, and compares header,
// range table and texts with fixed values. A change to an English catalogue source may therefore
// need a change here too.
TEST_F(CataloguePrograms, AppendedBlocksHoldTheEnglishContents) {
    struct Header {
        const char* program;
        const char* tag;
        const char* language;
        std::vector<std::uint16_t> first_ids;  // range records, end record last
        std::size_t appended_blocks;           // the English one first
    } headers[] = {
        {VSLAUNCH_PATH,
         "VSLA",
         "ENG",
         {1, 1001, 1011, 1021, 1031, 1041, 1051, 1061, 1070, 1074},
         2},
        {VSMENU_PATH, "VSME", "ENU", {1, 1001, 1006, 2001, 5001, 6001, 6003}, 1},
        {PADCP_PATH,
         "PADC",
         "ENU",
         {1, 100, 102, 1000, 2001, 2014, 3000, 3009, 4000, 5001, 5010, 5022, 5024},
         1},
    };
    for (const auto& h : headers) {
        SCOPED_TRACE(h.program);
        Bytes file = read_bytes(h.program);
        catalogue::MemorySource source(file);
        std::vector<Bytes> blocks;
        // Each block is copied, because the OwnedBlock ends with the callback while the checks
        // come later.
        catalogue::read_blocks(source, [&](catalogue::OwnedBlock block) {
            blocks.emplace_back(block.view().begin(), block.view().end());
            return false;
        });
        ASSERT_EQ(blocks.size(), h.appended_blocks);
        const Bytes& block = blocks[0];
        EXPECT_EQ(std::string(block.begin() + 4, block.begin() + 8), h.tag);
        EXPECT_EQ(block[8] | block[9] << 8, 0x1000);
        EXPECT_EQ(catalogue::block_language(block), h.language);
        // Bytes 15 to 30, between the language code and the checksum in byte 31, must be zero.
        EXPECT_TRUE(
            std::all_of(block.begin() + 15, block.begin() + 31, [](auto b) { return b == 0; }));
        std::vector<std::uint16_t> first_ids;
        // Walks the four-byte records from the end of the header. The number is stored before the
        // end test, so the end record's number is listed too: for vsmenu that is 6003, which is
        // itself no message, as the lookups below show.
        for (std::size_t at = 32;; at += 4) {
            first_ids.push_back(static_cast<std::uint16_t>(block[at] | block[at + 1] << 8));
            // The parentheses are needed, since == binds tighter than |.
            if ((block[at + 2] | block[at + 3] << 8) == 0xFFFF)
                break;
        }
        EXPECT_EQ(first_ids, h.first_ids);
        auto text = [&](std::uint16_t id) -> std::optional<std::string> {
            auto content = catalogue::find_message(block, id);
            if (!content)
                return std::nullopt;
            return std::string(content->begin(), content->end());
        };
        // The reserved messages hold countries, keyboards, code pages and the language's name. The
        // keyboard entry is plain text, which the chooser reads as words.
        EXPECT_EQ(text(1), words({1, 44, 61, 81}));
        EXPECT_EQ(text(2), "0xFFFF");
        EXPECT_EQ(text(3), words({37, 850}));
        EXPECT_EQ(text(4), "English");
    }

    struct Message {
        const char* program;
        std::uint16_t id;
        // std::nullopt means absent, which differs from empty: padcp holds 105 with no content but
        // does not hold 101. The numbers 1074, 6003 and 5024 belong to the end records, just past
        // the last range.
        std::optional<std::string> text;
    } messages[] = {
        {VSLAUNCH_PATH, 1001, "Corvana Entertainment launch program, Version %s."},
        {VSLAUNCH_PATH, 1032,
         "Your CMOUSE environment variable does not contain\nthe path to the file"},
        {VSLAUNCH_PATH, 1053,
         "You\ncan specify a vector with the -vector <decimal num>\nparameter."},
        {VSLAUNCH_PATH, 1061, "ERROR - Cannot launch %s.exe."},
        {VSLAUNCH_PATH, 1062,
         "The file is neither in the current directory, nor in the path specified in %s.ini."},
        {VSLAUNCH_PATH, 1070, " Launcher  <game> [<program>] [<parms>]"},
        {VSLAUNCH_PATH, 1071, " <game>    : "},
        {VSLAUNCH_PATH, 1073, " <parms>   : Additional parameters to be passed to Game"},
        {VSLAUNCH_PATH, 1074, std::nullopt},
        {VSLAUNCH_PATH, 1064, std::nullopt},
        {VSMENU_PATH, 1001, "%s Launch Configuration Menu"},
        {VSMENU_PATH, 1002, "Vorlan Striker Menu Program, Version %s."},
        {VSMENU_PATH, 1004, std::nullopt},
        {VSMENU_PATH, 6001, "\nCould not register driver"},
        {VSMENU_PATH, 6003, std::nullopt},
        {PADCP_PATH, 0, std::nullopt},
        {PADCP_PATH, 100, "1"},
        {PADCP_PATH, 101, std::nullopt},
        {PADCP_PATH, 105, ""},
        {PADCP_PATH, 1006, "Version %s."},
        {PADCP_PATH, 2008,
         "To change Spinner Sensitivity, use the left/right arrow keys, or click the left/right "
         "arrow controls. "},
        {PADCP_PATH, 2009,
         "To test settings, turn the spinner and observe the Spinner Test control.\n"},
        {PADCP_PATH, 5010, "Unable to run PADCP : "},
        {PADCP_PATH, 5013, "Unknown device (%d) connected."},
        {PADCP_PATH, 5024, std::nullopt},
    };
    for (const auto& m : messages) {
        SCOPED_TRACE(std::string(m.program) + " " + std::to_string(m.id));
        Bytes file = read_bytes(m.program);
        catalogue::MemorySource source(file);
        catalogue::read_blocks(source, [&](catalogue::OwnedBlock block) {
            auto content = catalogue::find_message(block.view(), m.id);
            // Presence is compared first and the text only if both sides have one, so a missing
            // message is reported without reading an empty optional.
            EXPECT_EQ(content.has_value(), m.text.has_value());
            if (content && m.text) {
                EXPECT_EQ(std::string(content->begin(), content->end()), *m.text);
            }
            return true;  // the English block only
        });
    }
}

// The first line each program prints, in English and in German (code page
// 850: \x81 is u-umlaut).
struct Banner {
    const char* program;
    const char* arguments;
    std::string english;
    std::string german;
    // The launcher's English block is coded ENG and the others ENU, so a request for English
    // depends on the program.
    const char* english_code;
    int status;
};
// padcp refuses at once without a driver, in the chosen language.
const Banner banners[] = {
    {VSLAUNCH_PATH, "-h", vslaunch_banner,
     "Startprogramm von Corvana Entertainment, Version 2.3.\n", "ENG", 0},
    {VSMENU_PATH, "", "Vorlan Striker Menu Program, Version 1.0.\n",
     "Vorlan Striker Men\x81programm, Version 1.0.\n", "ENU", 0},
    {PADCP_PATH, "", padcp_no_driver, "PADCP kann nicht laufen : \n", "ENU",
     padcp_no_driver_status},
};

// vslaunch carries its German block after the English one; vsmenu and padcp
// find theirs in the file beside them.
TEST_F(CataloguePrograms, GermanIsChosenWhenAskedForOrWhenTheLocaleSuitsIt) {
    // A LanguageID that matches a block decides; otherwise the country of the locale does. LC_ALL
    // goes before LANG: de_AT gives 43, which is in the German list 49, 43, 41, although LANG
    // alone would give 44. XYZ matches no block, so de_CH with 41 decides. In the last row the
    // request for English holds against a German locale.
    const struct Case {
        const char* settings;  // mousedrv.ini; "English": the English block's code
        const char* locale;
        bool german;
    } cases[] = {
        {"LanguageID=DEU\n", "LANG=en_US.UTF-8", true},
        {"", "LANG=de_DE.UTF-8", true},
        {"", "LC_ALL=de_AT.UTF-8 LANG=en_GB.UTF-8", true},
        {"", "LANG=en_GB.UTF-8", false},
        {"", "LANG=en_US.UTF-8", false},
        {"LanguageID=XYZ\n", "LANG=de_CH.UTF-8", true},
        {"English", "LANG=de_DE.UTF-8", false},
    };
    for (const Banner& b : banners) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(b.program) + " " + c.settings + c.locale);
            // Rewritten for each run, so a row with empty settings does not see the LanguageID of
            // the row before.
            write_text("mousedrv.ini", c.settings == std::string("English")
                                           ? std::string("LanguageID=") + b.english_code + "\n"
                                           : c.settings);
            Outcome result = run(quoted(b.program) + " " + b.arguments,
                                 "CMOUSE=" + root_.string() + " " + c.locale, root_);
            EXPECT_EQ(result.status, b.status);
            const std::string& expected = c.german ? b.german : b.english;
            EXPECT_EQ(result.output.substr(0, expected.size()), expected);
        }
    }
}

// Catalogue texts are code page 850 bytes; a UTF-8 locale (C.UTF-8 too)
// gets them in UTF-8, the C locale gets the bytes themselves.
TEST_F(CataloguePrograms, GermanTextsReachTheConsoleInItsCharacterSet) {
    // The a-umlaut is 0x84 in code page 850 and C3 A4 in UTF-8. The spelling utf8 counts as UTF-8,
    // an empty LC_ALL leaves the decision to LANG, and a filled one overrides it: POSIX gives the
    // raw byte even with LANG=de_DE.UTF-8.
    const struct Case {
        const char* locale;
        const char* selected;
    } cases[] = {
        {"LANG=de_DE.UTF-8", "Gew\xC3\xA4hltes Spiel: doom."},
        {"LANG=de_DE.utf8 LC_ALL=", "Gew\xC3\xA4hltes Spiel: doom."},
        {"LANG=C.UTF-8", "Gew\xC3\xA4hltes Spiel: doom."},
        {"LC_ALL=C.utf8 LANG=C", "Gew\xC3\xA4hltes Spiel: doom."},
        {"LANG=C", "Gew\x84hltes Spiel: doom."},
        {"LANG=C.ISO-8859-1", "Gew\x84hltes Spiel: doom."},
        {"LC_ALL=POSIX LANG=de_DE.UTF-8", "Gew\x84hltes Spiel: doom."},
    };
    // German is requested by name, so the locale changes the character set alone and not the
    // language.
    write_text("mousedrv.ini", "LanguageID=DEU\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const Outcome result = run(quoted(VSLAUNCH_PATH) + " doom",
                                   "CMOUSE=" + root_.string() + " " + c.locale, root_);
        EXPECT_NE(result.output.find(c.selected), std::string::npos) << result.output;
    }
}

// Every German text keeps the placeholders, line feeds and edge spaces of
// its English one, and the reserved lists name the German-speaking machines.
TEST_F(CataloguePrograms, GermanCataloguesMatchTheEnglishOnes) {
    // Returns copies, which stay valid after the file's bytes are gone.
    auto blocks_of = [](const fs::path& file) {
        Bytes bytes = read_bytes(file);
        catalogue::MemorySource source(bytes);
        std::vector<Bytes> blocks;
        catalogue::read_blocks(source, [&](catalogue::OwnedBlock block) {
            blocks.emplace_back(block.view().begin(), block.view().end());
            return false;
        });
        return blocks;
    };
    // Reduces a text to what must agree in both languages: "Version %s.\n" becomes "%sn", and "
    // <game>    : " becomes " lead trail". The marks keep their order, because placeholders are
    // filled in the order of the arguments.
    auto shape = [](const std::string& text) {
        std::string marks;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Takes the percent sign with the character after it and skips both, so "%%s" yields
            // "%%" and its s counts as plain text. A percent sign at the very end leaves no mark.
            if (text[i] == '%' && i + 1 < text.size())
                marks += text.substr(i, 2), ++i;
            else if (text[i] == '\n')
                marks += 'n';
        }
        const bool lead = !text.empty() && text.front() == ' ';
        const bool trail = !text.empty() && text.back() == ' ';
        return marks + (lead ? " lead" : "") + (trail ? " trail" : "");
    };
    for (const char* program : {VSLAUNCH_PATH, VSMENU_PATH, PADCP_PATH}) {
        SCOPED_TRACE(program);
        const std::vector<Bytes> appended = blocks_of(program);
        const std::vector<Bytes> beside = blocks_of(std::string(program) + ".DEU");
        ASSERT_FALSE(appended.empty());
        ASSERT_EQ(beside.size(), 1u);
        EXPECT_EQ(catalogue::block_language(beside[0]), "DEU");
        EXPECT_EQ(Bytes(appended[0].begin() + 4, appended[0].begin() + 8),
                  Bytes(beside[0].begin() + 4, beside[0].begin() + 8));  // module tag
        // The launcher has its German block twice, appended and beside it. Equal bytes mean that
        // the text does not depend on which copy is used.
        if (program == std::string(VSLAUNCH_PATH)) {
            ASSERT_EQ(appended.size(), 2u);
            EXPECT_EQ(appended[1], beside[0]);
        }
        const Bytes& english = appended[0];
        const Bytes& german = beside[0];
        auto text = [](const Bytes& block, std::uint16_t id) -> std::optional<std::string> {
            auto content = catalogue::find_message(block, id);
            if (!content)
                return std::nullopt;
            return std::string(content->begin(), content->end());
        };
        EXPECT_EQ(text(german, 1), words({49, 43, 41}));
        EXPECT_EQ(text(german, 2), "GR");
        EXPECT_EQ(text(german, 3), words({850, 437}));
        EXPECT_EQ(text(german, 4), "Deutsch");
        // Starts at 5 because the reserved messages differ by language. The bound lies just above
        // the highest number 0x7FFF and still fits 16 bits, so `id` does not wrap. Both blocks
        // must hold exactly the same numbers, or a message would be missing in one language.
        for (std::uint16_t id = 5; id < 0x8000; ++id) {
            auto en = text(english, id), de = text(german, id);
            ASSERT_EQ(en.has_value(), de.has_value()) << id;
            if (en) {
                EXPECT_EQ(shape(*de), shape(*en)) << id << ": " << *de;
            }
        }
    }
}

TEST_F(CataloguePrograms, WithoutABlockTheProgramsStop) {
    for (const char* program : {VSLAUNCH_PATH, VSMENU_PATH, PADCP_PATH}) {
        SCOPED_TRACE(program);
        // A copy cut back to its ELF image carries no catalogue.
        Bytes file = read_bytes(program);
        catalogue::MemorySource source(file);
        // The offset just behind the ELF image. ASSERT_LT below makes sure that something follows
        // it, since otherwise the cut would remove nothing.
        auto end = catalogue::elf_image_end(source);
        ASSERT_TRUE(end.has_value());
        ASSERT_LT(static_cast<std::size_t>(*end), file.size());
        file.resize(static_cast<std::size_t>(*end));
        // The copy gets a directory of its own, so no .DEU file beside it can take the place of
        // the removed block.
        write("bare/prog", file);
        fs::permissions(root_ / "bare/prog", fs::perms::owner_all);
        Outcome result = run(quoted(root_ / "bare/prog") + " -h", "", root_);
        EXPECT_EQ(result.status, 1);
        // The whole output must match, with no line feed after the message.
        EXPECT_EQ(result.output, "ERROR: Language file not found, reinstall the software");
    }
}

TEST_F(CataloguePrograms, MatchingLanguageFileIsChosenOverTheAppendedBlock) {
    // The module tag is that of the menu's own block. Message 1003 uses the escapes for quote and
    // tab, which must come out as the characters themselves in the run below.
    write_text("deu.txt",
               "module VSME\nlanguage DEU\n1 words 49 43\n2 words\n3 words 850\n4 \"Deutsch\"\n"
               "1002 \"Menue, Version %s.\"\n1003 \"Hinweis \\\"zitiert\\\"\\tTab\"\n");
    fs::create_directories(root_ / "vs");
    fs::copy_file(VSMENU_PATH, root_ / "vs/vsmenu");
    // The output name is the program's name plus .DEU, in the directory of the copy. The built
    // vsmenu.DEU was not copied along, so this is the one German file there.
    Outcome compiled = run(quoted(CATCOMP_PATH) + " -o vs/vsmenu.DEU deu.txt", "", root_);
    ASSERT_EQ(compiled.status, 0) << compiled.output;

    // A key below a section heading and a code in lower case must both still be accepted.
    write_text("mousedrv.ini", "[Other]\nLanguageID=deu\n");
    Outcome german = run("vs/vsmenu", "CMOUSE=" + root_.string(), root_);
    EXPECT_EQ(german.status, 0);
    EXPECT_EQ(german.output, "Menue, Version 1.0.\nHinweis \"zitiert\"\tTab\n");

    write_text("mousedrv.ini", "LanguageID=ENU\n");
    Outcome english = run("vs/vsmenu", "CMOUSE=" + root_.string(), root_);
    // 41 characters are the banner without its line feed.
    EXPECT_EQ(english.output.substr(0, 41), "Vorlan Striker Menu Program, Version 1.0.");

    // With no request, the German file wins by country only when asked for.
    write_text("mousedrv.ini", "");
    // Country 49 is in the German file's list and 44 in the English block's, so here the score
    // alone decides.
    EXPECT_EQ(run("vs/vsmenu", "CMOUSE=" + root_.string() + " VSDOS_COUNTRY=49", root_)
                  .output.substr(0, 5),
              "Menue");
    EXPECT_EQ(run("vs/vsmenu", "CMOUSE=" + root_.string() + " VSDOS_COUNTRY=44", root_)
                  .output.substr(0, 6),
              "Vorlan");
}

TEST_F(CataloguePrograms, CompilerReportsFaultsAndAttachesOnce) {
    // Each source has a single fault, and the complaint is a part of the compiler's message. 70000
    // exceeds the 16-bit limit of 65535; 40000 fits 16 bits but exceeds the highest message number
    // 0x7FFF, which is 32767.
    struct Case {
        const char* source;
        const char* complaint;
    } cases[] = {
        {"module X\nlanguage ENU\n1 \"a\"\n1 \"b\"\n", "given twice"},
        {"module X\nlanguage ENU\n1 \"open\n", "missing closing quote"},
        {"module X\nlanguage ENU\n1 \"a\" tail\n", "after the closing quote"},
        {"module X\nlanguage ENU\n1 words 70000\n", "not a 16-bit number"},
        {"module X\nlanguage ENU\n40000 \"a\"\n", "message number"},
        {"module X\nlanguage ENU\n1 \"\\q\"\n", "unknown escape"},
        {"1 \"a\"\n", "'module'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        write_text("bad.txt", c.source);
        Outcome result = run(quoted(CATCOMP_PATH) + " -o out.bin bad.txt", "", root_);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.output.find(c.complaint), std::string::npos) << result.output;
    }
    // Attaching again replaces the blocks instead of adding to them.
    fs::copy_file(VSLAUNCH_PATH, root_ / "prog");
    write_text("one.txt", "module VSLA\nlanguage SVE\n1 words 46\n1001 \"Svensk %s.\"\n");
    // The first round replaces the blocks that came with the program, the second the one just
    // attached.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(run(quoted(CATCOMP_PATH) + " --attach prog one.txt", "", root_).status, 0);
    }
    Bytes file = read_bytes(root_ / "prog");
    catalogue::MemorySource source(file);
    std::vector<std::string> languages;
    catalogue::read_blocks(source, [&](catalogue::OwnedBlock block) {
        languages.push_back(catalogue::block_language(block.view()));
        return false;
    });
    // A single entry shows both that ENG and DEU are gone and that SVE is not doubled.
    EXPECT_EQ(languages, std::vector<std::string>{"SVE"});
    // The banner comes first; without a game name the launcher then lists the games.
    const std::string output = run("./prog", "", root_).output;
    // Cut at the first tab, which comes before the first game name, so the list itself is not
    // compared.
    EXPECT_EQ(output.substr(0, output.find('\t')), "Svensk 2.3.\n\n\n") << output;
}

TEST_F(CataloguePrograms, InstalledProgramsKeepTheirBlocks) {
    // Stripping or rewriting an executable can drop the bytes behind its ELF image, so the
    // installed copies are run as well as the built ones.
    Outcome install = run(quoted(CMAKE_COMMAND_PATH) + " --install " + quoted(BUILD_DIR) +
                              " --prefix " + quoted(root_ / "prefix"),
                          "", root_);
    ASSERT_EQ(install.status, 0) << install.output;
    struct Case {
        const char* program;
        std::string expected_start;
        int status = 0;
    } cases[] = {
        {"prefix/bin/vslaunch -h", "Corvana Entertainment launch program, Version 2.3.\n"},
        {"prefix/bin/vsmenu", "Vorlan Striker Menu Program, Version 1.0.\n"},
        {"prefix/bin/padcp", padcp_no_driver, padcp_no_driver_status},
    };
    // No mousedrv.ini has been written yet and run passes no locale, so English is expected
    // without being asked for.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // The menu writes its settings files there, or it would end with 2.
        Outcome result = run(c.program, "CMOUSE=" + root_.string(), root_);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.output.substr(0, c.expected_start.size()), c.expected_start);
    }
    // The German files lie beside the installed programs and are found there.
    write_text("mousedrv.ini", "LanguageID=DEU\n");
    for (const Banner& b : banners) {
        const std::string name = fs::path(b.program).filename().string();
        SCOPED_TRACE(name);
        // Compared before the run, so that a wrong file can be told from a wrong choice of
        // language.
        EXPECT_EQ(read_bytes(root_ / "prefix/bin" / (name + ".DEU")),
                  read_bytes(std::string(b.program) + ".DEU"));
        Outcome result =
            run("prefix/bin/" + name + " " + b.arguments, "CMOUSE=" + root_.string(), root_);
        EXPECT_EQ(result.status, b.status);
        EXPECT_EQ(result.output.substr(0, b.german.size()), b.german);
    }
}

}  // namespace
