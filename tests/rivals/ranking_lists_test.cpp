// The rankings' split into pages and the rows of a page.
#include "rivals/ranking_lists.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/base64.hpp"

namespace {

using namespace kv;

// Rank 3 gives "3-UDM=-997-de": rank, the name "P3" in base64, points falling as the rank grows,
// and the tag. The closing bar is left to the caller, so a case can leave it out.
std::string record(int rank) {
    return std::to_string(rank) + "-" + proto::base64_encode("P" + std::to_string(rank)) + "-" +
           std::to_string(1000 - rank) + "-de";
}

// Closes each record with its bar, the last one included; an n of 0 gives an empty reply.
std::string reply_of(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += record(i) + "|";
    return s;
}

// Reads a page back through read_ranking_page and keeps the ranks alone, so that a failed split
// prints as a short list of numbers.
std::vector<std::string> ranks(const std::string& page) {
    std::vector<std::string> out;
    for (const RankingRow& r : read_ranking_page(page)) out.push_back(r.rank);
    return out;
}

// Both ends are included, and a to below from gives an empty list.
std::vector<std::string> seq(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
    return out;
}

TEST(RankingPages, TenAPageAndEveryRecordAfterTheTwentiethOnBoth) {
    struct Case {
        const char* what;
        std::string reply;
        std::vector<std::string> page1, page2;
    };
    // Takes the first list by value, so the append works on a copy.
    auto cat = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // With 22 records page 1 holds 1 to 10 and page 2 holds 11 to 20, and both end with 21 and 22.
    // The pages therefore overlap, and their sizes don't add up to the size of the reply.
    const Case cases[] = {
        {"twenty", reply_of(20), seq(1, 10), seq(11, 20)},
        {"twenty-two", reply_of(22), cat(seq(1, 10), seq(21, 22)), cat(seq(11, 20), seq(21, 22))},
        {"seven", reply_of(7), seq(1, 7), {}},
        {"no bar at all", "NOK", {}, {}},
        {"nothing to show", "0", {}, {}},
        {"text after the last bar is no record", record(1) + "|" + record(2), {"1"}, {}},
        {"an empty piece between two records", record(1) + "||" + record(2) + "|", {"1", "2"}, {}},
    };
    for (const Case& c : cases) {
        RankingPages p = split_ranking_pages(c.reply);
        EXPECT_EQ(ranks(p.page1), c.page1) << c.what;
        EXPECT_EQ(ranks(p.page2), c.page2) << c.what;
    }
    // The pages keep the reply's own form, each record closed by its bar.
    EXPECT_EQ(split_ranking_pages(record(1) + "||" + record(2) + "|").page1,
              record(1) + "|" + record(2) + "|");
}

TEST(RankingRows, FieldsByPositionWithTheNameDecoded) {
    const std::string lord = proto::base64_encode("Lord123");
    struct Case {
        std::string record;
        RankingRow want;
    };
    // Pieces missing at the end of a record read as empty, a fifth piece is dropped, and a name
    // that is not base64 comes through as it was sent.
    const Case cases[] = {
        {"3-" + lord + "-1500-de", {"3", "Lord123", "1500", "de"}},
        // A negative score splits into an empty piece and its digits, which take the tag's place.
        {"7-" + lord + "--12-fr", {"7", "Lord123", "", "12"}},
        {"5-" + lord, {"5", "Lord123", "", ""}},
        {"1-" + proto::base64_encode("a#b c") + "-9-us-extra", {"1", "a#b c", "9", "us"}},
        {"2-not base64!-4-gb", {"2", "not base64!", "4", "gb"}},
        {"4--8-it", {"4", "", "8", "it"}},
    };
    for (const Case& c : cases) {
        // The bar is added here, since text without a closing bar counts as no record.
        std::vector<RankingRow> rows = read_ranking_page(c.record + "|");
        ASSERT_EQ(rows.size(), 1u) << c.record;
        EXPECT_EQ(rows[0].rank, c.want.rank) << c.record;
        EXPECT_EQ(rows[0].name, c.want.name) << c.record;
        EXPECT_EQ(rows[0].points, c.want.points) << c.record;
        EXPECT_EQ(rows[0].tag, c.want.tag) << c.record;
    }
}

}  // namespace
