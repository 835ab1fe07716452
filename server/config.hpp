// The server's settings: defaults, then the optional config file, then the command-line flags.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kvs {

struct ServerConfig {
    std::string listen = "127.0.0.1";
    int port = 8642;
    std::filesystem::path data_dir = "korvandel-data";
    // A postgresql:// URL (no password in it: libpq reads PGPASSWORD or a password file) puts the
    // state in PostgreSQL, where several server processes can share it; empty keeps SQLite in the
    // data folder, which then holds the mail folder only.
    std::string database;
    // Connections each process keeps open to PostgreSQL at most.
    int database_connections = 16;
    // The shared request token every body carries as "hash".
    std::string token = "kvgat3watch";
    // The base address handed out by getKorvandelURL.php and used in mailed links; empty means
    // http://<listen>:<port> (127.0.0.1 when listening on every address).
    std::string public_url;
    // Version policy: the current client version answers "0"; older ones "1", or "2" below the minimum.
    std::string version_current = "1.1..94";
    std::string version_minimum;
    // Worker threads that answer complete requests (and database connections kept open). Connections
    // do not hold them: a request is read whole before a worker sees it.
    int threads = 64;
    // Request bodies, however they are framed; a larger one is never read and gets HTTP 413.
    int max_body_bytes = 64 * 1024;
    // The whole time a request may take to arrive, head and body; and how long a kept-alive
    // connection may stay idle. Either past: the connection is closed.
    int request_seconds = 10;
    int keep_alive_seconds = 5;
    // Open connections at most; past it new ones are closed at once.
    int max_connections = 8192;
    // Requests per device key: a burst, then so many a second.
    double rate_burst = 20;
    double rate_per_second = 5;
    // A key may bring at most this many new player ids into the game.
    int max_players_per_key = 10;
    // And one client address at most this many an hour, so ids cannot be claimed in bulk with fresh keys.
    int max_new_players_per_address = 30;
    // Help pages; empty means the file that ships with the server.
    std::filesystem::path help_pages;
    // Log one line per request (path, status, time; never bodies or headers).
    bool access_log = false;
    // Mail: SMTP through libcurl when smtp_url is set, else files in <data>/mail/.
    std::string smtp_url;
    std::string smtp_user;
    std::string smtp_password;
    std::string mail_from = "korvandel@localhost";
    // How long a log-in confirmation link works, and how soon a second one may be mailed.
    int login_link_hours = 24;
    int login_mail_gap_minutes = 10;
    // Country databases for the rankings' flags (Debian's geoip-database); a missing file gives "XX".
    std::filesystem::path geoip_file = "/usr/share/GeoIP/GeoIP.dat";
    std::filesystem::path geoip6_file = "/usr/share/GeoIP/GeoIPv6.dat";
    // Log-in mails to one address: the gap above, and at most this many a day.
    int login_mails_per_day = 5;
    // How often the server settles due marches and sends the castles out on its own; 0: only when
    // a request asks.
    int sweep_seconds = 10;
    // An acknowledged upload survives the server being killed either way; on, each commit also waits
    // for the disk, so that it survives a power cut (SQLite synchronous=FULL instead of NORMAL).
    bool sync_commits = false;

    std::string effective_public_url(int bound_port) const;
    std::filesystem::path effective_help_pages() const;
    // <data>/korvandel.db
    std::filesystem::path database_file() const;
};

// Reads "key = value" lines ("#" or ";" start a comment line) over cfg. On a bad line or an unknown
// key it returns a message naming the line; nullopt on success.
std::optional<std::string> load_config_file(const std::filesystem::path& file, ServerConfig& cfg);

}  // namespace kvs
