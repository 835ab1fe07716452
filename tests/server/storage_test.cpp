// The storage interface on both back ends, from one table of cases: what is written comes back, a
// refusal leaves nothing, and what must happen once happens once when several servers share a database.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "server/rules/alliance_clock.hpp"
#include "server/rules/village_settle.hpp"
#include "server/rules/war_rules.hpp"
#include "support/test_database.hpp"

using namespace kvs;
using kvtest::Backend;
using kvtest::TestDatabase;

namespace {

constexpr std::int64_t kNoon = 1'699'963'200'000;
constexpr std::int64_t kHour = 3'600'000;

PlayerRecord player(const std::string& id) {
    PlayerRecord p;
    p.id = id;
    p.created_ms = kNoon;
    return p;
}

class StorageOn : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        if (kvtest::server_tests_on_postgres()) GTEST_SKIP() << "runs on both back ends in the first run";
        db_ = TestDatabase::make(GetParam());
        // scripts/test always starts a cluster; only a bare ctest run gets here.
        if (!db_) GTEST_SKIP() << "KV_TEST_POSTGRES is not set: no PostgreSQL cluster to test against";
    }
    std::unique_ptr<TestDatabase> db_;
};

std::string backend_label(const ::testing::TestParamInfo<Backend>& p) {
    return kvtest::backend_name(p.param);
}

TEST_P(StorageOn, MigratesOnceAndRefusesANewerSchema) {
    {
        auto s = db_->open();
        s->write([](StorageTx& tx) {
            tx.put_player(player("P1"));
            return true;
        });
    }
    // Opening again keeps the data and runs no migration twice.
    {
        auto s = db_->open();
        bool found = false;
        s->read([&](StorageTx& tx) { found = tx.player("P1").has_value(); });
        EXPECT_TRUE(found);
    }
    const int version = GetParam() == Backend::sqlite ? sqlite_schema_version() : postgres_schema_version();
    EXPECT_EQ(db_->schema_version(), version);
    db_->set_schema_version(version + 1);
    try {
        db_->open();
        ADD_FAILURE() << "a newer schema was opened";
    } catch (const StorageError& e) {
        EXPECT_NE(std::string(e.what()).find("newer"), std::string::npos) << e.what();
    }
}

TEST_P(StorageOn, ARefusedWriteLeavesNothing) {
    auto s = db_->open();
    EXPECT_FALSE(s->write([](StorageTx& tx) {
        tx.put_player(player("P1"));
        return false;
    }));
    EXPECT_THROW(s->write([](StorageTx& tx) {
        tx.put_player(player("P2"));
        throw StorageError("boom");
        return true;
    }),
                 StorageError);
    // A statement the database refuses (a second player with the same address) fails the write.
    EXPECT_THROW(s->write([](StorageTx& tx) {
        PlayerRecord a = player("P3"), b = player("P4");
        a.email = b.email = "same@example.org";
        tx.put_player(a);
        tx.put_player(b);
        return true;
    }),
                 StorageError);
    bool any = true;
    s->read([&](StorageTx& tx) { any = tx.player("P1") || tx.player("P2") || tx.player("P3"); });
    EXPECT_FALSE(any);
    // And the connection it failed on serves the next write.
    EXPECT_TRUE(s->write([](StorageTx& tx) {
        tx.put_player(player("P5"));
        return true;
    }));
}

