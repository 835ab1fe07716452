/*
 * Turns two text files into one StoryTexts in stages. read_sections() splits a file into headed
 * sections, then parse_story() and parse_tasks() check each section and store its joined lines by
 * level or task number. A failure travels up as false, with a message in error when the caller
 * passed a pointer. The loaded texts live in one shared instance behind texts(), which
 * load_story_texts() fills and story_texts() hands out, loading first if that has not happened
 * yet.
 */
#include "village/story_texts.hpp"

#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/core/text_parse.hpp"

namespace kv {

namespace {

constexpr const char* kStoryFile = "story_texts.txt";
constexpr const char* kTaskFile = "task_texts.txt";
// Comes to 17: the title, the empty line and 15 tasks.
constexpr int kTaskListLines = 2 + StoryTexts::kTasks;

// Takes digits with an optional leading minus: "-2" gives -2, while "-", "+3" and "3a" give
// nothing. The size test runs before each multiplication, so v ends at 10000009 at most and fits
// an int.
std::optional<int> whole(const std::string& s) {
    if (s.empty()) return std::nullopt;
    std::size_t i = (s[0] == '-') ? 1 : 0;
    if (i == s.size()) return std::nullopt;
    long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9' || v > 1000000) return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return int(s[0] == '-' ? -v : v);
}

// The break goes between lines and not after the last, so three lines of 20 characters make 64.
// The length limits in check_lines() count these breaks.
std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
    return out;
}

// One text of a file: its header's words and its lines, with the header's line number for messages.
struct Section {
    // For "[level 3 4 colony]" this holds level, 3, 4 and colony. read_sections() refuses an empty
    // header, so the parsers may read head[0] without a test.
    std::vector<std::string> head;
    std::vector<std::string> lines;
    int at = 0;
};

// Appends to out as it reads, so after a failure the sections before the bad line are still there.
// Both callers pass a local vector and drop it.
bool read_sections(const std::string& text, const std::string& file, std::vector<Section>& out,
                   std::string* error) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = file + " line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, raw)) {
        // Counted before blank lines and comments are skipped, so a message names the line as an
        // editor shows it.
        ++number;
        std::string t = eng::trim(raw);
        if (t.empty() || t[0] == '#') continue;
        if (t.front() == '[') {
            if (t.back() != ']') return fail("a header ends in ]");
            Section s;
            // The front and back tests guarantee at least two characters here, so "[]" gives an
            // empty string and the subtraction cannot wrap round.
            s.head = eng::split_words(t.substr(1, t.size() - 2));
            s.at = number;
            if (s.head.empty()) return fail("empty header");
            out.push_back(std::move(s));
            continue;
        }
        // Quotes keep leading and trailing blanks, which some lines need.
        if (t.size() < 2 || t.front() != '"' || t.back() != '"')
            return fail("a text line stands in double quotes");
        // A text line joins the latest header's section, so out.back() below needs one to exist.
        if (out.empty()) return fail("text before the first header");
        // Only the outer quotes go; quotes inside the line stay. The length test above matters for
        // a lone quote, which is both front and back and would make size() - 2 wrap round.
        std::string line = t.substr(1, t.size() - 2);
        // "#" would break the line when drawn; CR and LF come only from the line structure.
        if (line.find_first_of("#\r\n") != std::string::npos) return fail("no # in a text line");
        // Tabs inside a line fail here, and so does each byte of a multi-byte UTF-8 character.
        for (unsigned char c : line)
            if (c < 0x20 || c > 0x7e) return fail("plain printable characters only");
        out.back().lines.push_back(line);
    }
    return true;
}

