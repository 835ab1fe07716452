// Downloads read their rows from memory: what they see must be what the database holds after
// every kind of write, and never a mix of two commits.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "server/storage/sqlite/sqlite_storage.hpp"

using namespace kvs;

namespace {

// Puts a storage through a list of writes and, after each one, reads the same player by three
// routes: a retryable read, a plain read, and the inside of a write that is then refused. look()
// fills a View from whichever transaction it is handed and expect_same compares two Views field by
// field, so a stale row is reported under the name of its step. Two further tests run writers and
// readers at once, and change the file through a separate SQLite connection. Each test declares
// its TempDb before the storage, so the storage is destroyed before the directory is removed.
struct TempDb {
    std::filesystem::path dir;
    explicit TempDb(const std::string& name)
        : dir(std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()))) {
        // A run that was killed may have left a directory with the same process id; old rows in it
        // would upset the first comparisons.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~TempDb() {
        // With an error code the removal reports failure instead of throwing, and an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path file() const { return dir / "k.db"; }
};

// Everything a download reads about one player, as one value to compare.
struct View {
    // Empty while no such player is stored, and that absence is compared like any other value.
    std::optional<PlayerRecord> player;
    bool owns_k1 = false, owns_k2 = false;
    std::optional<VillageRecord> v1, v2;
    Adjustment score, p1, p2;
    int current_vn = 0, on_map = 0;
    std::int64_t ledger = 0;
    std::string current_of_k1;
    bool due_soon = false, due_later = false;
};

// Turns the five fields into one string that EXPECT_EQ can compare and print: gold 15 and sp 1
// give 15/0/1/0/0. A field left out here could differ without failing a test.
std::string describe(const Adjustment& a) {
    return std::to_string(a.gold) + "/" + std::to_string(a.pop) + "/" + std::to_string(a.sp) + "/" +
           std::to_string(a.upkeep) + "/" + std::to_string(a.score);
}

// Uses EXPECT and not ASSERT, so one stale step lists each field that differs and the later steps
// still run. A new View field needs a line here, or look() reads it for nothing.
void expect_same(const View& a, const View& b, const std::string& step) {
    EXPECT_EQ(a.player, b.player) << step;
    EXPECT_EQ(a.owns_k1, b.owns_k1) << step;
    EXPECT_EQ(a.owns_k2, b.owns_k2) << step;
    EXPECT_EQ(a.v1, b.v1) << step;
    EXPECT_EQ(a.v2, b.v2) << step;
    EXPECT_EQ(describe(a.score), describe(b.score)) << step;
    EXPECT_EQ(describe(a.p1), describe(b.p1)) << step;
    EXPECT_EQ(describe(a.p2), describe(b.p2)) << step;
    EXPECT_EQ(a.current_vn, b.current_vn) << step;
    EXPECT_EQ(a.on_map, b.on_map) << step;
    EXPECT_EQ(a.ledger, b.ledger) << step;
    EXPECT_EQ(a.current_of_k1, b.current_of_k1) << step;
    EXPECT_EQ(a.due_soon, b.due_soon) << step;
    EXPECT_EQ(a.due_later, b.due_later) << step;
}

// A fixed time in milliseconds. Due times in the steps are set relative to it, so the results do
// not depend on the real clock.
constexpr std::int64_t kNow = 1'000'000;

// Runs inside read transactions as well as writes, so it must only read. Village number 0 carries
// the score adjustment; 1 and 2 carry those of the two villages.
View look(StorageTx& tx) {
    View v;
    v.due_soon = tx.any_due(kNow);
    v.due_later = tx.any_due(kNow + 3'600'000);
    v.player = tx.player("P1");
    v.owns_k1 = tx.key_owns("K1", "P1");
    v.owns_k2 = tx.key_owns("K2", "P1");
    v.v1 = tx.village("P1", 1);
    v.v2 = tx.village("P1", 2);
    v.score = tx.pending("P1", 0);
    v.p1 = tx.pending("P1", 1);
    v.p2 = tx.pending("P1", 2);
    v.current_vn = tx.rivals().current_village("P1");
    v.on_map = tx.villages_on_map("P1");
    v.ledger = tx.ledger_mark();
    v.current_of_k1 = tx.rivals().current_pid_of_key("K1");
    return v;
}

