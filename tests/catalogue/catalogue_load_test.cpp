/*
 * Writes files to a temporary drive and checks what the catalogue code makes of them: the language
 * it reads from the mouse settings, the files it would search and their order, the block it
 * settles on and the texts it then returns. root_ is the root of drive D:, so a file written below
 * vs/ is found as D:\VS. A successful load_catalogue leaves its choice behind for message_text and
 * message_entry, so a test loads first and asks afterwards.
 */
#include "catalogue/catalogue.h"

#include "test_support.h"

namespace {

using namespace test_support;

class CatalogueLoad : public TempDrive {};

TEST_F(CatalogueLoad, ReadsTheRequestedLanguage) {
    // The two rows with x= differ by one character. With 77 sevens the first piece is 2 + 77 = 79
    // characters, so LanguageID starts the next piece and counts. With 78 eights the next piece
    // starts with the last 8, LanguageID is not in column 0 and the result is empty.
    struct Case {
        std::string content;
        // At most three characters of the value are kept, in the case they were written in: ENUS
        // gives ENU, and enu stays enu. A missing key and an empty value both give an empty
        // string.
        const char* expected;
    } cases[] = {
        {"LanguageID=DEU\n", "DEU"},
        {"[VorlanStriker]\nFoo=1\nLanguageID=enu\nLanguageID=FRA\n", "enu"},  // first line counts
        {"LanguageID=ENUS\n", "ENU"},
        {"LanguageID=EN\r\n", "EN"},
        {"LanguageID=\n", ""},
        {"LanguageID=DE", "DE"},  // no line end at the end of the file
        {" LanguageID=DEU\nlanguageid=FRA\nLanguageId=ITA\n", ""},  // column 0, exact case
        // A line longer than 79 characters comes in pieces; each counts as a line.
        {"x=" + std::string(77, '7') + "LanguageID=NLD\n", "NLD"},
        {"x=" + std::string(78, '8') + "LanguageID=NLD\n", ""},
        {"", ""},
    };
    ::setenv("CMOUSE", "D:\\MOUSE", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // The directory is written as Mouse while CMOUSE says MOUSE, so the lookup has to ignore
        // case.
        write_text("Mouse/MOUSEDRV.INI", c.content);
        EXPECT_EQ(catalogue::read_language_id(), c.expected);
    }
    ::setenv("CMOUSE", "D:\\NOWHERE", 1);
    EXPECT_EQ(catalogue::read_language_id(), "");
}

TEST_F(CatalogueLoad, WithoutCmouseReadsTheCurrentDrivesRoot) {
    write_text("mousedrv.ini", "LanguageID=SVE\n");
    // Drives count from A: as 1, so 4 is D:. On another drive the file written to root_ would not
    // be in the current root.
    ASSERT_EQ(platform::dos::current_drive(), 4);  // the working directory is D:'s root
    EXPECT_EQ(catalogue::read_language_id(), "SVE");
    ::setenv("CMOUSE", "", 1);
    // An empty CMOUSE is treated like one that is not set.
    EXPECT_EQ(catalogue::read_language_id(), "SVE");
}

TEST_F(CatalogueLoad, ListsCandidatesInSearchOrder) {
    // other.eng has another base name and .vslaunch.fra starts with a dot, so neither is expected
    // below. vslaunch.Exe and host.d/VSLAUNCH differ from the program's own name in case alone and
    // count as the same file.
    for (const char* name :
         {"vs/VSLAUNCH.EXE", "vs/VSLAUNCH.ENG", "vs/vslaunch.deu", "vs/VSLAUNCH.exe2",
          "vs/VSLAUNCH", "vs/vslaunch.Exe", "vs/other.eng", "vs/.vslaunch.fra", "host.d/vslaunch",
          "host.d/vslaunch.eng", "host.d/VSLAUNCH", "host.d/vslaunch.deu"}) {
        write_text(name, "");
    }
    // Its base name fits, but it is a directory and so no candidate.
    fs::create_directories(root_ / "vs/vslaunch.dir");
    struct Case {
        const char* program;
        const char* language;
        // The program comes first, then its name with the requested code as extension, then the
        // rest in byte order, capitals before small letters. The second name is built from the
        // code as given: deu yields VSLAUNCH.deu for the file vslaunch.deu, which is then not
        // listed again. A program that does not exist is not listed either.
        std::vector<std::string> expected;
    } cases[] = {
        {"D:\\VS\\VSLAUNCH.EXE",
         "ENG",
         {"D:\\VS\\VSLAUNCH.EXE", "D:\\VS\\VSLAUNCH.ENG", "D:\\VS\\VSLAUNCH",
          "D:\\VS\\VSLAUNCH.exe2", "D:\\VS\\vslaunch.deu"}},
        {"D:\\VS\\VSLAUNCH.EXE",
         "deu",
         {"D:\\VS\\VSLAUNCH.EXE", "D:\\VS\\VSLAUNCH.deu", "D:\\VS\\VSLAUNCH",
          "D:\\VS\\VSLAUNCH.ENG", "D:\\VS\\VSLAUNCH.exe2"}},
        // An empty code removes the extension; names without one are skipped later.
        {"D:\\VS\\VSLAUNCH.EXE",
         "",
         {"D:\\VS\\VSLAUNCH.EXE", "D:\\VS\\VSLAUNCH", "D:\\VS\\VSLAUNCH.ENG",
          "D:\\VS\\VSLAUNCH.exe2", "D:\\VS\\vslaunch.deu"}},
        // A program without extension: ".ENG" is appended; the '.' in the
        // directory's name starts no extension.
        {"D:\\host.d\\vslaunch",
         "ENG",
         {"D:\\host.d\\vslaunch", "D:\\host.d\\vslaunch.ENG", "D:\\host.d\\vslaunch.deu"}},
        {"D:\\host.d\\vslaunch",
         "",
         {"D:\\host.d\\vslaunch", "D:\\host.d\\vslaunch.deu", "D:\\host.d\\vslaunch.eng"}},
        {"D:\\VS\\MISSING.EXE", "ENG", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.language);
        EXPECT_EQ(catalogue::catalogue_candidates(c.program, c.language), c.expected);
    }
}

TEST_F(CatalogueLoad, ChoosesAcrossCandidateFiles) {
    const Bytes english = make_block("ENG", {});
    const Bytes cut_block(english.begin(), english.begin() + 40);
    // Bytes 2 and 3 of an MZ header give the bytes used in the last page and bytes 4 and 5 the
    // number of pages, here 16 and 1. Appended blocks therefore start at offset 16.
    const Bytes program = {'M', 'Z', 0x10, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // 16-byte image
    struct Case {
        const char* what;
        const char* language;
        std::vector<std::pair<const char*, Bytes>> files;  // below vs/
        const char* chosen;                                // message 100; nullptr: no catalogue
    } cases[] = {
        {"language file holds the only block",
         "ENG",
         {{"VSLAUNCH.EXE", program}, {"VSLAUNCH.ENG", make_block("ENG", {{100, "eng file"}})}},
         "eng file"},
        {"no exact match: the block by score after every candidate",
         "ENU",
         {{"VSLAUNCH.EXE", concat({program, make_block("ENG", {{100, "appended"}})})},
          {"VSLAUNCH.TXT", {'n', 'o', 'n', 'e'}},
          {"VSLAUNCH.ENU", {}}},
         "appended"},
        {"second appended block matches",
         "DEU",
         {{"VSLAUNCH.EXE", concat({program, make_block("ENU", {{100, "enu"}}),
                                   make_block("DEU", {{100, "deu"}}, words({49}))})}},
         "deu"},
        {"equal scores: the first read stays",
         "FRA",
         {{"VSLAUNCH.EXE", concat({program, make_block("ENU", {{100, "enu"}}),
                                   make_block("DEU", {{100, "deu"}}, words({49}))})}},
         "enu"},
        {"an exact match in the program file ends the search",
         "DEU",
         {{"VSLAUNCH.EXE", concat({program, make_block("DEU", {{100, "appended deu"}})})},
          {"vslaunch.deu", make_block("DEU", {{100, "file deu"}})}},
         "appended deu"},
        {"matching language file chosen over the appended English block",
         "DEU",
         {{"VSLAUNCH.EXE", concat({program, make_block("ENG", {{100, "appended"}})})},
          {"vslaunch.deu", make_block("DEU", {{100, "file deu"}})}},
         "file deu"},
        {"other files of the base name are searched",
         "SVE",
         {{"VSLAUNCH.EXE", program},
          {"VSLAUNCH.ABC", make_block("ENG", {{100, "abc"}})},
          {"VSLAUNCH.XYZ", make_block("SVE", {{100, "xyz"}})}},
         "xyz"},
        {"a bad header passes over the rest of that file only",
         "DEU",
         {{"VSLAUNCH.EXE",
           concat({program, Bytes(32, 0x24), make_block("DEU", {{100, "hidden"}})})},
          {"VSLAUNCH.ABC", make_block("ENG", {{100, "abc"}})}},
         "abc"},
        {"a cut block ends the search with the best so far",
         "DEU",
         {{"VSLAUNCH.EXE", concat({program, make_block("ENU", {{100, "enu"}}), cut_block})},
          {"VSLAUNCH.DEU", make_block("DEU", {{100, "never read"}})}},
         "enu"},
        {"no block anywhere", "ENG", {{"VSLAUNCH.EXE", program}, {"VSLAUNCH.ENG", {'x'}}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Files left from the row before would be candidates for this one too.
        fs::remove_all(root_ / "vs");
        for (const auto& [name, bytes] : c.files) {
            write(fs::path("vs") / name, bytes);
        }
        bool found = catalogue::load_catalogue("D:\\VS\\VSLAUNCH.EXE", c.language);
        EXPECT_EQ(found, c.chosen != nullptr);
        // Without a catalogue there is no text to compare, and EXPECT_STREQ would fail against the
        // null pointer.
        if (c.chosen != nullptr) {
            EXPECT_STREQ(catalogue::message_text(100), c.chosen);
        }
    }
}

TEST_F(CatalogueLoad, FixedTextsAndAbsentMessages) {
    write("vs/VSLAUNCH.ENG", make_block("ENG", {{100, "one hundred"}, {102, ""}}));
    ASSERT_TRUE(catalogue::load_catalogue("D:\\VS\\VSLAUNCH.EXE", "ENG"));
    EXPECT_STREQ(catalogue::message_text(100), "one hundred");
    // This text does not come from the block: the last check gets it even after free_catalogue.
    EXPECT_STREQ(catalogue::message_text(0x8000), "ERROR... No message found!");
    EXPECT_STREQ(catalogue::message_text(0xFFFF), "ERROR... No message found!");
    EXPECT_STREQ(catalogue::message_text(0), "");
    // 101 is absent and 102 is present but empty, yet both read as an empty string, so
    // message_text does not tell the two apart.
    EXPECT_STREQ(catalogue::message_text(101), "");
    EXPECT_STREQ(catalogue::message_text(102), "");
    // Entries 2 and 3 are not in the list passed to make_block above, so it adds them itself.
    EXPECT_EQ(catalogue::message_entry(3).length, 4);
    EXPECT_EQ(catalogue::message_entry(2).length, 6);
    catalogue::free_catalogue();
    EXPECT_STREQ(catalogue::message_text(0x8000), "ERROR... No message found!");
}

}  // namespace
