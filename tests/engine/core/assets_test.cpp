/*
 * Checks how Assets turns text manifests of sprites, sounds and fonts into entries that are looked
 * up by name or number. The tests on strings pin the line syntax and the wording of errors. The
 * ContentDir tests write manifests into a temporary folder and load them together, where file
 * order decides the sprite indexes and a sound name repeated in a second file is an error. The
 * last tests load the repository's own manifests and resolve asset paths.
 */
#include <filesystem>
#include <fstream>

#include "engine_fixture.hpp"

namespace enginetest {
namespace {

namespace fs = std::filesystem;

TEST(AssetsTest, SpriteLinesWithDefaultsAndOptions) {
    Assets a;
    std::string err;
    // The text mixes a comment, an empty line, a CRLF ending and leading spaces. The # in
    // colour=#FF8000 belongs to the value, while the one after the spaces starts a comment.
    ASSERT_TRUE(
        a.load_sprites("# comment\n\n"
                       "spr_a 4 64 32 32 16\r\n"
                       "  spr_b 1 10 10 0 0 box=1,2,3,4 file=ui/b.png colour=#FF8000  # trailing\n",
                       "x", &err))
        << err;
    const SpriteInfo* s = a.sprite_info(a.sprite("spr_a"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->frames, 4);
    EXPECT_EQ(s->width, 64);
    EXPECT_EQ(s->origin_y, 16);
    EXPECT_EQ(s->box.w, 64) << "the hit box defaults to the whole sprite";
    EXPECT_EQ(s->colour, c_gray);
    const SpriteInfo* b = a.sprite_info(a.sprite("spr_b"));
    EXPECT_EQ(b->box.x, 1);
    EXPECT_EQ(b->box.h, 4);
    EXPECT_EQ(b->file, "ui/b.png");
    EXPECT_EQ(b->colour, 0xFF8000u);
    EXPECT_EQ(a.sprite("missing"), -1);
}

TEST(AssetsTest, MalformedLinesAreClearErrorsNamingFileAndLine) {
    struct Case {
        const char* kind;
        const char* text;
        const char* why;
    };
    // Sprite files must lie under the assets folder, so both ../ and a leading slash are refused;
    // a font may be absolute, and only ../ fails there.
    const Case cases[] = {
        {"sprites", "spr 1 2 3 4", "expected NAME FRAMES"},
        {"sprites", "spr 0 8 8 0 0", "bad frame count"},
        {"sprites", "spr x 8 8 0 0", "bad frame count"},
        {"sprites", "spr 1 8 -8 0 0", "bad size"},
        {"sprites", "spr 1 8 8 0 zz", "bad origin"},
        {"sprites", "spr 1 8 8 0 0 box=1,2,3", "bad box"},
        {"sprites", "spr 1 8 8 0 0 colour=12", "bad colour"},
        {"sprites", "spr 1 8 8 0 0 file=../secret.png", "under assets/"},
        {"sprites", "spr 1 8 8 0 0 file=/etc/passwd", "under assets/"},
        {"sprites", "spr 1 8 8 0 0 speed=3", "unknown option"},
        {"sprites", "spr 1 8 8 0 0\nspr 2 8 8 0 0", "given twice"},
        {"sounds", "snd", "expected NAME NUMBER"},
        {"sounds", "snd x", "bad number"},
        {"sounds", "snd 1\nsnd2 1", "number 1 given twice"},
        {"sounds", "snd 1 loud", "unknown option"},
        {"fonts", "fnt /f.ttf", "expected NAME FILE SIZE"},
        {"fonts", "fnt /f.ttf 0", "bad size"},
        {"fonts", "fnt ../f.ttf 12", "absolute or under assets/"},
    };
    for (const auto& c : cases) {
        Assets a;
        std::string err, kind = c.kind;
        std::string text = std::string("# header\n") + c.text + "\n";
        bool ok = kind == "sprites"  ? a.load_sprites(text, "content/m.txt", &err)
                  : kind == "sounds" ? a.load_sounds(text, "content/m.txt", &err)
                                     : a.load_fonts(text, "content/m.txt", &err);
        EXPECT_FALSE(ok) << c.text;
        EXPECT_NE(err.find(c.why), std::string::npos) << c.text << " -> " << err;
        // rfind from position 0 can match only at the start, so the message has to open with the
        // file name.
        EXPECT_EQ(err.rfind("content/m.txt:", 0), 0u) << err;
    }
}

class ContentDir : public ::testing::Test {
  protected:
    // The process id and the test name keep tests that run at the same time in separate folders.
    fs::path dir =
        fs::temp_directory_path() / ("kv_assets_" + std::to_string(::getpid()) + "_" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // load reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
};

TEST_F(ContentDir, EveryManifestOfAKindIsReadInFileNameOrder) {
    write("sprites.txt", "spr_engine 1 8 8 0 0\n");
    write("sprites_core.txt", "spr_core 1 8 8 0 0\n");
    write("sprites_battle.txt", "spr_battle 1 8 8 0 0\n");
    write("sounds.txt", "snd_a 0\nsnd_b -\n");
    write("sounds_core.txt", "snd_c 3 music\n");
    write("fonts.txt", "fnt_default /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf 12\n");
    // This text would fail as a sprite line, so a successful load shows that the .bak file was
    // skipped.
    write("sprites.bak", "not a manifest\n");
    Assets a;
    std::string err;
    ASSERT_TRUE(a.load(dir.string(), &err)) << err;
    // The indexes follow sprites.txt, sprites_battle.txt, sprites_core.txt and not the order of
    // writing: '.' sorts before '_', and battle before core.
    EXPECT_EQ(a.sprite("spr_engine"), 0);
    EXPECT_EQ(a.sprite("spr_battle"), 1);
    EXPECT_EQ(a.sprite("spr_core"), 2);
    EXPECT_EQ(a.sound_by_number(3), a.sound("snd_c"));
    EXPECT_TRUE(a.sound_info(a.sound("snd_c"))->music);
    // snd_b gave - for its number, so it is found by name only; its place as the second sound does
    // not make it number 1.
    EXPECT_EQ(a.sound_by_number(1), -1);
    EXPECT_EQ(a.sound_info(a.sound("snd_b"))->number, -1);
    EXPECT_EQ(a.font_count(), 1);
}

TEST_F(ContentDir, MissingFolderManifestOrADuplicateAcrossFilesFails) {
    Assets a;
    std::string err;
    EXPECT_FALSE(a.load((dir / "nope").string(), &err));
    EXPECT_NE(err.find("missing"), std::string::npos) << err;

    write("sprites.txt", "spr 1 8 8 0 0\n");
    write("fonts.txt", "");
    err.clear();
    EXPECT_FALSE(Assets().load(dir.string(), &err));
    EXPECT_NE(err.find("sounds.txt: missing"), std::string::npos) << err;

    write("sounds.txt", "snd 0\n");
    // The numbers differ, so only the name clashes; the error gives the second file and the line
    // within it.
    write("sounds_core.txt", "snd 1\n");
    err.clear();
    EXPECT_FALSE(Assets().load(dir.string(), &err));
    EXPECT_NE(err.find("sounds_core.txt:1: sound 'snd' given twice"), std::string::npos) << err;
}

TEST(AssetsTest, TheRepositoryManifestsLoad) {
    Assets a;
    std::string err;
    ASSERT_TRUE(a.load(KV_CONTENT_DIR, &err)) << err;
    EXPECT_GE(a.sprite("spr_engine_box"), 0);
    EXPECT_GE(a.font("fnt_default"), 0);
}

TEST(AssetsTest, AssetPathsResolveUnderTheAssetsFolder) {
    Assets a;
    a.assets_dir = "/data/assets";
    EXPECT_EQ(a.asset_path("ui/b.png"), "/data/assets/ui/b.png");
    // An absolute path comes back unchanged, without the assets folder in front.
    EXPECT_EQ(a.asset_path("/usr/share/f.ttf"), "/usr/share/f.ttf");
}

}  // namespace
}  // namespace enginetest