// Messages point at the section's header, even when a single line is too long, because Section
// keeps no numbers for its lines.
bool check_lines(const Section& s, const std::string& file, int min_lines, int max_lines, int width,
                 int min_chars, int max_chars, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = file + " line " + std::to_string(s.at) + ": " + why;
        return false;
    };
    int n = int(s.lines.size());
    if (n < min_lines || n > max_lines)
        return fail(std::to_string(n) + " lines, not " + std::to_string(min_lines) + " to " +
                    std::to_string(max_lines));
    for (const std::string& l : s.lines)
        if (int(l.size()) > width)
            return fail("a line of " + std::to_string(l.size()) + " characters, more than " +
                        std::to_string(width));
    // The typing speed is tuned to these lengths: the longest is typed out in 400 frames.
    int total = int(join(s.lines).size());
    // With the story minimum of 57, two lines of 27 characters fail: 27 + 2 + 27 is 56.
    if (total < min_chars || total > max_chars)
        return fail(std::to_string(total) + " characters in all, not " + std::to_string(min_chars) + " to " +
                    std::to_string(max_chars));
    return true;
}

// Fills out while it checks, so a failure can leave it half filled; parse_story_texts() passes a
// scratch object for that reason.
bool parse_story(const std::string& text, StoryTexts& out, std::string* error) {
    std::vector<Section> sections;
    if (!read_sections(text, kStoryFile, sections, error)) return false;
    for (const Section& s : sections) {
        auto fail = [&](const std::string& why) {
            if (error) *error = std::string(kStoryFile) + " line " + std::to_string(s.at) + ": " + why;
            return false;
        };
        if (s.head[0] != "level") return fail("expected [level N...]");
        bool to_main = true, to_colony = true;
        std::vector<int> levels;
        // "main" and "colony" count only as the last word. In "[level main 3]" the word falls
        // through to the number test and is refused.
        for (std::size_t i = 1; i < s.head.size(); ++i) {
            const std::string& w = s.head[i];
            if (w == "main" && i + 1 == s.head.size()) {
                to_colony = false;
            } else if (w == "colony" && i + 1 == s.head.size()) {
                to_main = false;
            } else if (auto v = whole(w);
                       v && *v >= StoryTexts::kFirstLevel && *v <= StoryTexts::kLastLevel) {
                levels.push_back(*v);
            } else {
                return fail("not a level from -2 to 26: " + w);
            }
        }
        // Catches "[level]" and "[level colony]", whose text would otherwise be dropped without a
        // message.
        if (levels.empty()) return fail("a header names its levels");
        if (!check_lines(s, kStoryFile, StoryTexts::kStoryMinLines, StoryTexts::kStoryMaxLines,
                         StoryTexts::kStoryWidth, StoryTexts::kStoryMinChars, StoryTexts::kStoryMaxChars,
                         error))
            return false;
        std::string joined = join(s.lines);
        for (int lvl : levels) {
            // emplace() keeps an existing entry and reports false, which catches a level repeated
            // in another section as well as within one header, as in "[level 3 3]".
            if (to_main && !out.main.emplace(lvl, joined).second)
                return fail("level " + std::to_string(lvl) + " given twice");
            // Reached with to_main false only for a header that closes with colony; a header
            // without a closing word stores its text under main alone.
            if (to_colony && !to_main && !out.colony.emplace(lvl, joined).second)
                return fail("colony level " + std::to_string(lvl) + " given twice");
        }
    }
    // Only main has to be complete, all 29 levels from -2 to 26, because for_level() falls back to
    // it where colony has no entry.
    for (int lvl = StoryTexts::kFirstLevel; lvl <= StoryTexts::kLastLevel; ++lvl)
        if (!out.main.count(lvl)) {
            if (error) *error = std::string(kStoryFile) + ": no text for level " + std::to_string(lvl);
            return false;
        }
    return true;
}

