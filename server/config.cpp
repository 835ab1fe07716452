/*
 * Fills ServerConfig from a settings file and works out the values that have a fallback when their
 * setting is empty. load_config_file builds a table from key to setter, in which a setter parses
 * the text, checks it and writes its field, then walks the lines and stops at the first bad one.
 * The lines before that one have already changed the config, so a caller that gets a message holds
 * a partly filled config.
 */
#include "server/config.hpp"

#include <charconv>
#include <fstream>
#include <functional>
#include <map>

namespace kvs {

namespace {

// Carriage returns count as blanks, so a file with CRLF line ends reads the same. Text of blanks
// only gives an empty string.
std::string trim(const std::string& s) {
    const char* ws = " \t\r\n";
    auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// The end check refuses a tail and ec refuses empty text and overflow: "12x" and "" fail, "-3"
// gives -3. With "12x" out is already 12 when the call fails, so callers parse into a local.
bool to_int(const std::string& v, int& out) {
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && end == v.data() + v.size();
}

// "inf" and "nan" parse here; the range check in load_config_file turns both down.
bool to_double(const std::string& v, double& out) {
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && end == v.data() + v.size();
}

// Case matters, so "True" is refused, and out keeps its value on a refusal.
bool to_bool(const std::string& v, bool& out) {
    if (v == "true" || v == "1" || v == "yes" || v == "on") return out = true, true;
    if (v == "false" || v == "0" || v == "no" || v == "off") return out = false, true;
    return false;
}

}  // namespace

// The port comes from the caller, not from the setting, which may be 0 and then names no port to
// connect to.
std::string ServerConfig::effective_public_url(int bound_port) const {
    if (!public_url.empty()) {
        std::string u = public_url;
        while (!u.empty() && u.back() == '/') u.pop_back();
        // Without trailing slashes, a path that starts with one can be appended directly.
        return u;
    }
    // The listen-on-everything addresses are no target for a client, so the loopback address takes
    // their place.
    std::string host = (listen == "0.0.0.0" || listen == "::" || listen.empty()) ? "127.0.0.1" : listen;
    // A colon marks an IPv6 address, which a URL needs in brackets so that the port stays apart:
    // ::1 becomes [::1].
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return "http://" + host + ":" + std::to_string(bound_port);
}

std::filesystem::path ServerConfig::effective_help_pages() const {
    if (!help_pages.empty()) return help_pages;
    // The pages ship beside the server's sources.
    return std::filesystem::path(__FILE__).parent_path() / "data" / "help_pages.txt";
}

std::filesystem::path ServerConfig::database_file() const {
    return data_dir / "korvandel.db";
}

std::optional<std::string> load_config_file(const std::filesystem::path& file, ServerConfig& cfg) {
    std::ifstream in(file);
    if (!in) return "cannot read the config file " + file.string();
    using Setter = std::function<bool(const std::string&)>;
    // The setters keep references into cfg, so the table must not outlive this call.
    auto text = [](std::string& f) { return Setter([&f](const std::string& v) { return f = v, true; }); };
    // The field is assigned only after the range check, so a refused value leaves it alone. Both
    // bounds are allowed: port takes 0 and 65535 but not 65536.
    auto whole = [](int& f, int lo, int hi) {
        return Setter([&f, lo, hi](const std::string& v) {
            int x = 0;
            return to_int(v, x) && x >= lo && x <= hi && (f = x, true);
        });
    };
    auto real = [](double& f) {
        return Setter([&f](const std::string& v) {
            double x = 0;
            return to_double(v, x) && x > 0 && x < 1e9 && (f = x, true);
        });
    };
    auto path = [](std::filesystem::path& f) {
        return Setter([&f](const std::string& v) { return f = v, true; });
    };
    const std::map<std::string, Setter> setters = {
        {"listen", text(cfg.listen)},
        {"port", whole(cfg.port, 0, 65535)},
        {"data", path(cfg.data_dir)},
        {"database", text(cfg.database)},
        {"database_connections", whole(cfg.database_connections, 1, 1000)},
        {"token", text(cfg.token)},
        {"public_url", text(cfg.public_url)},
        {"version_current", text(cfg.version_current)},
        {"version_minimum", text(cfg.version_minimum)},
        {"threads", whole(cfg.threads, 1, 1024)},
        {"max_body_bytes", whole(cfg.max_body_bytes, 1024, 16 * 1024 * 1024)},
        {"request_seconds", whole(cfg.request_seconds, 1, 600)},
        {"keep_alive_seconds", whole(cfg.keep_alive_seconds, 1, 600)},
        {"max_connections", whole(cfg.max_connections, 16, 1000000)},
        {"rate_burst", real(cfg.rate_burst)},
        {"rate_per_second", real(cfg.rate_per_second)},
        {"max_players_per_key", whole(cfg.max_players_per_key, 1, 1000000)},
        {"max_new_players_per_address", whole(cfg.max_new_players_per_address, 1, 1000000)},
        {"help_pages", path(cfg.help_pages)},
        {"geoip_file", path(cfg.geoip_file)},
        {"geoip6_file", path(cfg.geoip6_file)},
        {"access_log", Setter([&cfg](const std::string& v) { return to_bool(v, cfg.access_log); })},
        {"smtp_url", text(cfg.smtp_url)},
        {"smtp_user", text(cfg.smtp_user)},
        {"smtp_password", text(cfg.smtp_password)},
        {"mail_from", text(cfg.mail_from)},
        {"login_link_hours", whole(cfg.login_link_hours, 1, 24 * 30)},
        {"login_mail_gap_minutes", whole(cfg.login_mail_gap_minutes, 0, 24 * 60)},
        {"login_mails_per_day", whole(cfg.login_mails_per_day, 1, 1000)},
        {"sweep_seconds", whole(cfg.sweep_seconds, 0, 3600)},
        {"sync_commits", Setter([&cfg](const std::string& v) { return to_bool(v, cfg.sync_commits); })},
    };
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string t = trim(line);
        // A comment has to be a line of its own; a # after a value becomes part of that value.
        if (t.empty() || t[0] == '#' || t[0] == ';') continue;
        // The first = splits the line, so a value may hold more of them: "key = a=b" gives a=b.
        // When a key is repeated, the last line wins.
        auto eq = t.find('=');
        std::string where = file.string() + ":" + std::to_string(number) + ": ";
        if (eq == std::string::npos) return where + "expected key = value";
        std::string key = trim(t.substr(0, eq));
        auto it = setters.find(key);
        if (it == setters.end()) return where + "unknown setting '" + key + "'";
        // The value is not echoed: it may be a password.
        if (!it->second(trim(t.substr(eq + 1)))) return where + "bad value for '" + key + "'";
    }
    // Checked after all the lines, because the text setter accepts an empty value. A file that
    // does not name the token passes with the one cfg already held.
    if (cfg.token.empty()) return file.string() + ": the token must not be empty";
    return std::nullopt;
}

}  // namespace kvs
