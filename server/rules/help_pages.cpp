/*
 * Turns a text file into the list of help pages in two passes: the first collects each page's raw
 * lines, the second trims and joins them. A failure at any point yields no pages at all, with the
 * reason in *error, which must not be null then.
 */
#include "server/rules/help_pages.hpp"

#include <fstream>
#include <sstream>

namespace kvs {

std::optional<HelpPages> HelpPages::load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = "cannot read the help pages " + file.string();
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    auto pages = parse(ss.str(), error);
    if (!pages) *error = file.string() + ": " + *error;
    return pages;
}

std::optional<HelpPages> HelpPages::parse(const std::string& text, std::string* error) {
    HelpPages out;
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts comments and skipped lines too, so an error names the line as an editor shows it.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "[page]") {
            lines.emplace_back();
            continue;
        }
        // Tested before the "|" check, so comments may contain one; blank lines inside a page are
        // kept.
        if (lines.empty() || (!line.empty() && line[0] == ';')) continue;
        if (line.find('|') != std::string::npos) {
            *error = "line " + std::to_string(number) + " holds a \"|\"";
            return std::nullopt;
        }
        lines.back().push_back(line);
    }
    for (auto& page : lines) {
        while (!page.empty() && page.back().find_first_not_of(" \t") == std::string::npos) page.pop_back();
        std::string joined;
        for (std::size_t i = 0; i < page.size(); ++i) joined += (i ? "#" : "") + page[i];
        out.pages_.push_back(joined);
    }
    if (out.pages_.empty()) {
        *error = "no [page] in the help pages";
        return std::nullopt;
    }
    return out;
}

}  // namespace kvs
