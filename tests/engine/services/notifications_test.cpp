/*
 * Runs one set of expectations against both the in-memory and the file-backed notification book,
 * then tests what only the file-backed one has: contents that outlive the object, tolerance of
 * damaged data and few file accesses. The parameterised fixture owns the clock and the files that
 * each book is built on, so tests move time by advancing the clock instead of waiting. Scheduling
 * hands out an id and stores the entry; listing leaves entries in place, while asking for the due
 * ones also removes them.
 */
#include "engine/services/notifications.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "engine/services/clock.hpp"
#include "engine/services/files.hpp"
#include "temp_dir.hpp"

namespace {

using eng::Notification;

// The same behaviour from every implementation: in memory, and on file.
struct Impl {
    const char* name;
    // Both implementations share this signature, so the fake gets the files too and ignores them.
    std::function<std::unique_ptr<eng::Notifications>(eng::Files&, eng::Clock&)> make;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Impl;
// without it a failing parameter would not be shown by its name.
void PrintTo(const Impl& i, std::ostream* os) {
    *os << i.name;
}

class NotificationsTest : public ::testing::TestWithParam<Impl> {
  protected:
    // The factory gets references to the fixture's members, which outlive the pointer a test keeps
    // in a local variable.
    std::unique_ptr<eng::Notifications> make() { return GetParam().make(files, clock); }
    eng::FakeClock clock{1700000000};
    eng::MemoryFiles files;
};

// The leading 0 sits in the id's place and is not kept: entries scheduled with it still come back
// with distinct ids.
Notification gold(std::int64_t due) {
    return {0, "gold_mine", "Korvandel", "Your Gold Mine is full", due};
}

std::vector<int> ids(const std::vector<Notification>& v) {
    std::vector<int> out;
    for (auto& n : v) out.push_back(n.id);
    return out;
}

TEST_P(NotificationsTest, ScheduleListCancel) {
    auto n = make();
    int a = n->schedule(gold(clock.now() + 54000));
    int b = n->schedule({0, "other", "t", "x", clock.now() + 10});
    int c = n->schedule(gold(clock.now() + 108000));
    EXPECT_EQ(std::set<int>({a, b, c}).size(), 3u);
    EXPECT_EQ(ids(n->list("gold_mine")), (std::vector<int>{a, c}));
    // Listing keeps the order of scheduling, not of time: b is due first, at +10, yet stays
    // between a and c.
    EXPECT_EQ(ids(n->list("")), (std::vector<int>{a, b, c}));
    EXPECT_TRUE(n->list("nothing").empty());
    auto listed = n->list("other");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].title, "t");
    EXPECT_EQ(listed[0].text, "x");
    EXPECT_EQ(listed[0].due, clock.now() + 10);

    // Replanning as the game does: cancel every one of the tag, then plan anew.
    for (auto& x : n->list("gold_mine")) n->cancel(x.id);
    n->cancel(9999);  // unknown: nothing happens
    EXPECT_TRUE(n->list("gold_mine").empty());
    EXPECT_EQ(ids(n->list("")), std::vector<int>{b});
    int d = n->schedule(gold(clock.now() + 54000));
    EXPECT_NE(d, a);  // ids are never reused
    EXPECT_NE(d, c);
}

TEST_P(NotificationsTest, DueReturnsThoseWhoseTimeCameAndDropsThem) {
    auto n = make();
    int late = n->schedule(gold(clock.now() + 300));
    int soon = n->schedule(gold(clock.now() + 100));
    // An entry due exactly now already counts as due, so the limit is inclusive.
    int now = n->schedule(gold(clock.now()));
    EXPECT_EQ(ids(n->due()), std::vector<int>{now});
    EXPECT_TRUE(n->due().empty());
    // 99 is one second short of the 100 that soon needs; the next advance brings the total to
    // 1099, past both 100 and 300.
    clock.advance(99);
    EXPECT_TRUE(n->due().empty());
    clock.advance(1000);
    EXPECT_EQ(ids(n->due()), (std::vector<int>{soon, late}));  // earliest first
    EXPECT_TRUE(n->list("").empty());
}

