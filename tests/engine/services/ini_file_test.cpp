/*
 * Checks the settings file: sections of key=value lines that are read again on every access and
 * rewritten as a whole on every write. Most tests put raw bytes on disk, read them through IniFile
 * and then compare either the values or the exact bytes left after a write. Damage costs only the
 * keys it touches, which then read as the caller's default, except that a file over the size cap
 * is dropped entirely. A write must keep everything still readable, even what changed on disk
 * since the last access.
 */
#include "engine/services/ini_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/services/files.hpp"
#include "temp_dir.hpp"

namespace {

using eng::IniFile;

std::string slurp(const std::string& path) {
    std::string s;
    eng::read_whole_file(path, &s);
    return s;
}

// Binary mode keeps bytes such as CR and NUL as given. The stream is a temporary, so the file is
// closed when the statement ends and the next read sees all of it.
void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Built by appending: g++ 12 warns falsely on "literal" + std::to_string(i) in optimised builds.
std::string key(const char* prefix, std::size_t i) {
    std::string k = prefix;
    k += std::to_string(i);
    return k;
}

TEST(IniFile, MissingFileReadsDefaults) {
    testutil::TempDir dir;
    IniFile ini(dir.file("Korvandel.ini"));
    EXPECT_EQ(ini.read_text("Save", "PlayerId", ""), "");
    EXPECT_EQ(ini.read_text("Save", "Email", "NA"), "NA");
    EXPECT_EQ(ini.read_number("Save", "Sound", 0.2), 0.2);
    EXPECT_FALSE(ini.key_exists("Save", "Sound"));
    EXPECT_FALSE(std::filesystem::exists(ini.path()));  // reading makes no file
}

TEST(IniFile, RoundTripsTextsAndNumbersExactly) {
    testutil::TempDir dir;
    IniFile ini(dir.file("Korvandel.ini"));
    // Each text would break a plain key=value line in some way: line ends, quotes, outer blanks,
    // or a look like a header or comment. The one with a NUL is given its length, 8, because a
    // string made from the bare literal would stop after "nul".
    const std::string texts[] = {"",
                                 "7482KV20240101123000",
                                 "NA",
                                 "ann@mail.example",
                                 "a=b",
                                 "[Save]",
                                 "  padded  ",
                                 "quote \" and \\ back",
                                 "line\nbreak\r\n",
                                 "tab\there",
                                 std::string("nul\0byte", 8),
                                 "caf\xC3\xA9",
                                 "; not a comment",
                                 "#7"};
    // These are compared for exact equality, so enough digits must be written to get the same
    // double back, as for 1.0 / 3. The sign of -0.0 is not checked, since it compares equal to 0.
    const double numbers[] = {
        0, 0.2, 0.1, -3, 1, 26, 1e20, -1e-7, 1.0 / 3, 5400, 20240101, 2.5e-300, 123456789012345.0, -0.0};
    for (std::size_t i = 0; i < std::size(texts); ++i)
        ASSERT_TRUE(ini.write_text("Save", key("T", i), texts[i]));
    for (std::size_t i = 0; i < std::size(numbers); ++i)
        ASSERT_TRUE(ini.write_number("Save", key("N", i), numbers[i]));
    ASSERT_TRUE(ini.write_text("Other", "T0", "elsewhere"));

    IniFile again(ini.path());  // nothing is cached: a fresh reader sees the same
    // The defaults "?" and 99 are not among the written values, so a lost key cannot pass for a
    // correct one.
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(again.read_text("Save", key("T", i), "?"), texts[i]) << i;
    for (std::size_t i = 0; i < std::size(numbers); ++i)
        EXPECT_EQ(again.read_number("Save", key("N", i), 99), numbers[i]) << i;
    EXPECT_EQ(again.read_text("Other", "T0", ""), "elsewhere");
    EXPECT_EQ(again.read_text("Missing", "T0", "def"), "def");
    EXPECT_EQ(again.read_text("save", "T1", "def"), "def");  // names are exact

    // 0.2 is written as 0.2, not as a long binary expansion.
    EXPECT_NE(slurp(ini.path()).find("N1=\"0.2\""), std::string::npos);
}

TEST(IniFile, OverwritesInPlaceAndKeepsOtherLines) {
    testutil::TempDir dir;
    std::string path = dir.file("s.ini");
    put(path, "; kept comment\n[Save]\nPlayerId=12KV\nSound=0.2\n\n[Other]\nx=1\n");
    IniFile ini(path);
    // Three places to write to: Sound changes on its own line, Task is new and goes after the last
    // key of [Save], before the blank line, and [New] is appended at the end. Untouched lines keep
    // their form, so PlayerId stays unquoted.
    ASSERT_TRUE(ini.write_number("Save", "Sound", 0));
    ASSERT_TRUE(ini.write_text("Save", "Task", "3"));
    ASSERT_TRUE(ini.write_text("New", "k", "v"));
    EXPECT_EQ(
        slurp(path),
        "; kept comment\n[Save]\nPlayerId=12KV\nSound=\"0\"\nTask=\"3\"\n\n[Other]\nx=1\n\n[New]\nk=\"v\"\n");
    // Unquoted values written by hand read as they stand.
    EXPECT_EQ(ini.read_text("Save", "PlayerId", ""), "12KV");
    EXPECT_EQ(ini.read_number("Other", "x", 0), 1);
}

// Each refused name would read back as something else: '=' ends a key, ']' ends a header, a line
// break starts a new line, and blanks around a key are trimmed. NaN and infinity are refused
// because reading treats them as damage.
TEST(IniFile, WrongNamesAndValuesAreRefused) {
    testutil::TempDir dir;
    IniFile ini(dir.file("s.ini"));
    EXPECT_FALSE(ini.write_text("", "k", "v"));
    EXPECT_FALSE(ini.write_text("Save", "", "v"));
    EXPECT_FALSE(ini.write_text("Save", "a=b", "v"));
    EXPECT_FALSE(ini.write_text("Sa]ve", "k", "v"));
    EXPECT_FALSE(ini.write_text("Save", "k\n[Evil]", "v"));
    EXPECT_FALSE(ini.write_text("Save", " k", "v"));
    EXPECT_FALSE(ini.write_number("Save", "k", std::nan("")));
    EXPECT_FALSE(ini.write_number("Save", "k", INFINITY));
    EXPECT_FALSE(std::filesystem::exists(ini.path()));
}

TEST(IniFile, BrokenFilesReadAsDefaultsKeyByKey) {
    const std::string good = "[Save]\nPlayerId=\"12KV\"\nSound=\"0.2\"\nTask=\"4\"\n";
    // One damaged file and the values it must still give. In "zeros inside a line" only Sound is
    // lost and reads 0.5, while Task after it is still 4. Under a broken header, keys belong to no
    // section: the Task="4" after "[Sa\x01ve]" counts neither for [Save] nor for [Other], so Task
    // reads as 1.
    struct Case {
        const char* what;
        std::string bytes;
        std::string player;  // expected PlayerId ("" is the default)
        double sound;        // expected Sound (0.5 is the default here)
        double task;         // expected Task (1 is the default)
    } cases[] = {
        {"empty", "", "", 0.5, 1},
        {"zero-filled", std::string(4096, '\0'), "", 0.5, 1},
        {"zero-filled tail", good + std::string(512, '\0'), "12KV", 0.2, 4},
        {"zeros inside a line",
         "[Save]\nPlayerId=\"12KV\"\nSou" + std::string(8, '\0') + "nd=\"0.2\"\nTask=\"4\"\n", "12KV", 0.5,
         4},
        {"cut inside a quoted value", "[Save]\nPlayerId=\"12KV\"\nTask=\"4\"\nSound=\"0.", "12KV", 0.5, 4},
        {"cut inside a key", "[Save]\nPlayerId=\"12KV\"\nTask=\"4\"\nSou", "12KV", 0.5, 4},
        {"cut inside the header", "[Sa", "", 0.5, 1},
        {"binary junk line", "[Save]\n\x01\x02\xFF\xFE\nPlayerId=\"12KV\"\nSound=\"0.2\"\n", "12KV", 0.2, 1},
        {"line without =", "[Save]\ngarbage here\nPlayerId=\"12KV\"\nTask=\"4\"\n", "12KV", 0.5, 4},
        {"number that is not one", "[Save]\nSound=\"loud\"\nTask=\"4x\"\nPlayerId=\"12KV\"\n", "12KV", 0.5,
         1},
        {"NaN and infinity", "[Save]\nSound=nan\nTask=inf\n", "", 0.5, 1},
        {"bad escape", "[Save]\nPlayerId=\"12\\qKV\"\nTask=\"4\"\n", "", 0.5, 4},
        {"stray quote", "[Save]\nPlayerId=\"12\"KV\"\nTask=\"4\"\n", "", 0.5, 4},
        {"keys under a broken header", "[Other]\nTask=\"9\"\n[Sa\x01ve]\nTask=\"4\"\n", "", 0.5, 1},
        {"a broken header after the section", "[Save]\nTask=\"4\"\n[Oth\nX=\"1\"\n", "", 0.5, 4},
        {"CR LF lines", "[Save]\r\nPlayerId=\"12KV\"\r\nSound=\"0.2\"\r\n", "12KV", 0.2, 1},
        {"blanks around", "  [ Save ]  \n  PlayerId = \"12KV\"  \n", "12KV", 0.5, 1},
        {"first of a repeated key", "[Save]\nTask=\"4\"\nTask=\"5\"\n", "", 0.5, 4},
        {"no section", "PlayerId=\"12KV\"\n", "", 0.5, 1},
    };
    // A new folder for each case, because the write at the end changes the file. All three keys
    // are read before that write, while the damage is still on disk.
    for (auto& c : cases) {
        testutil::TempDir dir;
        std::string path = dir.file("Korvandel.ini");
        put(path, c.bytes);
        IniFile ini(path);
        EXPECT_EQ(ini.read_text("Save", "PlayerId", ""), c.player) << c.what;
        EXPECT_EQ(ini.read_number("Save", "Sound", 0.5), c.sound) << c.what;
        EXPECT_EQ(ini.read_number("Save", "Task", 1), c.task) << c.what;

        // The next write heals the file: broken lines go, good keys stay, the new key reads back.
        ASSERT_TRUE(ini.write_text("Save", "Email", "a@b.example")) << c.what;
        EXPECT_EQ(ini.read_text("Save", "Email", "NA"), "a@b.example") << c.what;
        EXPECT_EQ(ini.read_text("Save", "PlayerId", ""), c.player) << c.what;
        EXPECT_EQ(ini.read_number("Save", "Task", 1), c.task) << c.what;
        EXPECT_EQ(slurp(path).find('\0'), std::string::npos) << c.what;
    }
}

TEST(IniFile, WritesAreAtomicAndPrivate) {
    testutil::TempDir dir;
    std::string path = dir.file("Korvandel.ini");
    put(path, "[Save]\nPlayerId=\"1\"\n");
    // Starts readable for everyone, so the 0600 below proves that a write sets the mode itself and
    // does not carry the old one over.
    chmod(path.c_str(), 0644);
    IniFile ini(path);
    ASSERT_TRUE(ini.write_text("Save", "DeviceKey", "secret"));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Only the file itself is left: the temporary one was renamed over it.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) {
        ++entries;
        EXPECT_EQ(e.path().filename(), "Korvandel.ini");
    }
    EXPECT_EQ(entries, 1);

