/*
 * Checks the small named-file store on a real folder and its in-memory twin. The disk tests work
 * in temporary folders and look at permission bits as well as contents, because folders the store
 * creates and files it writes must be readable by their owner alone. Names are plain file names
 * inside one home folder, and both versions refuse a name that leads out of it.
 */
#include "engine/services/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "temp_dir.hpp"

namespace {

// Keeps the permission bits only; st_mode also holds the file type, which would spoil the
// comparison with values such as 0600.
unsigned mode_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

TEST(DesktopFiles, MakesAPrivateHomeAndPrivateFiles) {
    testutil::TempDir dir;
    std::string home = dir.file("data/korvandel");
    eng::DesktopFiles files(home + "/");
    // The slash at the end is dropped, so paths built from the home do not get a double one.
    EXPECT_EQ(files.home(), home);
    EXPECT_EQ(mode_of(home), 0700u);
    // The parent did not exist either, and it has to be created just as private as the home
    // itself.
    EXPECT_EQ(mode_of(dir.file("data")), 0700u);

    ASSERT_TRUE(files.write("iap_data.json", "{\"korvandel_gold\":0}"));
    EXPECT_EQ(mode_of(files.path("iap_data.json")), 0600u);
    std::string back;
    ASSERT_TRUE(files.read("iap_data.json", &back));
    EXPECT_EQ(back, "{\"korvandel_gold\":0}");
    ASSERT_TRUE(files.write("iap_data.json", ""));  // replaced whole, even by nothing
    ASSERT_TRUE(files.read("iap_data.json", &back));
    EXPECT_EQ(back, "");
    EXPECT_TRUE(files.remove("iap_data.json"));
    EXPECT_FALSE(files.read("iap_data.json", &back));
    EXPECT_FALSE(files.remove("iap_data.json"));

    // The folder comes back if it vanished while the game ran.
    std::filesystem::remove_all(home);
    EXPECT_TRUE(files.write("k", "v"));
    EXPECT_EQ(mode_of(home), 0700u);
}

TEST(DesktopFiles, NamesCannotLeaveTheHomeFolder) {
    testutil::TempDir dir;
    eng::DesktopFiles files(dir.file("home"));
    for (const char* bad : {"", ".", "..", "../escape", "sub/file", "/etc/passwd", "a\\b", "line\nbreak"}) {
        EXPECT_FALSE(files.write(bad, "x")) << bad;
        EXPECT_FALSE(files.read(bad, nullptr)) << bad;
        EXPECT_FALSE(files.remove(bad)) << bad;
    }
    // "../escape" taken literally would have landed here, next to the home folder.
    EXPECT_FALSE(std::filesystem::exists(dir.file("escape")));
    EXPECT_TRUE(files.write("..hidden", "ok"));  // dots inside a plain name are fine
}

TEST(DesktopFiles, ChosenFolderKeepsItsMode) {
    testutil::TempDir dir;
    // Differs on purpose from the 0700 of created folders, so a change of mode would show.
    chmod(dir.path().c_str(), 0755);
    eng::DesktopFiles files(dir.path());
    EXPECT_EQ(mode_of(dir.path()), 0755u);
}

TEST(DesktopFiles, DefaultHome) {
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    const char* old_home = std::getenv("HOME");
    // Copied at once, because the setenv calls below may invalidate the pointers from getenv.
    std::string keep_xdg = old_xdg ? old_xdg : "", keep_home = old_home ? old_home : "";
    setenv("HOME", "/home/ann", 1);
    setenv("XDG_DATA_HOME", "/data/ann", 1);
    EXPECT_EQ(eng::default_home_dir("korvandel"), "/data/ann/korvandel");
    // A relative XDG_DATA_HOME counts as unset, so the path falls back to .local/share under HOME.
    setenv("XDG_DATA_HOME", "relative/not/allowed", 1);
    EXPECT_EQ(eng::default_home_dir("korvandel"), "/home/ann/.local/share/korvandel");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(eng::default_home_dir("korvandel"), "/home/ann/.local/share/korvandel");
    if (old_xdg) setenv("XDG_DATA_HOME", keep_xdg.c_str(), 1);
    if (old_home)
        setenv("HOME", keep_home.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST(MemoryFiles, BehavesLikeTheDesktop) {
    eng::MemoryFiles files;
    std::string out;
    EXPECT_FALSE(files.read("a", &out));
    EXPECT_TRUE(files.write("a", "1"));
    EXPECT_TRUE(files.read("a", &out));
    EXPECT_EQ(out, "1");
    EXPECT_FALSE(files.write("../a", "1"));
    EXPECT_TRUE(files.remove("a"));
    EXPECT_FALSE(files.remove("a"));
}

}  // namespace
