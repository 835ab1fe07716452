// The game under bad data: a damaged settings file, a server that refuses every download, values out of
// range, and a lookup reply that names another host.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "account_world.hpp"
#include "core/account.hpp"
#include "core/game_state.hpp"
#include "core/obj_get_village_info.hpp"
#include "core/obj_waiting.hpp"
#include "core_world.hpp"
#include "engine/services/ini_file.hpp"
#include "engine/services/temp_dir.hpp"

namespace {

using namespace kv;
using kvtest::AccountWorld;
using kvtest::CoreWorld;

// Built from the draw of 815 that the tests set and the clock time CoreWorld starts with. Changing
// kScenarioStart changes this id as well.
constexpr const char* kNewGuest = "815KV20240307090502";

// An id is accepted up to 64 characters and only if its characters fit an id; anything else is
// treated as if no player were stored. The new id must reach both the state and the settings, or
// the next start would meet the bad value again.
TEST(BadData, AStoredPlayerIdThatIsNoIdIsReplacedByANewGuest) {
    const struct {
        const char* name;
        // A std::string and not a character pointer, because one case has a NUL in the middle.
        // That case passes its length of 6, since the text would otherwise end after "42KV" and
        // test something else.
        std::string stored;
        bool kept;
    } cases[] = {
        {"a guest id", "42KV20230101101010", true},
        {"64 id characters", std::string(64, 'a'), true},
        {"65 id characters", std::string(65, 'a'), false},
        {"100,000 characters", std::string(100000, '7'), false},
        {"invalid UTF-8", "42KV\xff\xfe", false},
        {"a path", "../../etc/passwd", false},
        {"a line break", "42KV2023\n0101", false},
        {"a NUL", std::string("42KV\0x", 6), false},
        {"a blank", "42KV 2023", false},
    };
    for (const auto& c : cases) {
        CoreWorld w;
        // Set before start(), which is when a rejected id is replaced.
        w.random.next = 815;
        w.settings.set("PlayerId", c.stored);
        w.start();
        w.run(1);
        const std::string expected = c.kept ? c.stored : kNewGuest;
        EXPECT_EQ(gs().PlayerId, expected) << c.name;
        EXPECT_EQ(w.settings.get("PlayerId"), expected) << c.name;
        // A new guest's default village goes to the server under the new id, as on a first start.
        ASSERT_EQ(w.http.count_to("sendVillage1Info.php"), c.kept ? 0 : 1) << c.name;
        if (!c.kept) {
            EXPECT_EQ(w.http.last_to("sendVillage1Info.php")->field("pid"), kNewGuest) << c.name;
        }
    }
}

TEST(BadData, AHugeSettingsFileStartsAsAFirstStartAndIsReplacedBySmallOne) {
    // The directory and the settings file are declared before the world, so they outlive the game
    // that is wired to them.
    testutil::TempDir dir;
    eng::IniFile ini(dir.file("Korvandel.ini"));
    {
        // The inner block closes the stream, so the whole file is on disk before the game reads
        // it.
        std::ofstream f(ini.path(), std::ios::binary);
        // The file begins with a well-formed id and experience, followed by 26 MiB of filler.
        // Expecting a new guest with experience 0 shows that the size rules out the whole file,
        // not just the filler.
        f << "[Save]\nPlayerId=\"42KV20230101101010\"\nExperience=\"30\"\n" << std::string(26 << 20, 'x');
    }
    CoreWorld w;
    w.wire(ini);
    w.random.next = 815;
    w.start();
    w.run(2);
    EXPECT_EQ(gs().PlayerId, kNewGuest);
    EXPECT_EQ(gs().experience, 0);
    EXPECT_EQ(ini.read_text("Save", "PlayerId", ""), kNewGuest);
    EXPECT_LT(std::filesystem::file_size(ini.path()), 1024u);
}

// A download object on a bare screen, as the main page makes it.
struct DownloadWorld : AccountWorld {
    DownloadWorld() : AccountWorld(false) {
        // An id that has had its download: a refusal that says it is taken cannot replace it.
        settings.set("PlayerIdPlayed", "1");
        start();
        run(1);
        // Creating the object already posts the first download, which is why tests can answer
        // latest() without running a frame first.
        game().create<obj_get_village_info>(0, 0);
    }
    const eng::FakeRequest* latest() { return http.last_to("getPlayerVillage.php"); }
    // Answers the latest download if it is still open, then runs a frame.
    void refuse_frame(const std::string& text = R"({"resp":"NOK"})") {
        const eng::FakeRequest* r = latest();
        // A request that has its answer is left alone, so a frame in which no new download was
        // posted simply passes. This lets the tests call the method in a loop without tracking
        // when the object asks.
        if (r && !r->answered) http.answer(r->handle, text);
        run(1);
    }
    // Counts each answered download whatever the reply said, so it equals the number of refusals
    // only as long as a test has sent nothing else.
    int refused() const {
        int n = 0;
        for (const eng::FakeRequest& r : http.requests())
            n += r.answered && r.url.find("getPlayerVillage.php") != std::string::npos;
        return n;
    }
};

// Refusals are first followed by new requests at once. The message appears at the limit, after
// which the object falls back to its slow repeat, so a server that keeps refusing is not flooded
// and the player is not told over and over.
TEST(BadData, ADownloadRefusedThirtyTimesInARowTellsThePlayerOnceAndThenAsksEvery210Frames) {
    for (const std::string refusal :
         {R"({"resp":"NOK"})", R"({"resp":"NOK","why":"taken"})", "IOException"}) {
        DownloadWorld w;
        while (w.refused() < obj_get_village_info::kMostRefusalsInARow - 1) w.refuse_frame(refusal);
        // One refusal short of the limit, a further frame gives a message that came too early the
        // chance to show.
        w.run(1);
        EXPECT_TRUE(w.messages().empty()) << refusal;
        w.refuse_frame(refusal);
        w.run(1);
        EXPECT_EQ(w.messages(), std::vector<std::string>{kNoConnectionText}) << refusal;
        EXPECT_TRUE(w.game().exists<obj_waiting>());

        // From now on only the 210-frame repeat asks, and the player is not told again.
        const int asked = w.http.count_to("getPlayerVillage.php");
        // Two repeat intervals are 420 frames, in which exactly two new downloads may go out even
        // though each is refused straight away.
        for (int i = 0; i < 2 * obj_get_village_info::kRepeatFrames; ++i) w.refuse_frame(refusal);
        EXPECT_EQ(w.http.count_to("getPlayerVillage.php") - asked, 2) << refusal;
        EXPECT_EQ(w.messages().size(), 1u) << refusal;

        // The server answering at last still brings the village in.
        w.run(obj_get_village_info::kRepeatFrames);
        w.http.answer(w.latest()->handle, R"({"resp":"OK","gold":"777","level":"3"})");
        w.run(1);
        EXPECT_EQ(gs().money, 777) << refusal;
        EXPECT_FALSE(w.game().exists<obj_waiting>()) << refusal;
    }
}

// The two runs of 20 make 40 refusals, more than the limit of 30, but the broken reply between
// them resets the count and no message appears.
TEST(BadData, AnAnswerBetweenRefusalsStartsTheCountAgain) {
    DownloadWorld w;
    for (int i = 0; i < 20; ++i) w.refuse_frame();
    // A reply that holds the mark but is no usable JSON is not a refusal of the kind that repeats at once.
    w.refuse_frame(R"({"resp":"OK","gold":)");
    // After a broken reply the next download is not sent at once, so this wait is needed before
    // there is something to refuse again.
    w.run(obj_get_village_info::kRetryFrames);
    for (int i = 0; i < 20; ++i) w.refuse_frame();
    EXPECT_TRUE(w.messages().empty());
}

// Values outside the range move to its nearest end and are not dropped: gold of 99999999999999
// becomes 2,000,000,000 and level 1000 becomes 26. Gold may be negative down to -1,000,000, so
// -200 passes unchanged, while population, spearmen and arrows stop at 0.
TEST(BadData, DownloadedValuesAreKeptWithinTheirRange) {
    const struct {
        const char* reply;
        long long gold;
        int pop, level, spearmen, arrows;
    } cases[] = {
        {R"({"resp":"OK","gold":"99999999999999","pop":"99999999999","level":"1000","sp":"99999999999","arrows":"99999999999"})",
         2'000'000'000, 10'000'000, 26, 10'000'000, 10'000'000},
        {R"({"resp":"OK","gold":"-99999999999999","pop":"-5","level":"-1000","sp":"-3","arrows":"-1"})",
         -1'000'000, 0, -2, 0, 0},
        {R"({"resp":"OK","gold":"-200","pop":"350","level":"25","sp":"40","arrows":"180"})", -200, 350, 25,
         40, 180},
    };
    for (const auto& c : cases) {
        DownloadWorld w;
        w.http.answer(w.latest()->handle, c.reply);
        w.run(1);
        const GameState& s = gs();
        EXPECT_EQ(s.money, c.gold) << c.reply;
        EXPECT_EQ(s.population, c.pop) << c.reply;
        EXPECT_EQ(s.lvl, c.level) << c.reply;
        EXPECT_EQ(s.recruit_spearman, c.spearmen) << c.reply;
        EXPECT_EQ(s.arrow_left, c.arrows) << c.reply;
    }
}

// The limit counts characters and not bytes, and the three dots come on top of it. A text of
// exactly the limit stays whole and gets no mark.
TEST(BadData, AMessageIsCutToWhatTheBoxCanShow) {
    const std::string e_acute = "\xC3\xA9";
    std::string accents;
    for (int i = 0; i < 1000; ++i) accents += e_acute;
    std::string many_lines;
    for (int i = 0; i < 20; ++i) many_lines += "line#";

    EXPECT_EQ(fit_message_box("You are login using Email: a@b.example"),
              "You are login using Email: a@b.example");
    EXPECT_EQ(fit_message_box(std::string(kMessageMostChars, 'm')), std::string(kMessageMostChars, 'm'));
    EXPECT_EQ(fit_message_box(std::string(100000, 'm')), std::string(kMessageMostChars, 'm') + "...");
    // Whole characters only: 600 two-byte characters, then the mark.
    std::string cut = fit_message_box(accents);
    // 600 characters of two bytes each plus three dots make 1203 bytes. A cut by bytes would keep
    // half as many characters or split one in the middle.
    EXPECT_EQ(cut.size(), 2 * kMessageMostChars + 3);
    EXPECT_EQ(cut.substr(cut.size() - 5), e_acute + "...");
    // Twelve lines at most.
    std::string lines = fit_message_box(many_lines);
    // "#" breaks a line in these texts. Twelve lines have eleven breaks between them, and the last
    // line takes the dots in place of its own break.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '#'), kMessageMostLines - 1);
    EXPECT_EQ(lines.substr(lines.size() - 7), "line...");
}

TEST(BadData, ALogInAnswerWithANonIdAndAHugeMessageKeepsThePlayerAndCutsTheMessage) {
    AccountWorld w;
    w.ready();
    w.dialogs.answer("anna.lee@mail.example");
    w.world.tap(320, 370);
    w.run(2);
    const eng::FakeRequest* r = w.http.last_to("overridePlayer.php");
    ASSERT_NE(r, nullptr);
    // The reply is well-formed JSON with an OK, so the id and the message are judged one by one:
    // the id is ignored and the message is still shown, shortened.
    w.http.answer(r->handle, R"({"resp":"OK","pid":"../../x","msg":")" + std::string(100000, 'm') +
                                 R"(","email":"anna.lee@mail.example"})");
    w.run(3);
    ASSERT_EQ(w.messages().size(), 1u);
    EXPECT_EQ(w.messages()[0], std::string(kMessageMostChars, 'm') + "...");
    EXPECT_EQ(w.settings.get("PlayerId"), "7KV20240101000000");
    EXPECT_EQ(gs().PlayerId, "7KV20240101000000");
}

