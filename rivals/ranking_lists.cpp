/*
 * Text separated by "|" is cut twice: split_ranking_pages deals the reply's records onto two
 * pages, and read_ranking_page turns a page into rows. Both use ranking_records, so a page must
 * keep the reply's format.
 */
#include "rivals/ranking_lists.hpp"

#include <algorithm>
#include <optional>

#include "protocol/base64.hpp"
#include "protocol/lists.hpp"

namespace kv {

namespace {

constexpr int kPageRows = 10;

}  // namespace

std::vector<std::string> ranking_records(const std::string& text) {
    // In "a|b|c" the two bars leave a and b; the unfinished c is cut off.
    std::vector<std::string> pieces = proto::string_split("|", text, 1);
    std::size_t n = std::size_t(proto::string_count("|", text));
    if (pieces.size() > n) pieces.resize(n);
    return pieces;
}

RankingPages split_ranking_pages(const std::string& reply) {
    RankingPages p;
    std::vector<std::string> records = ranking_records(reply);
    for (int i = 0; i < int(records.size()); ++i) {
        // The split removed the bar; without it the records would run together and ranking_records
        // would find none.
        std::string record = records[i] + "|";
        if (i < kPageRows) {
            p.page1 += record;
        } else if (i < 2 * kPageRows) {
            p.page2 += record;
        } else {
            p.page1 += record;
            p.page2 += record;
        }
    }
    return p;
}

std::vector<RankingRow> read_ranking_page(const std::string& page) {
    std::vector<RankingRow> rows;
    for (const std::string& record : ranking_records(page)) {
        std::vector<std::string> f = proto::string_split("-", record, 0);
        // Padding to four keeps the indexes below valid: "3-Qm9i-120" gives rank 3, name Bob,
        // points 120 and an empty tag.
        f.resize(std::max<std::size_t>(f.size(), 4));
        RankingRow row;
        row.rank = f[0];
        // A name that is no Base64 is shown as it came.
        std::optional<std::string> name = proto::base64_decode(f[1]);
        row.name = name ? *name : f[1];
        row.points = f[2];
        row.tag = f[3];
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace kv
