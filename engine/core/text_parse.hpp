// Small readers shared by our text files (manifests, content tables, input scripts): the whole file,
// trimmed lines, words, and numbers that must fill their whole word.
#pragma once

#include <string>
#include <vector>

namespace eng {

// The file's bytes as they are; false when it cannot be opened.
bool read_text_file(const std::string& path, std::string* out);

// Without spaces, tabs and line ends at either end.
std::string trim(const std::string& s);

// The words between white space, in order.
std::vector<std::string> split_words(const std::string& s);

// A number that is the whole text, nothing before or after it; false (out untouched) otherwise.
bool parse_int(const std::string& s, int* out);
bool parse_int(const std::string& s, long long* out);
bool parse_real(const std::string& s, double* out);  // finite only

}  // namespace eng