bool parse_tasks(const std::string& text, StoryTexts& out, std::string* error) {
    std::vector<Section> sections;
    if (!read_sections(text, kTaskFile, sections, error)) return false;
    // Records which tasks have come, for the duplicate test and for the completeness test after
    // the loop.
    std::array<bool, StoryTexts::kTasks> seen{};
    bool list = false;
    for (const Section& s : sections) {
        auto fail = [&](const std::string& why) {
            if (error) *error = std::string(kTaskFile) + " line " + std::to_string(s.at) + ": " + why;
            return false;
        };
        if (s.head.size() == 1 && s.head[0] == "list") {
            if (list) return fail("[list] given twice");
            if (int(s.lines.size()) != kTaskListLines)
                return fail("the list has a title, an empty line and 15 tasks");
            out.task_list = join(s.lines);
            list = true;
            continue;
        }
        // A header of another shape, such as "[task 3 4]" or "[list 2]", leaves n empty and gets
        // the same message as a number out of range.
        auto n = s.head.size() == 2 && s.head[0] == "task" ? whole(s.head[1]) : std::nullopt;
        if (!n || *n < 1 || *n > StoryTexts::kTasks)
            return fail("expected [task N] with N from 1 to 15, or [list]");
        if (seen[std::size_t(*n - 1)]) return fail("task " + std::to_string(*n) + " given twice");
        // The total limits never refuse a text that passed the line tests: 11 lines of 24
        // characters with their breaks make 284, and the upper limit is 286.
        if (!check_lines(s, kTaskFile, StoryTexts::kTaskMinLines, StoryTexts::kTaskMaxLines,
                         StoryTexts::kTaskWidth, 0, StoryTexts::kTaskMaxLines * (StoryTexts::kTaskWidth + 2),
                         error))
            return false;
        seen[std::size_t(*n - 1)] = true;
        out.task[std::size_t(*n - 1)] = join(s.lines);
    }
    for (int i = 0; i < StoryTexts::kTasks; ++i)
        if (!seen[std::size_t(i)]) {
            if (error) *error = std::string(kTaskFile) + ": no text for task " + std::to_string(i + 1);
            return false;
        }
    if (!list) {
        if (error) *error = std::string(kTaskFile) + ": no [list]";
        return false;
    }
    return true;
}

StoryTexts& texts() {
    static StoryTexts t;
    return t;
}
bool loaded = false;

}  // namespace

// A named village gets its colony text if the level has one, otherwise the main text.
std::string StoryTexts::for_level(int lvl, const std::string& village) const {
    if (!village.empty())
        if (auto it = colony.find(lvl); it != colony.end()) return it->second;
    auto it = main.find(lvl);
    return it == main.end() ? "" : it->second;
}

std::string StoryTexts::for_task(int n) const {
    return n >= 1 && n <= kTasks ? task[std::size_t(n - 1)] : "";
}

// Parses into a local object and moves it over only after both files passed, so out keeps its
// former content on failure.
bool parse_story_texts(const std::string& story, const std::string& tasks, StoryTexts& out,
                       std::string* error) {
    StoryTexts t;
    if (!parse_story(story, t, error) || !parse_tasks(tasks, t, error)) return false;
    out = std::move(t);
    return true;
}

bool load_story_texts(const std::string& content_dir, std::string* error) {
    std::string story, tasks;
    // Both files are read before either is parsed, so a missing task file is reported ahead of a
    // mistake in the story file.
    for (auto [name, into] : {std::pair{kStoryFile, &story}, std::pair{kTaskFile, &tasks}}) {
        std::string path = content_dir + "/" + name;
        if (!eng::read_text_file(path, into)) {
            if (error) *error = "cannot read " + path;
            return false;
        }
    }
    if (!parse_story_texts(story, tasks, texts(), error)) return false;
    loaded = true;
    return true;
}

const StoryTexts& story_texts() {
    if (!loaded) {
        std::string error;
        // The entry loads them at start-up and stops on an error; this covers tests and tools.
        if (!load_story_texts(KV_CONTENT_DIR, &error))
            std::fprintf(stderr, "story texts: %s\n", error.c_str());
        // Set after a failed load too, so the files are tried and the message printed once, not at
        // each call. The texts then stay empty and the lookups return empty strings.
        loaded = true;
    }
    return texts();
}

}  // namespace kv
