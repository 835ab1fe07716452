// A damaged, missing or incomplete database stops the start with a clear word; backups restore.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "server/storage/sqlite/sqlite_backup.hpp"
#include "server/storage/sqlite/wal_check.hpp"
#include "server_fixture.hpp"

namespace {

using kvtest::Device;
namespace fs = std::filesystem;

class Damage : public kvtest::ServerTest {
  protected:
    // Files, their log and file copies are SQLite's own.
    void SetUp() override {
        if (on_postgres()) GTEST_SKIP() << "SQLite's files only";
        ServerTest::SetUp();
    }

    fs::path db() const { return cfg.database_file(); }

    // The message the server stops with; "" when it starts.
    std::string start_error() {
        try {
            server = std::make_unique<kvs::GameServer>(cfg, clock);
            return "";
        } catch (const std::exception& e) {
            return e.what();
        }
    }

    static void sql(const fs::path& file, const char* statements) {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &h), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(h, statements, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(h);
    }

    // Overwrites n bytes at an offset.
    static void scribble(const fs::path& file, std::size_t offset, std::size_t n) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(offset));
        f << std::string(n, '\x5a');
    }

    static unsigned mode_of(const fs::path& f) {
        struct stat st {};
        return ::stat(f.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
    }
};

TEST_F(Damage, FilesAreTheOwnersOnly) {
    Device d = device();
    ASSERT_EQ(upload(d, 1).status, 200);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::path f = db().string() + suffix;
        ASSERT_TRUE(fs::exists(f)) << f;
        EXPECT_EQ(mode_of(f), 0600u) << f;
    }
}

TEST_F(Damage, AMissingOrEmptyDatabaseWherePlayersWereRefusesToStart) {
    Device d = device();
    ASSERT_EQ(upload(d, 1).status, 200);
    server.reset();
    ASSERT_TRUE(fs::exists(db().string() + ".marker"));
    for (bool empty : {false, true}) {
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(db().string() + suffix);
        if (empty) std::ofstream(db()).flush();
        // Without the marker the first key to ask would be handed every old id.
        std::string error = start_error();
        EXPECT_NE(error.find(empty ? "is empty" : "is missing"), std::string::npos) << error;
        EXPECT_NE(error.find("backup"), std::string::npos) << error;
    }
    // A folder that never held players starts afresh as before.
    fs::remove_all(cfg.data_dir);
    EXPECT_EQ(start_error(), "");
}

TEST_F(Damage, ADamagedDatabaseOrAMissingTableRefusesToStart) {
    Device d = device();
    ASSERT_EQ(upload(d, 1).status, 200);
    server.reset();
    const fs::path good = dir_ / "good.db";
    fs::copy_file(db(), good);

    // A missing table would otherwise be met as a 500 by the first request that needs it.
    sql(db(), "DROP TABLE questions");
    std::string error = start_error();
    EXPECT_NE(error.find("table questions is missing"), std::string::npos) << error;
    fs::copy_file(good, db(), fs::copy_options::overwrite_existing);
    sql(db(), "ALTER TABLE login_links DROP COLUMN used");
    error = start_error();
    EXPECT_NE(error.find("table login_links lacks column used"), std::string::npos) << error;

    // Pages overwritten in the middle of the file.
    fs::copy_file(good, db(), fs::copy_options::overwrite_existing);
    const std::size_t size = fs::file_size(db());
    ASSERT_GT(size, 3 * 4096u);
    for (std::size_t page = 1; page * 4096 < size; ++page) scribble(db(), page * 4096 + 8, 200);
    error = start_error();
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;

    // The program says so and stops with exit code 2.
    if (fs::exists(KV_SERVER_BIN)) {
        const std::string cmd = std::string(KV_SERVER_BIN) + " --port 0 --data " + cfg.data_dir.string() +
                                " > /dev/null 2> " + (dir_ / "err").string();
        EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 2);
        std::ifstream in(dir_ / "err");
        std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(said.find("is damaged"), std::string::npos) << said;
    }

    fs::copy_file(good, db(), fs::copy_options::overwrite_existing);
    EXPECT_EQ(start_error(), "");
}