// The callback replaces the whole View, so if it runs more than once nothing from an earlier run
// is left in the result.
View retryable(Storage& s) {
    View v;
    s.read_retryable([&](StorageTx& tx) { v = look(tx); });
    return v;
}

// The reference side of each comparison: the other two routes have to match what this one returns.
View database(Storage& s) {
    View v;
    s.read([&](StorageTx& tx) { v = look(tx); });
    return v;
}

// What a write sees before it changes anything; the write is then refused.
View in_write(Storage& s) {
    View v;
    s.write([&](StorageTx& tx) {
        v = look(tx);
        return false;
    });
    return v;
}

// Builds a record for P1 from scratch, so storing it overwrites a village without reading it
// first. The steps use slot 0 for a village off the map and 17 or 18 for one on it.
VillageRecord village(int vn, std::int64_t gold, std::int64_t slot) {
    VillageRecord v;
    v.player_id = "P1";
    v.vn = vn;
    v.gold = gold;
    v.slot = slot;
    return v;
}

}  // namespace

// The steps build on each other and their order matters: several dereference a player or village
// that an earlier step stored, without checking that it is there.
TEST(RowCache, RetryableReadsAgreeWithTheDatabaseAfterEveryKindOfWrite) {
    TempDb db("kv_rows_");
    auto s = open_sqlite_storage(db.file(), 2);
    using Write = std::function<bool(StorageTx&)>;
    // A null write means only compare, which covers the empty database. With throws set, the write
    // has to end in a StorageError that reaches the caller.
    struct Step {
        const char* name;
        Write write;
        bool throws = false;
    };
    const std::vector<Step> steps = {
        {"nothing yet", nullptr},
        {"a new player with a village and a key",
         [](StorageTx& tx) {
             PlayerRecord p;
             p.id = "P1";
             p.created_ms = 5;
             tx.put_player(p);
             tx.put_village(village(1, 2000, 0));
             tx.bind_key("K1", "P1", kNow);
             tx.rivals().set_current_pid_of_key("K1", "P1");
             return true;
         }},
        // The update keeps the stored creation time, whatever the record says.
        {"the player renamed, written without reading it first",
         [](StorageTx& tx) {
             PlayerRecord p;
             p.id = "P1";
             p.name = "Lord";
             // 99 differs from the stored 5, so a copy kept in memory exactly as it was handed in
             // would disagree with the database.
             p.created_ms = 99;
             tx.put_player(p);
             return true;
         }},
        {"the player read and then changed",
         [](StorageTx& tx) {
             auto p = tx.player("P1");
             p->created_ms = 77;
             p->score = 40;
             tx.put_player(*p);
             return true;
         }},
        {"the village changed after reading it",
         [](StorageTx& tx) {
             auto v = tx.village("P1", 1);
             v->gold = 1500;
             tx.put_village(*v);
             return true;
         }},
        {"the village put on the map",
         [](StorageTx& tx) {
             auto v = tx.village("P1", 1);
             v->slot = 17;
             tx.put_village(*v);
             return true;
         }},
        {"a colony on the map, not read first",
         [](StorageTx& tx) {
             // Reads after the earlier steps found no village 2, so a remembered absence has to
             // give way to the new row.
             tx.put_village(village(2, 300, 18));
             return true;
         }},
        {"pending gold and score, not read first",
         [](StorageTx& tx) {
             tx.add_pending("P1", 1, Adjustment{-50, 3, 0, 7, 0});
             tx.add_pending("P1", 0, Adjustment{0, 0, 0, 0, 12});
             return true;
         }},
        {"pending read, then added to",
         [](StorageTx& tx) {
             // The result is dropped on purpose: the read only makes the two additions below meet
             // an adjustment already read in this transaction. Their gold adds up to 10 + 5 = 15.
             tx.pending("P1", 2);
             tx.add_pending("P1", 2, Adjustment{10, 0, 1, 0, 0});
             tx.add_pending("P1", 2, Adjustment{5, 0, 0, 0, 0});
             return true;
         }},
        {"pending folded by a download",
         [](StorageTx& tx) {
             tx.clear_pending("P1", 1, kNow);
             tx.rivals().set_current_village("P1", 2);
             return true;
         }},
        {"a second key bound, the first pointed elsewhere",
         [](StorageTx& tx) {
             tx.bind_key("K2", "P1", kNow);
             // Only the current player of K1 moves; its binding to P1 is not touched here. That is
             // why the View holds owns_k1 and current_of_k1 separately.
             tx.rivals().set_current_pid_of_key("K1", "P2");
             return true;
         }},
        {"a refused write changes nothing",
         [](StorageTx& tx) {
             // These values differ from the stored ones (gold 1 against 1500, slot 0 against 17),
             // so a leak from the refused write would show in the View.
             tx.put_village(village(1, 1, 0));
             tx.add_pending("P1", 1, Adjustment{1, 1, 1, 1, 1});
             tx.rivals().set_current_village("P1", 1);
             return false;
         }},
        {"a failed write changes nothing",
         [](StorageTx& tx) {
             tx.put_village(village(2, 1, 0));
             tx.bind_key("K9", "P1", kNow);
             throw StorageError("boom");
             // Never reached, but it gives the lambda its bool return type; with the throw alone
             // it would return void and not fit into Write.
             return true;
         },
         true},
        {"a march due soon",
         [](StorageTx& tx) {
             MarchRecord m;
             m.kind = "attack";
             m.owner_pid = "P2";
             m.target = "P1";
             m.due_ms = kNow - 1;
             tx.insert_march(m);
             return true;
         }},
        {"the march settled, another due later",
         [](StorageTx& tx) {
             for (std::int64_t id : tx.due_marches(kNow)) tx.claim_march(id, "done", "server", kNow);
             MarchRecord m;
             m.kind = "attack";
             m.owner_pid = "P2";
             m.target = "P1";
             // One minute past kNow: beyond the cutoff of due_soon, but within the hour that
             // due_later looks ahead.
             m.due_ms = kNow + 60'000;
             tx.insert_march(m);
             return true;
         }},
        {"the colony taken off the map",
         [](StorageTx& tx) {
             auto v = tx.village("P1", 2);
             v->slot = 0;
             tx.put_village(*v);
             return true;
         }},
    };
    for (const Step& step : steps) {
        if (step.write) {
            if (step.throws)
                EXPECT_THROW(s->write(step.write), StorageError) << step.name;
            else
                s->write(step.write);
        }
        // Twice: the first may read the database and keep what it read, the second then reads memory.
        expect_same(retryable(*s), database(*s), std::string(step.name) + ", first read");
        expect_same(retryable(*s), database(*s), std::string(step.name) + ", second read");
        // Writes compute new values from what they read, so a stale row here would end up in the
        // database.
        expect_same(in_write(*s), database(*s), std::string(step.name) + ", in a write");
    }
}