    // A write into a folder that cannot take it fails without touching anything.
    IniFile nowhere(dir.file("missing/sub/s.ini"));
    EXPECT_FALSE(nowhere.write_text("Save", "k", "v"));
    EXPECT_EQ(nowhere.read_text("Save", "k", "def"), "def");
}

TEST(IniFile, EveryAccessReadsTheFileAnew) {
    testutil::TempDir dir;
    std::string path = dir.file("s.ini");
    IniFile ini(path);
    ASSERT_TRUE(ini.write_text("Save", "Task", "2"));
    put(path, "[Save]\nTask=\"7\"\n");  // changed behind its back
    EXPECT_EQ(ini.read_number("Save", "Task", 0), 7);
    // This write must start from the file as it is now. Built on what the object wrote earlier, it
    // would put Task back to 2.
    ASSERT_TRUE(ini.write_text("Save", "Music", "0.1"));
    EXPECT_EQ(ini.read_number("Save", "Task", 0), 7);
}

// A settings file is a few hundred bytes; a huge one is junk that would be read on every access.
TEST(IniFile, AFileOverTheCapIsDamagedAsAWholeAndReplacedByTheNextWrite) {
    testutil::TempDir dir;
    IniFile ini(dir.file("Korvandel.ini"));
    const std::string head = "[Save]\nPlayerId=\"7KV20240101000000\"\nSound=\"0.5\"\n";
    // One size just under the cap, one a single byte over it, and 26 MiB. The 64 bytes of room let
    // the Email line be added to the first file without passing the cap.
    for (std::size_t size : {IniFile::kMostBytes - 64, IniFile::kMostBytes + 1, std::size_t(26) << 20}) {
        // The filler is one long comment line, and the 1 taken off makes room for its line end, so
        // the file has exactly the wanted size with valid keys at its head.
        std::string junk = head + std::string(size - head.size() - 1, ';') + "\n";
        put(ini.path(), junk);
        bool over = size > IniFile::kMostBytes;
        EXPECT_EQ(ini.read_text("Save", "PlayerId", ""), over ? "" : "7KV20240101000000") << size;
        EXPECT_EQ(ini.read_number("Save", "Sound", 0.2), over ? 0.2 : 0.5) << size;
        ASSERT_TRUE(ini.write_text("Save", "Email", "NA")) << size;
        if (over) {
            // Even the good keys at the head are gone: over the cap nothing is read, so the write
            // starts from an empty file.
            EXPECT_EQ(slurp(ini.path()), "[Save]\nEmail=\"NA\"\n") << size;
        } else {
            EXPECT_EQ(ini.read_text("Save", "PlayerId", ""), "7KV20240101000000");
        }
    }
}

TEST(IniFile, AWriteThatWouldPassTheCapIsRefusedAndTheFileKept) {
    testutil::TempDir dir;
    IniFile ini(dir.file("Korvandel.ini"));
    ASSERT_TRUE(ini.write_text("Save", "PlayerId", "7KV20240101000000"));
    const std::string before = slurp(ini.path());
    // The value alone is as long as the cap, so the header and the key around it push the result
    // over. The refusal has to come before the old file is replaced, which the byte comparison
    // below confirms.
    EXPECT_FALSE(ini.write_text("Save", "Reg", std::string(IniFile::kMostBytes, 'r')));
    EXPECT_EQ(slurp(ini.path()), before);
    EXPECT_EQ(ini.read_text("Save", "PlayerId", ""), "7KV20240101000000");
}

}  // namespace