TEST_P(StorageOn, WritersAtOnceKeepTheirOwnOutcomes) {
    auto s = db_->open(8);
    // Many writers at once: a refusal or a failure among them undoes only its own changes.
    constexpr int kWriters = 64;
    std::vector<std::thread> threads;
    std::atomic<int> committed{0}, thrown{0};
    for (int i = 0; i < kWriters; ++i) {
        threads.emplace_back([&, i] {
            try {
                bool ok = s->write([i](StorageTx& tx) {
                    tx.put_player(player("P" + std::to_string(i)));
                    if (i % 3 == 2) throw StorageError("boom");
                    return i % 3 == 0;
                });
                if (ok) ++committed;
            } catch (const StorageError&) {
                ++thrown;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(committed, (kWriters + 2) / 3);
    EXPECT_EQ(thrown, (kWriters + 0) / 3);
    s->read([&](StorageTx& tx) {
        for (int i = 0; i < kWriters; ++i)
            EXPECT_EQ(tx.player("P" + std::to_string(i)).has_value(), i % 3 == 0) << i;
    });
}

TEST_P(StorageOn, RecordsComeBackAsWritten) {
    auto s = db_->open();
    PlayerRecord p = player("P1");
    p.name = "Ülrich's \"bow\"";  // quotes and UTF-8 travel as they are
    p.email = "p1@example.org";
    p.score = 1'000'000'000'000;  // past 32 bits
    p.alliance_id = 3;
    p.last_castle_hit_ms = kNoon - 5;
    VillageRecord v;
    v.player_id = "P1";
    v.vn = 2;
    v.gold = -7;
    v.slot = 12;
    v.vers = "1.1..94";
    v.colonised_ms = kNoon;
    MarchRecord m;
    m.kind = "attack";
    m.owner_pid = "P1";
    m.target = "P2";
    m.target_vn = 1;
    m.soldiers = 40;
    m.arrives_ms = m.due_ms = kNoon + kHour;
    s->write([&](StorageTx& tx) {
        tx.put_player(p);
        tx.put_player(player("P2"));
        tx.put_village(v);
        tx.put_slot({12, 1, 300, 400});
        tx.put_house({201, 50, 9, kNoon});
        tx.put_castle({2, kNoon + kHour});
        tx.put_rally_point({4, 10, 20, 3, "P1", "Ülrich", 150, 2, kNoon, 4000});
        m.id = tx.insert_march(m);
        tx.bind_key("K", "P2", kNoon);
        tx.bind_key("K", "P1", kNoon);  // same moment: the later binding counts as the last
        tx.add_question({"P1", "Ülrich", "Why?", kNoon});
        tx.count_usage("music", 2);
        tx.count_usage("music", 3);
        tx.put_login_link({"T", "P1", "K", kNoon, kNoon + kHour, false});
        tx.put_login_link({"T", "P1", "K", kNoon, kNoon + kHour, true});
        return true;
    });
    s->read([&](StorageTx& tx) {
        EXPECT_EQ(tx.player("P1"), p);
        EXPECT_EQ(tx.player_by_email("p1@example.org"), p);
        EXPECT_EQ(tx.player("P2")->email, "");
        EXPECT_EQ(tx.village("P1", 2), v);
        EXPECT_FALSE(tx.village("P1", 3));
        EXPECT_EQ(tx.villages_on_map("P1"), 1);
        EXPECT_EQ(tx.slot(12), (SlotRecord{12, 1, 300, 400}));
        EXPECT_EQ(tx.house(201)->skeletons, 9);
        EXPECT_EQ(tx.castle(2)->next_march_ms, kNoon + kHour);
        EXPECT_EQ(tx.rally_point(4)->owner_name, "Ülrich");
        EXPECT_EQ(tx.rally_point(4)->gold_generated, 4000);
        auto back = tx.march(m.id);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->state, "marching");
        EXPECT_EQ(back->soldiers, 40);
        EXPECT_EQ(tx.marching_at("P2").size(), 1u);
        EXPECT_EQ(tx.due_marches(kNoon + kHour), std::vector<std::int64_t>{m.id});
        EXPECT_TRUE(tx.due_marches(kNoon + kHour - 1).empty());
        EXPECT_EQ(tx.players_of_key("K"), 2);
        EXPECT_EQ(tx.last_player_of_key("K"), "P1");
        EXPECT_EQ(tx.questions().at(0).text, "Why?");
        EXPECT_EQ(tx.usage_count("music"), 5);
        EXPECT_TRUE(tx.login_link("T")->used);
        auto view = tx.slot_view(12);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->pid, "P1");
        EXPECT_EQ(view->alliance_id, 3);
        EXPECT_EQ(view->main_level, -1);  // no village 1
    });
}

TEST_P(StorageOn, TheLedgerKeepsWhatADownloadFolded) {
    auto s = db_->open();
    std::int64_t mark = 0;
    s->write([&](StorageTx& tx) {
        tx.put_player(player("P1"));
        tx.add_pending("P1", 1, {100, 0, 0, 0, 0});
        mark = tx.ledger_mark();
        tx.add_pending("P1", 1, {20, 5, 1, 0, 3});
        tx.add_pending("P1", 2, {1, 0, 0, 0, 0});
        return true;
    });
    s->write([&](StorageTx& tx) {
        EXPECT_EQ(tx.pending("P1", 1).gold, 120);
        tx.clear_pending("P1", 1, kNoon);
        return true;
    });
    s->read([&](StorageTx& tx) {
        EXPECT_TRUE(tx.pending("P1", 1).empty());
        EXPECT_EQ(tx.pending("P1", 2).gold, 1);
        Adjustment after = tx.folded_after("P1", 1, mark);
        EXPECT_EQ(after.gold, 20);
        EXPECT_EQ(after.score, 3);
        EXPECT_TRUE(tx.folded_after("P1", 2, 0).empty());  // not folded yet
    });
}

// Marches due, an alliance three hours behind on its tick with a point that pays, an ended war.
std::vector<std::int64_t> seed_world(Storage& s, int marches) {
    std::vector<std::int64_t> ids;
    s.write([&](StorageTx& tx) {
        for (int i = 0; i < marches; ++i) {
            MarchRecord m;
            m.kind = "relocate";
            m.owner_pid = "P1";
            m.target = "P1";
            m.arrives_ms = m.due_ms = kNoon;
            ids.push_back(tx.insert_march(m));
        }
        for (AllianceRecord al : tx.rivals().alliances()) {
            al.tick_ms = kNoon - 3 * kHour;
            tx.rivals().put_alliance(al);
        }
        tx.put_rally_point({1, 0, 0, 1, "P1", "P1", 10, 1, kNoon - 3 * kHour, 0});
        tx.rivals().add_war(new_war(2, 3, kNoon - 80 * kHour));
        return true;
    });
    return ids;
}

// The tick and the war's payment applied to the world as one step.
void advance(StorageTx& tx) {
    advance_alliances(tx.rivals(), kNoon);
}

std::vector<AllianceRecord> alliances_of(Storage& s) {
    std::vector<AllianceRecord> out;
    s.read([&](StorageTx& tx) { out = tx.rivals().alliances(); });
    return out;
}

// What the point has brought its alliance so far (added to, not set, by each tick).
std::int64_t point_gold(Storage& s) {
    std::int64_t gold = -1;
    s.read([&](StorageTx& tx) { gold = tx.rally_point(1)->gold_generated; });
    return gold;
}

// Two servers on one database, each with its own connections, asking at the same moment: every
// march is settled by exactly one of them, and the tick and the war's stake count once, just as
// one step on a database of its own leaves them.
TEST_P(StorageOn, TwoServersOnOneDatabaseApplyEachRuleOnce) {
    auto reference_db = TestDatabase::make(GetParam());
    auto reference = reference_db->open(1);
    seed_world(*reference, 0);
    reference->write([](StorageTx& tx) {
        advance(tx);
        return true;
    });

    auto a = db_->open(4);
    auto b = db_->open(4);
    constexpr int kMarches = 40;
    const std::vector<std::int64_t> ids = seed_world(*a, kMarches);
    std::atomic<int> claims{0};
    std::vector<std::thread> threads;
    // Both with connections open, so that their first writes meet.
    for (Storage* s : {a.get(), b.get()}) s->read([](StorageTx& tx) { tx.ledger_mark(); });
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            Storage& s = t % 2 ? *a : *b;
            for (std::int64_t id : ids)
                s.write([&](StorageTx& tx) {
                    advance(tx);
                    if (tx.claim_march(id, "settled", t % 2 ? "a" : "b", kNoon)) ++claims;
                    return true;
                });
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(claims, kMarches);
    b->read([&](StorageTx& tx) { EXPECT_TRUE(tx.marching(100).empty()); });
    const auto want = alliances_of(*reference);
    const auto got = alliances_of(*b);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].treasury, want[i].treasury) << want[i].name;
        EXPECT_EQ(got[i].tick_ms, want[i].tick_ms) << want[i].name;
    }
    EXPECT_EQ(point_gold(*b), point_gold(*reference));
    // The reference run did pay something, so the comparison means something.
    EXPECT_GT(want[0].treasury, 0);
    EXPECT_GT(want[1].treasury + want[2].treasury, 0);
    EXPECT_GT(point_gold(*reference), 0);
}

