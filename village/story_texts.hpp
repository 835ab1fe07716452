// The level story texts, the task texts and the task list, read from content/ and checked on load.
#pragma once

#include <array>
#include <map>
#include <string>

namespace kv {

struct StoryTexts {
    static constexpr int kFirstLevel = -2, kLastLevel = 26, kTasks = 15;
    static constexpr int kStoryMinLines = 2, kStoryMaxLines = 8, kStoryWidth = 54;
    static constexpr int kStoryMinChars = 57, kStoryMaxChars = 240;  // CR LF counted
    static constexpr int kTaskMinLines = 7, kTaskMaxLines = 11, kTaskWidth = 24;

    // Lines joined by CR LF. Every level has a main text; colony only where the colonies read another.
    std::map<int, std::string> main;
    std::map<int, std::string> colony;
    std::array<std::string, kTasks> task;  // task 1 at index 0
    std::string task_list;                 // "All Tasks:", an empty line, then one line a task

    // The level's text for a village ("" the main village); empty for a level without one.
    std::string for_level(int lvl, const std::string& village) const;
    // Task 1 to 15, else empty.
    std::string for_task(int task) const;
};

// Parse the two files' texts into out. On a malformed file: false with "FILE line N: why" in error.
// A story file line is a header "[level N...]" (levels, then "main" or "colony" when the text is for
// one kind of village only), a text line in double quotes, a "#" comment or blank. A task file holds
// "[task N]" sections and one "[list]".
bool parse_story_texts(const std::string& story, const std::string& tasks, StoryTexts& out,
                       std::string* error);

// Reads content_dir/story_texts.txt and content_dir/task_texts.txt; a start-up error when either is
// missing or malformed.
bool load_story_texts(const std::string& content_dir, std::string* error);

// The loaded texts; the first use loads the build's content folder when nothing was loaded yet.
const StoryTexts& story_texts();

}  // namespace kv