TEST(RowCache, ConcurrentReadersSeeEveryCommitWholeAndInOrder) {
    TempDb db("kv_rows_mix_");
    auto s = open_sqlite_storage(db.file(), 8);
    s->write([](StorageTx& tx) {
        PlayerRecord p;
        p.id = "P1";
        tx.put_player(p);
        // Score, gold and pending gold all start at 0, so a reader that comes before the first
        // commit also finds three equal values.
        tx.put_village(village(1, 0, 0));
        return true;
    });
    // Each write counts one up from what it reads and sets the score, the gold and the pending gold
    // to the count; the village is written without reading it, so readers must go to the database
    // for it after every commit. Every third write is refused after writing -1. Writers run at once,
    // so they share commits under savepoints.
    constexpr int kWriters = 4, kWritesEach = 150, kReaders = 4;
    std::atomic<bool> writing{true};
    std::atomic<long> kept{0}, mixed{0}, refused_seen{0}, backwards{0}, reads{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < kWritesEach; ++i) {
                // Each writer refuses 50 of its 150 writes, writer 0 at i = 0, 3, 6 and so on,
                // which leaves 400 of the 600 to be kept.
                const bool refuse = (w + i) % 3 == 0;
                bool ok = s->write([refuse](StorageTx& tx) {
                    auto p = tx.player("P1");
                    Adjustment a = tx.pending("P1", 1);
                    // The count is read and raised inside one write. If two writers could start
                    // from the same score, the final score would fall short of kept.
                    const std::int64_t value = refuse ? -1 : p->score + 1;
                    p->score = value;
                    tx.put_player(*p);
                    tx.put_village(village(1, value, 0));
                    // Pending amounts add up, so only the difference goes in: with 7 stored, a
                    // value of 8 adds 1 and a refused -1 adds -8.
                    tx.add_pending("P1", 1, Adjustment{value - a.gold, 0, 0, 0, 0});
                    return !refuse;
                });
                if (ok) ++kept;
            }
        });
    for (int r = 0; r < kReaders; ++r)
        threads.emplace_back([&] {
            // Each reader has its own last value, because the order of commits is checked between
            // successive reads of one thread.
            std::int64_t last = 0;
            while (writing) {
                std::int64_t score = 0, gold = 0, pending = 0;
                s->read_retryable([&](StorageTx& tx) {
                    std::int64_t sc = tx.player("P1")->score;
                    std::int64_t g = tx.village("P1", 1)->gold;
                    std::int64_t pg = tx.pending("P1", 1).gold;
                    score = sc, gold = g, pending = pg;
                });
                ++reads;
                // Checked after the call returns, so a callback that ran more than once is judged
                // only by its last values.
                if (score != gold || gold != pending) ++mixed;
                if (score < 0) ++refused_seen;
                if (score < last) ++backwards;
                last = score;
            }
        });
    // Writers are joined before the flag drops, so the readers overlap with all the commits.
    // Joining the readers first would wait forever.
    for (int w = 0; w < kWriters; ++w) threads[static_cast<std::size_t>(w)].join();
    writing = false;
    for (std::size_t t = kWriters; t < threads.size(); ++t) threads[t].join();
    // Without a single read the three zero checks below would pass without having tested anything.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(refused_seen, 0);
    EXPECT_EQ(backwards, 0);
    View last = database(*s);
    EXPECT_EQ(last.player->score, kept);
    expect_same(retryable(*s), last, "after the writers");
}