// Writers of one player's own rows and world writers at once, on two servers sharing the database:
// nothing either adds to a player is lost, a writer that reaches past its player's rows still counts
// once, and a player the own rows' writers meet first is made once.
TEST_P(StorageOn, OwnRowWritersBesideWorldWritersLoseNothing) {
    auto a = db_->open(4);
    auto b = db_->open(4);
    const std::vector<std::string> pids = {"P1", "P2", "P3", "P4"};  // P4 is made by the writers
    a->write([&](StorageTx& tx) {
        for (int i = 0; i < 3; ++i) {
            tx.put_player(player(pids[i]));
            tx.put_village(default_village(pids[i], 1, kNoon));
        }
        return true;
    });
    constexpr int kThreads = 8;
    constexpr int kRounds = 25;
    std::vector<std::atomic<int>> arrows(pids.size()), gold(pids.size());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            Storage& s = t % 2 ? *a : *b;
            for (int r = 0; r < kRounds; ++r) {
                const std::size_t i = static_cast<std::size_t>(t + r) % pids.size();
                const std::string& pid = pids[i];
                if (t % 4 < 2) {
                    const bool ok = s.write_own(pid, [&](StorageTx& tx) {
                        auto p = tx.player(pid);
                        if (!p) p = player(pid);
                        auto v = tx.village(pid, 1);
                        if (!v) v = default_village(pid, 1, kNoon);
                        if (r % 5 == 0) tx.castle(1);
                        p->arrows += 1;
                        v->gold += 1;
                        tx.put_player(*p);
                        tx.put_village(*v);
                        return true;
                    });
                    if (ok) ++arrows[i], ++gold[i];
                } else {
                    // A world writer that touches two players, as a battle does.
                    const std::size_t j = (i + 1) % 3;
                    const bool ok = s.write([&](StorageTx& tx) {
                        tx.castle(1);
                        for (std::size_t k : {i, j}) {
                            auto v = tx.village(pids[k], 1);
                            if (!v) return false;
                            v->gold += 10;
                            tx.put_village(*v);
                        }
                        return true;
                    });
                    if (ok) gold[i] += 10, gold[j] += 10;
                }
            }
        });
    for (auto& t : threads) t.join();
    const std::int64_t start_gold = default_village("P1", 1, kNoon).gold;
    b->read([&](StorageTx& tx) {
        for (std::size_t i = 0; i < pids.size(); ++i) {
            auto p = tx.player(pids[i]);
            auto v = tx.village(pids[i], 1);
            ASSERT_TRUE(p && v) << pids[i];
            EXPECT_EQ(p->arrows, player(pids[i]).arrows + arrows[i]) << pids[i];
            EXPECT_EQ(v->gold, start_gold + gold[i]) << pids[i];
        }
    });
    EXPECT_GT(arrows[3], 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, StorageOn, ::testing::Values(Backend::sqlite, Backend::postgresql),
                         backend_label);

