// Readers of the player rankings' replies: the split into two pages of ten and the rows of one page.
#pragma once

#include <string>
#include <vector>

namespace kv {

// Each page holds its records in the reply's own form, every one followed by "|".
struct RankingPages {
    std::string page1;  // records 1 to 10, then every record after the 20th
    std::string page2;  // records 11 to 20, then the same records after the 20th
};

// The records of a ranking text: its pieces between "|" that are not empty, as many as it holds "|"
// (text after the last "|" is no record).
std::vector<std::string> ranking_records(const std::string& text);

RankingPages split_ranking_pages(const std::string& reply);

// One row of a player ranking, its name decoded from Base64.
struct RankingRow {
    std::string rank;
    std::string name;
    std::string points;
    std::string tag;  // the country code, or whatever the fourth piece holds
};

// The rows of one page; fields by position between "-", missing ones empty, surplus ones ignored.
std::vector<RankingRow> read_ranking_page(const std::string& page);

}  // namespace kv