INSTANTIATE_TEST_SUITE_P(All, NotificationsTest,
                         ::testing::Values(Impl{"fake",
                                                [](eng::Files&, eng::Clock& c) {
                                                    return std::make_unique<eng::FakeNotifications>(c);
                                                }},
                                           Impl{"desktop",
                                                [](eng::Files& f, eng::Clock& c) {
                                                    return std::make_unique<eng::DesktopNotifications>(f, c);
                                                }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopNotifications, OutliveTheGame) {
    testutil::TempDir dir;
    eng::FakeClock clock;
    int id = 0;
    {
        // The inner scope destroys the first book and its files object, so the second pair can
        // only know what is in the folder.
        eng::DesktopFiles files(dir.path());
        eng::DesktopNotifications n(files, clock);
        id = n.schedule(gold(clock.now() + 60));
        // The quotes, the two-byte UTF-8 letter and the # have to survive being written and read
        // back.
        n.schedule({0, "x", "Title \"q\"", "caf\xC3\xA9 #2", clock.now() + 5});
    }
    eng::DesktopFiles files(dir.path());
    eng::DesktopNotifications n(files, clock);
    auto all = n.list("");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, id);
    EXPECT_EQ(all[1].title, "Title \"q\"");
    EXPECT_EQ(all[1].text, "caf\xC3\xA9 #2");
    // A reopened book must go on above the ids it read, or a new entry could share an id with an
    // old one.
    EXPECT_GT(n.schedule(gold(0)), all[1].id);
}

TEST(DesktopNotifications, AnUnreadableFileIsAnEmptyList) {
    eng::FakeClock clock;
    for (const char* bad : {"", "not json", "[1,2]", "{\"pending\":7}", "{\"pending\":[{\"id\":\"x\"},5]}",
                            "{\"pending\":[{\"id\":1,\"tag\":3}]}", "{\"next_id\":\"a\"}"}) {
        eng::MemoryFiles files;
        // The bad contents are in place before the book is constructed, so it cannot have started
        // from a missing file.
        files.files[eng::DesktopNotifications::kFileName] = bad;
        eng::DesktopNotifications n(files, clock);
        EXPECT_TRUE(n.list("").empty()) << bad;
        EXPECT_TRUE(n.due().empty()) << bad;
        int id = n.schedule(gold(clock.now() + 1));
        EXPECT_EQ(n.list("gold_mine").size(), 1u) << bad;
        EXPECT_GT(id, 0);
    }
}

// The game asks for due notifications every few frames: that must not read the file each time.
TEST(DesktopNotifications, TheFileIsReadOnceAndWrittenOnlyWhenTheBookChanges) {
    // The overrides count and then pass the call on, so the book still gets real contents back.
    struct CountingFiles : eng::MemoryFiles {
        int reads = 0, writes = 0;
        bool read(const std::string& name, std::string* out) override {
            ++reads;
            return MemoryFiles::read(name, out);
        }
        bool write(const std::string& name, const std::string& data) override {
            ++writes;
            return MemoryFiles::write(name, data);
        }
    } files;
    eng::FakeClock clock{1700000000};
    eng::DesktopNotifications n(files, clock);
    int soon = n.schedule(gold(clock.now() + 60));
    n.schedule(gold(clock.now() + 600));
    EXPECT_EQ(files.writes, 2);
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(n.due().empty());
        EXPECT_EQ(n.list("gold_mine").size(), 2u);
    }
    n.cancel(12345);  // nothing to cancel: nothing to write
    EXPECT_EQ(files.reads, 1);
    EXPECT_EQ(files.writes, 2);

    clock.advance(60);
    auto due = n.due();
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].id, soon);
    EXPECT_EQ(files.writes, 3);
    // Checked before the second book exists, as that one reads through the same counter.
    EXPECT_EQ(files.reads, 1);
    // What is on file is what the book holds.
    eng::DesktopNotifications again(files, clock);
    ASSERT_EQ(again.list("").size(), 1u);
    // The entry was planned 600 ahead and the clock has moved 60 since, which leaves 540.
    EXPECT_EQ(again.list("")[0].due, clock.now() + 540);
}

}  // namespace