// Of several processes on one PostgreSQL database one runs the background round; when it goes,
// the next to ask takes over.
TEST(PostgresStorage, OneServerAtATimeLeadsTheSweeps) {
    if (kvtest::server_tests_on_postgres()) GTEST_SKIP() << "ran in the first run";
    auto db = TestDatabase::make(Backend::postgresql);
    if (!db) GTEST_SKIP() << "KV_TEST_POSTGRES is not set: no PostgreSQL cluster to test against";
    auto a = db->open(2);
    auto b = db->open(2);
    EXPECT_TRUE(a->lead_sweeps());
    EXPECT_FALSE(b->lead_sweeps());
    EXPECT_TRUE(a->lead_sweeps());  // asking again keeps it
    a.reset();
    EXPECT_TRUE(b->lead_sweeps());
}

TEST(PostgresStorage, RefusesAPasswordInTheUrlAndSaysWhereItGoes) {
    if (kvtest::server_tests_on_postgres()) GTEST_SKIP() << "ran in the first run";
    struct Case {
        const char* url;
        bool usable;
    };
    const Case cases[] = {
        {"postgresql://kv@localhost:5432/korvandel", true},
        {"postgres://kv@/korvandel?host=/run/postgresql", true},
        {"postgresql://kv:secret@localhost/korvandel", false},
        {"postgresql://kv@localhost/korvandel?password=secret", false},
        {"host=localhost dbname=korvandel", false},  // not a URL
        {"/var/lib/korvandel", false},
    };
    for (const Case& c : cases) {
        auto problem = postgres_url_problem(c.url);
        EXPECT_EQ(!problem, c.usable) << c.url;
        if (problem) {
            EXPECT_EQ(problem->find("secret"), std::string::npos) << *problem;
        }
    }
    EXPECT_NE(postgres_url_problem("postgresql://kv:secret@localhost/db")->find("PGPASSWORD"),
              std::string::npos);
}