TEST(BadData, TheDeviceKeyGoesOnlyToTheConfiguredHostOrAnHttpsAddress) {
    const struct {
        const char* kv_url;
        bool with_key;
    } cases[] = {
        {"http://127.0.0.1:8642", true},
        {"http://127.0.0.1:9000/base", true},
        {"https://play.korvandel.example", true},
        {"http://elsewhere.example:8642", false},
        {"http://127.0.0.1@elsewhere.example", false},
        {"http://127.0.0.1.elsewhere.example", false},
    };
    for (const auto& c : cases) {
        CoreWorld w;
        w.settings.set("PlayerId", "42KV20230101101010");
        w.start();
        w.run(1);
        w.answer_lookup(std::string(R"({"resp":"OK","kv_url":")") + c.kv_url + R"("})");
        w.run(3);
        // The version check goes to the address the lookup named, with or without the key.
        const eng::FakeRequest* check = w.http.last_to("getupdateid.php");
        ASSERT_NE(check, nullptr) << c.kv_url;
        // rfind with position 0 can match only at the beginning, so this tests that the address is
        // a prefix of the request's URL.
        EXPECT_EQ(check->url.rfind(c.kv_url, 0), 0u) << c.kv_url;
        EXPECT_EQ(check->with_key, c.with_key) << c.kv_url;
    }
}

}  // namespace