TEST_F(Damage, ADamagedWriteAheadLogIsReportedNotDropped) {
    server.reset();
    // A log with several committed transactions, as a server killed under load leaves it.
    const fs::path live = dir_ / "live.db", copy_db = dir_ / "copy.db";
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(live.c_str(), &h), SQLITE_OK);
    sqlite3_exec(h, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE t (x TEXT)", nullptr,
                 nullptr, nullptr);
    for (int i = 0; i < 6; ++i)
        sqlite3_exec(h, ("INSERT INTO t VALUES ('" + std::string(3000, 'a' + i) + "')").c_str(), nullptr,
                     nullptr, nullptr);
    fs::copy_file(live, copy_db);
    fs::copy_file(live.string() + "-wal", copy_db.string() + "-wal");
    sqlite3_close(h);
    const fs::path wal = copy_db.string() + "-wal";

    EXPECT_EQ(kvs::damaged_wal(wal), std::nullopt);
    // A flipped byte in a frame of the second transaction: SQLite would keep only the first.
    const std::size_t frame = 24 + 4096;
    fs::copy_file(wal, dir_ / "wal.good");
    scribble(wal, 32 + 3 * frame + 100, 1);
    auto damage = kvs::damaged_wal(wal);
    ASSERT_TRUE(damage.has_value());
    EXPECT_NE(damage->find("committed after it would be lost"), std::string::npos) << *damage;

    // The server stops on it, and leaves the log as it was.
    fs::copy_file(copy_db, db(), fs::copy_options::overwrite_existing);
    fs::copy_file(wal, db().string() + "-wal", fs::copy_options::overwrite_existing);
    std::string error = start_error();
    EXPECT_NE(error.find("korvandel.db-wal is damaged"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(db().string() + "-wal"));

    // A torn last transaction is no damage: it was never acknowledged.
    fs::copy_file(dir_ / "wal.good", wal, fs::copy_options::overwrite_existing);
    fs::resize_file(wal, fs::file_size(wal) - 1000);
    EXPECT_EQ(kvs::damaged_wal(wal), std::nullopt);
    // Nor is a log header alone, or none.
    fs::resize_file(wal, 32);
    EXPECT_EQ(kvs::damaged_wal(wal), std::nullopt);
    EXPECT_EQ(kvs::damaged_wal(dir_ / "none-wal"), std::nullopt);
}

TEST_F(Damage, ABackupTakenWhileServingRestores) {
    if (!fs::exists(KV_SERVER_BIN)) GTEST_SKIP() << "korvandel-server is not built";
    Device d = device();
    ASSERT_EQ(upload(d, 1, {{"gold", "7777"}, {"name", "Astrid"}}).status, 200);
    const fs::path backup = dir_ / "backup.db";
    // The program's own flag, against the folder the running server uses.
    const std::string cmd = std::string(KV_SERVER_BIN) + " --data " + cfg.data_dir.string() + " --backup " +
                            backup.string() + " > /dev/null";
    ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
    EXPECT_EQ(mode_of(backup), 0600u);
    // Played on after the backup: the restore goes back to it.
    ASSERT_EQ(upload(d, 1, {{"gold", "1"}}).status, 200);
    server.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(db().string() + suffix);
    fs::copy_file(backup, db());
    start();
    nlohmann::json j = json_of(download(d));
    EXPECT_EQ(j["gold"], 7777);
    EXPECT_EQ(j["name"], "Astrid");

    // A backup of a folder without a database makes nothing.
    EXPECT_NE(kvs::backup_sqlite(dir_ / "nowhere" / "korvandel.db", dir_ / "b2.db"), std::nullopt);
    EXPECT_FALSE(fs::exists(dir_ / "b2.db"));
}

}  // namespace