// A table or column lost since the migrations ran stops the start, rather than failing requests.
TEST(PostgresStorage, AMissingTableOrColumnRefusesToStart) {
    if (kvtest::server_tests_on_postgres()) GTEST_SKIP() << "ran in the first run";
    struct Case {
        const char* damage;
        const char* says;
    };
    const Case cases[] = {
        {"ALTER TABLE marches DROP COLUMN armed_ms", "table marches lacks column armed_ms"},
        {"DROP TABLE reports", "table reports is missing"},
    };
    for (const Case& c : cases) {
        auto db = TestDatabase::make(Backend::postgresql);
        if (!db) GTEST_SKIP() << "KV_TEST_POSTGRES is not set: no PostgreSQL cluster to test against";
        db->open(1).reset();
        pg::Conn(db->url()).exec(c.damage);
        try {
            db->open(1);
            ADD_FAILURE() << "opened after " << c.damage;
        } catch (const StorageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// A schema the account may not make is a clear refusal, not a half-made database.
TEST(PostgresStorage, AnAccountThatCannotMakeTheSchemaIsRefused) {
    if (kvtest::server_tests_on_postgres()) GTEST_SKIP() << "ran in the first run";
    auto db = TestDatabase::make(Backend::postgresql);
    if (!db) GTEST_SKIP() << "KV_TEST_POSTGRES is not set: no PostgreSQL cluster to test against";
    // A search path that names no schema leaves nowhere to make the tables.
    const std::string url = kvtest::postgres_base_url() +
                            (kvtest::postgres_base_url().find('?') == std::string::npos ? "?" : "&") +
                            "options=-csearch_path%3Dkv_no_such_schema";
    try {
        open_postgres_storage(url);
        ADD_FAILURE() << "opened without a schema";
    } catch (const StorageError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot make"), std::string::npos) << e.what();
    }
}

}  // namespace
