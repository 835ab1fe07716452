// korvandel-server: flags, config file, then serve until SIGINT or SIGTERM.
#include <pthread.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <thread>

#include "server/clock.hpp"
#include "server/config.hpp"
#include "server/http/game_server.hpp"
#include "server/storage/postgres/postgres_storage.hpp"
#include "server/storage/sqlite/sqlite_backup.hpp"

// Merges the settings in order of weight, built-in defaults, then the config file, then flags, and
// either copies the database and exits or serves until stopped. Exit code 1 means the address
// could not be bound; 2 means a bad setting, a failed backup or an exception.
int main(int argc, char** argv) {
    CLI::App app{"korvandel-server: the Korvandel game server"};
    std::string listen, config_file, clock_file;
    // -1 marks the flag as not given, since 0 is a valid request for a free port. The range check
    // keeps a negative number from arriving by the flag.
    int port = -1;
    std::string data;
    app.add_option("--listen", listen, "Address to listen on (default 127.0.0.1)");
    app.add_option("--port", port, "Port to listen on (default 8642; 0 takes a free one)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--data", data, "Data folder: database and mail folder (default ./korvandel-data)");
    std::string database;
    app.add_option("--database", database,
                   "postgresql://user@host:port/db: keep the state in PostgreSQL (the password from "
                   "PGPASSWORD or a password file, never here); without it SQLite in the data folder");
    app.add_option("--config", config_file,
                   "Config file of key = value lines (see korvandel-server.conf.example)");
    std::string backup;
    app.add_option("--backup", backup,
                   "Copy the data folder's database to this file while the server runs, then exit");
    app.add_option("--clock-file", clock_file,
                   "Tests only: read the time (Unix seconds) from this file instead of the system clock");
    CLI11_PARSE(app, argc, argv);

    kvs::ServerConfig cfg;
    if (!config_file.empty()) {
        // A returned value is the error message; an empty optional means the file was loaded into
        // cfg.
        if (auto err = kvs::load_config_file(config_file, cfg)) {
            std::fprintf(stderr, "korvandel-server: %s\n", err->c_str());
            return 2;
        }
    }
    // Flags win over the file.
    if (!listen.empty()) cfg.listen = listen;
    if (port >= 0) cfg.port = port;
    if (!data.empty()) cfg.data_dir = data;
    if (!database.empty()) cfg.database = database;
    if (!cfg.database.empty()) {
        // Checked after the merge, so an address from the config file is held to the same rule as
        // one from the flag.
        if (auto problem = kvs::postgres_url_problem(cfg.database)) {
            std::fprintf(stderr, "korvandel-server: %s\n", problem->c_str());
            return 2;
        }
    }

    // PostgreSQL has its own tool for a consistent copy of a running database.
    if (!backup.empty() && !cfg.database.empty()) {
        std::fprintf(stderr,
                     "korvandel-server: --backup copies the SQLite database only; back up PostgreSQL with "
                     "pg_dump, e.g. pg_dump --format=custom --file=%s '%s'\n",
                     backup.c_str(), cfg.database.c_str());
        return 2;
    }
    if (!backup.empty()) {
        // The source path comes from the merged settings, so --data and the config file choose
        // which database is copied.
        if (auto err = kvs::backup_sqlite(cfg.database_file(), backup)) {
            std::fprintf(stderr, "korvandel-server: %s\n", err->c_str());
            return 2;
        }
        std::cout << "korvandel-server: backup written to " << backup << std::endl;
        return 0;
    }

    // Stays null without --clock-file, and the server is handed the null pointer as it is.
    std::shared_ptr<kvs::Clock> clock;
    if (!clock_file.empty()) clock = std::make_shared<kvs::FileClock>(clock_file);

    // Signals go to one waiting thread, not to whichever worker happens to run.
    sigset_t sigs;
    sigemptyset(&sigs);
    sigaddset(&sigs, SIGINT);
    sigaddset(&sigs, SIGTERM);
    // Must come before any thread starts, because threads inherit the mask. A worker with these
    // signals unblocked could receive SIGTERM and end the process at once, and sigwait needs them
    // blocked as well.
    pthread_sigmask(SIG_BLOCK, &sigs, nullptr);
    // Writing to a connection the client has closed raises SIGPIPE, which by default ends the
    // process; ignored, the write just fails with an error.
    signal(SIGPIPE, SIG_IGN);

    try {
        kvs::GameServer server(cfg, clock);
        // Binding is separate from serving so that the real port is known and can be printed
        // first; for port 0, cfg.port itself still says 0.
        if (!server.bind()) {
            std::fprintf(stderr, "korvandel-server: cannot listen on %s:%d\n", cfg.listen.c_str(), cfg.port);
            return 1;
        }
        // Tests that ask for port 0 read the port from this line.
        std::cout << "korvandel-server listening on " << cfg.listen << ":" << server.port() << std::endl;
        std::thread waiter([&] {
            int sig = 0;
            sigwait(&sigs, &sig);
            // Runs on an ordinary thread rather than in a signal handler, so stop() is not limited
            // to the few calls a handler may make.
            server.stop();
        });
        // Blocks this thread until the server stops.
        server.serve();
        // serve() also ends without a signal when the socket fails; wake the waiter then.
        pthread_kill(waiter.native_handle(), SIGTERM);
        // The waiter uses server and sigs by reference, so it has to finish before they go out of
        // scope.
        waiter.join();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvandel-server: %s\n", e.what());
        return 2;
    }
    return 0;
}
