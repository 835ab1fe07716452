// The story and task texts in content/, and the checks that keep a broken file from starting the game.
#include "village/story_texts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/draw.hpp"

namespace {

using kv::StoryTexts;

// Splits at "\r\n" only; a lone "\r" or "\n" stays in its line. There is at least one line, even
// for empty text, and a break at the very end adds an empty last line, which the tests below look
// for. The extra step over "\n" completes the pair.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") == 0) {
            out.emplace_back();
            ++i;
        } else {
            out.back() += text[i];
        }
    }
    return out;
}

// Loads the real content into the shared texts and hands back a copy. A helper that returns a
// value cannot use ASSERT, so a failed load is reported and the test goes on.
StoryTexts load_content() {
    std::string error;
    EXPECT_TRUE(kv::load_story_texts(KV_CONTENT_DIR, &error)) << error;
    return kv::story_texts();
}

TEST(StoryTexts, EveryLevelHasATextThatFitsThePanel) {
    StoryTexts t = load_content();
    struct Case {
        int level;
        const char* village;
    };
    // Levels -2 to 26 of the main village, plus a few colony cases.
    const Case cases[] = {
        {-2, ""}, {-1, ""}, {0, ""},  {1, ""},  {2, ""},   {3, ""},  {4, ""},  {5, ""},
        {6, ""},  {7, ""},  {8, ""},  {9, ""},  {10, ""},  {11, ""}, {12, ""}, {12, "2"},
        {13, ""}, {14, ""}, {15, ""}, {16, ""}, {16, "4"}, {17, ""}, {18, ""}, {19, ""},
        {20, ""}, {21, ""}, {22, ""}, {23, ""}, {24, ""},  {25, ""}, {26, ""}, {26, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " village '" + c.village + "'");
        std::string text = t.for_level(c.level, c.village);
        std::vector<std::string> lines = lines_of(text);
        EXPECT_GE(lines.size(), 2u);
        // The total counts the break characters as well as the letters: two lines of 30 give 62.
        // The width check below is per line, without breaks.
        EXPECT_GE(text.size(), 57u);
        EXPECT_LE(text.size(), 240u);
        for (const std::string& l : lines) EXPECT_LE(l.size(), 54u) << l;
        // A text ending in a line break would leave an empty last line here.
        EXPECT_FALSE(lines.back().empty());
        // Drawn text breaks at "#" too; the line structure must be the file's.
        EXPECT_EQ(eng::text_lines(text).size(), lines.size());
    }
    // The backstory opens on three empty lines.
    EXPECT_EQ(t.for_level(-2, "").rfind("\r\n\r\n\r\n", 0), 0u);
    // Levels outside -2 to 26 give an empty text, in a colony as well, instead of the nearest
    // level's text.
    EXPECT_EQ(t.for_level(27, ""), "");
    EXPECT_EQ(t.for_level(-3, "2"), "");
}

// Colonies share one text for levels 12 and 16, whichever colony it is. A level without a colony
// text of its own, such as 11, falls back to the main village's.
TEST(StoryTexts, KingArcherInTheMainVillageAllianceTextInTheColonies) {
    StoryTexts t = load_content();
    EXPECT_NE(t.for_level(12, "").find("King"), std::string::npos);
    EXPECT_NE(t.for_level(16, "").find("King Archer"), std::string::npos);
    for (const char* v : {"2", "3", "4"}) {
        EXPECT_EQ(t.for_level(12, v), t.for_level(16, v));
        EXPECT_NE(t.for_level(12, v).find("alliance"), std::string::npos);
        EXPECT_EQ(t.for_level(11, v), t.for_level(11, ""));
    }
}

TEST(StoryTexts, HintsStateTheRulesTheGamePlaysBy) {
    StoryTexts t = load_content();
    auto has = [](const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    };
    EXPECT_TRUE(has(t.for_level(7, ""), "barrack")) << t.for_level(7, "");
    EXPECT_TRUE(has(t.for_level(7, ""), "1500 gold"));
    EXPECT_TRUE(has(t.for_level(10, ""), "level 15"));
    EXPECT_TRUE(has(t.for_task(5), "barrack"));
    EXPECT_TRUE(has(t.for_task(10), "100"));
    EXPECT_FALSE(has(t.for_task(10), "150"));
    // A line that opens with "--" has to close with it. The opening already guarantees two
    // characters, so taking the last two cannot run off the front.
    for (int lvl = -2; lvl <= 26; ++lvl)
        for (const std::string& l : lines_of(t.for_level(lvl, "")))
            if (l.rfind("--", 0) == 0) {
                EXPECT_EQ(l.substr(l.size() - 2), "--") << lvl << ": " << l;
            }
}