TEST(RowCache, AnotherProcessWritingTheFileIsNoticedByTheNextWrite) {
    TempDb db("kv_rows_other_");
    auto s = open_sqlite_storage(db.file(), 2);
    s->write([](StorageTx& tx) {
        PlayerRecord p;
        p.id = "P1";
        tx.put_player(p);
        tx.put_village(village(1, 2000, 0));
        return true;
    });
    // Takes the village through the retryable path before the outside change, so that an old row
    // may already be in memory.
    EXPECT_EQ(retryable(*s).v1->gold, 2000);
    // Nothing this server expects, but a tool on the same file must not leave old rows in memory
    // past the server's next write.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.file().c_str(), &other), SQLITE_OK);
    // Waits up to five seconds for a lock held by the storage, where the update would otherwise
    // fail at once.
    sqlite3_busy_timeout(other, 5000);
    EXPECT_EQ(
        sqlite3_exec(other, "UPDATE villages SET gold = 7 WHERE player_id = 'P1'", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(other);
    // Touches no village, so the new gold cannot come from this write having stored the row
    // itself.
    s->write([](StorageTx& tx) {
        tx.count_usage("any", 1);
        return true;
    });
    EXPECT_EQ(retryable(*s).v1->gold, 7);
    expect_same(retryable(*s), database(*s), "after the other process");
}