// The task column is narrower than the story panel: 24 characters a line against 54, and 7 to 11
// lines for each task.
TEST(StoryTexts, TaskTextsFitTheNarrowColumnAndTheListIsWordForWord) {
    StoryTexts t = load_content();
    for (int n = 1; n <= 15; ++n) {
        std::vector<std::string> lines = lines_of(t.for_task(n));
        EXPECT_GE(lines.size(), 7u) << n;
        EXPECT_LE(lines.size(), 11u) << n;
        for (const std::string& l : lines) EXPECT_LE(l.size(), 24u) << n << ": " << l;
        // Empty lines at the end are typed out as nothing: they would only pad the count.
        EXPECT_FALSE(lines.back().empty()) << n;
    }
    EXPECT_EQ(t.for_task(0), "");
    EXPECT_EQ(t.for_task(16), "");
    std::vector<std::string> list = lines_of(t.task_list);
    // A title, an empty line and fifteen tasks make 17 lines, so task n stands at index n + 1:
    // task 4 is list[5].
    ASSERT_EQ(list.size(), 17u);
    EXPECT_EQ(list[0], "All Tasks:");
    EXPECT_EQ(list[1], "");
    EXPECT_EQ(list[2], "    1-Win your first Battle!(100 Gold)");
    EXPECT_EQ(list[5], "    4-How many Gold do you have?(400 Gold)");
    EXPECT_EQ(list[11], "    10-Build a house ...(1000 Gold)");
    EXPECT_EQ(list[15], "    14-Upgrade your tower 2 levels(1400 Gold)");
    EXPECT_EQ(list[16], "    15-Send a message ");
}

// A minimal pair of files the parser accepts; each case breaks one thing.
const std::string kTwoLines = "\"A line of the story that is long enough to count it.\"\n\"Two.\"\n";
// Gives each level the same two lines. Their 52 and 4 characters plus a two-character break make
// 58, just above the 57 asked of the real texts. Starting from -1 leaves out level -2, and extra
// lands after level 26.
std::string story_file(const std::string& extra = "", int from = -2) {
    std::string s;
    for (int lvl = from; lvl <= 26; ++lvl) s += "[level " + std::to_string(lvl) + "]\n" + kTwoLines;
    return s + extra;
}
// Each task gets seven lines, the fewest the real texts may have. A smaller tasks count drops
// whole sections but leaves the list at 15 entries, so only the section is missing. Since the list
// comes last, list_extra can lengthen it or open a new section.
std::string task_file(const std::string& list_extra = "", int tasks = 15) {
    std::string s;
    for (int n = 1; n <= tasks; ++n) {
        s += "[task " + std::to_string(n) + "]\n";
        for (int i = 0; i < 7; ++i) s += "\"line\"\n";
    }
    s += "[list]\n\"All Tasks:\"\n\"\"\n";
    for (int n = 1; n <= 15; ++n) s += "\"    " + std::to_string(n) + "-x\"\n";
    return s + list_extra;
}

TEST(StoryTexts, MalformedFilesAreRefusedWithTheLine) {
    StoryTexts out;
    std::string error;
    // The unbroken pair has to pass first; otherwise the refusals below could come from the
    // helpers and not from the one broken thing.
    ASSERT_TRUE(kv::parse_story_texts(story_file(), task_file(), out, &error)) << error;
    // No colony section was given, so the colony reads the main village's text.
    EXPECT_EQ(out.for_level(12, "3"), out.for_level(12, ""));

    struct Case {
        std::string story, tasks, error_part;
    };
    // One character over the 54 a story line may have.
    const std::string long_line = "\"" + std::string(55, 'x') + "\"\n";
    const Case cases[] = {
        {story_file("", -1), task_file(), "no text for level -2"},
        {story_file("[level 3]\n" + kTwoLines), task_file(), "level 3 given twice"},
        {story_file("[level 27]\n\"x\"\n\"y\"\n"), task_file(), "not a level"},
        {story_file("[level 5 colony]\n" + long_line + "\"x\"\n"), task_file(), "55 characters"},
        {story_file("[level 5 colony]\n\"short\"\n\"text\"\n"), task_file(), "characters in all"},
        {story_file("[level 5 colony]\n\"one line only, but long enough for the total count\"\n"),
         task_file(), "1 lines"},
        {story_file("[level 5 colony]\nno quotes\n"), task_file(), "double quotes"},
        {story_file("[level 5 colony]\n\"a # breaks a drawn line\"\n"), task_file(), "no #"},
        {"\"before any header\"\n" + story_file(), task_file(), "before the first header"},
        {story_file(), task_file("", 14), "no text for task 15"},
        {story_file(), task_file("\"one more\"\n"), "15 tasks"},
        {story_file(), task_file("[task 2]\n\"a\"\n\"b\"\n\"c\"\n\"d\"\n\"e\"\n\"f\"\n\"g\"\n"),
         "task 2 given twice"},
        {story_file(), task_file("[task 16]\n"), "[task N]"},
    };
    for (const Case& c : cases) {
        // Cleared so that a message left from the previous case cannot satisfy this one.
        error.clear();
        // Starts as a copy of the good texts, so a parser that wrote its result before finishing
        // its checks could show up as a changed level 0.
        StoryTexts keep = out;
        EXPECT_FALSE(kv::parse_story_texts(c.story, c.tasks, keep, &error)) << c.error_part;
        EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
        EXPECT_EQ(keep.for_level(0, ""), out.for_level(0, "")) << "a refused file changes nothing";
    }
    EXPECT_FALSE(kv::load_story_texts("/nonexistent", &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
