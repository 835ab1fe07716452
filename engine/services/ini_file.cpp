/*
 * Treats the settings file as a list of lines, each parsed as blank, section, key or garbled. A
 * read loads the file afresh, finds the first matching key and converts its text. A write loads it
 * too, changes or inserts one line, then puts the whole list back through write_file_atomic().
 * Lines are written from their raw text, so comments and layout survive, while garbled lines and
 * keys below a broken header are left out.
 */
#include "engine/services/ini_file.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/services/files.hpp"

namespace eng {

namespace {

// Comments count as Blank. Only raw is written back to the file; name and value serve lookups and
// reads.
struct Line {
    enum Kind { Blank, Section, Key, Garbled } kind = Blank;
    std::string raw, name, value;  // name: the section's or the key's
};

std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A tab is allowed as ordinary spacing. The cast keeps bytes of 0x80 and above, such as UTF-8
// text, from comparing as negative and being taken for control characters.
bool has_control(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return true;
    return false;
}

// Values are written quoted with C-style escapes, so a value cut off by a crash (no closing quote)
// is recognised as broken instead of read short.
std::string quote(const std::string& v) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : v) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The remaining control bytes become two hex digits, high half first: 0x1B gives 1
                // and 11, written as \x1b. Without this, has_control() would reject the line on
                // the next load.
                if (c < 0x20 || c == 0x7F) {
                    out += "\\x";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

std::optional<std::string> unquote(const std::string& v) {
    // The size test stops a single quote character from counting as both the opening and the
    // closing one.
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
        char c = v[i];
        if (c == '"') return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        // The escaped character must come before the closing quote. In "ab\" the backslash uses up
        // the last quote, so the value has no end and is rejected.
        if (++i + 1 >= v.size()) return std::nullopt;
        switch (v[i]) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                // Both hex digits have to fit before the closing quote, which is never read as a
                // digit.
                if (i + 3 >= v.size()) return std::nullopt;
                unsigned byte = 0;
                auto [p, ec] = std::from_chars(v.data() + i + 1, v.data() + i + 3, byte, 16);
                // from_chars stops at the first character that is not a hex digit, so checking p
                // rejects \x4g instead of reading it as 4.
                if (ec != std::errc() || p != v.data() + i + 3) return std::nullopt;
                out += char(byte);
                // Skips the two digits; the loop's own step then moves past the second one.
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

Line parse_line(std::string raw) {
    Line l;
    // Lets files with CRLF line ends parse. The raw text is stored after this, so the next write
    // turns them into plain newlines.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    l.raw = raw;
    if (has_control(raw)) {
        l.kind = Line::Garbled;  // zero-filled blocks and binary junk
        return l;
    }
    std::string t = trim(raw);
    if (t.empty() || t[0] == ';' || t[0] == '#') return l;  // blank or comment
    if (t[0] == '[') {
        // The size test refuses "[]", which has no room for a name.
        if (t.back() != ']' || t.size() < 3) {
            l.kind = Line::Garbled;
            return l;
        }
        l.kind = Line::Section;
        l.name = trim(t.substr(1, t.size() - 2));
        return l;
    }
    std::size_t eq = t.find('=');
    // Only the first '=' splits the line, so a value may contain more of them.
    if (eq == std::string::npos || eq == 0) {
        l.kind = Line::Garbled;
        return l;
    }
    l.name = trim(t.substr(0, eq));
    std::string v = trim(t.substr(eq + 1));
    // A value without an opening quote is taken as it stands after trimming, so a hand-written
    // vol=0.5 works. Once a quote opens, the value must decode completely or the whole line is
    // garbled.
    if (!v.empty() && v[0] == '"') {
        auto u = unquote(v);
        if (!u) {
            l.kind = Line::Garbled;
            return l;
        }
        v = *u;
    }
    l.kind = Line::Key;
    l.value = v;
    return l;
}

std::vector<Line> load(const std::string& path) {
    std::vector<Line> lines;
    std::string data;
    // A settings file is a few hundred bytes; one far larger is junk, and reading it on every access
    // would stall the game.
    if (!read_whole_file(path, &data, IniFile::kMostBytes)) return lines;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        // A last line without a newline still counts, while a newline at the very end adds no
        // empty line.
        if (end == std::string::npos) end = data.size();
        lines.push_back(parse_line(data.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

// Tells a damaged section header from other garbled lines, because it also makes the section of
// the keys below it unknown.
bool is_broken_header(const Line& l) {
    if (l.kind != Line::Garbled) return false;
    std::string t = trim(l.raw);
    return !t.empty() && t[0] == '[';
}

// The first line holding the key in a section of that name; keys under a broken header belong to no
// section, since we cannot tell which one they were meant for.
std::optional<std::size_t> find_key(const std::vector<Line>& lines, const std::string& section,
                                    const std::string& key) {
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        // Each header decides anew, so a section split into several blocks of the same name is
        // searched in all of them.
        if (l.kind == Line::Section) inside = l.name == section;
        if (is_broken_header(l)) inside = false;
        if (inside && l.kind == Line::Key && l.name == key) return i;
    }
    return std::nullopt;
}

bool valid_name(const std::string& s) {
    // A name must come back from parse_line() unchanged: outer spaces would be trimmed, '=' would
    // split the line too early, and a leading ';' or '#' would turn a key into a comment.
    return !s.empty() && !has_control(s) && trim(s) == s && s.find_first_of("=[]\"") == std::string::npos &&
           s[0] != ';' && s[0] != '#';
}

std::optional<std::string> read_value(const std::string& path, const std::string& section,
                                      const std::string& key) {
    auto lines = load(path);
    auto at = find_key(lines, section, key);
    if (!at) return std::nullopt;
    return lines[*at].value;
}

}  // namespace

std::string IniFile::number_text(double value) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);  // shortest text that reads back exactly
    return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

std::string IniFile::read_text(const std::string& section, const std::string& key, const std::string& def) {
    auto v = read_value(path_, section, key);
    return v ? *v : def;
}

double IniFile::read_number(const std::string& section, const std::string& key, double def) {
    auto v = read_value(path_, section, key);
    if (!v || v->empty()) return def;
    double d = 0;
    auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), d);
    if (ec != std::errc() || p != v->data() + v->size() || !std::isfinite(d)) return def;
    return d;
}

bool IniFile::key_exists(const std::string& section, const std::string& key) {
    // A key with an empty value exists; one on a garbled line does not.
    return read_value(path_, section, key).has_value();
}

bool IniFile::write_text(const std::string& section, const std::string& key, const std::string& value) {
    if (!valid_name(section) || !valid_name(key)) return false;
    auto lines = load(path_);
    std::string entry = key + "=" + quote(value);
    if (auto at = find_key(lines, section, key)) {
        // Changing raw is enough, since the output below is built from it and the parsed value is
        // not used again.
        lines[*at].raw = entry;
    } else {
        // After the last key of the section's first block, or a new section at the end.
        std::optional<std::size_t> insert_at;
        bool inside = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            // A broken header ends the block too: a key put under it would be dropped as orphaned.
            if (l.kind == Line::Section || is_broken_header(l)) {
                if (inside) break;
                inside = l.kind == Line::Section && l.name == section;
                // Starting right below the header covers a section without keys. Each key then
                // moves the position past itself, so blank lines and comments after the last key
                // stay behind the new entry.
                if (inside) insert_at = i + 1;
            } else if (inside && l.kind == Line::Key) {
                insert_at = i + 1;
            }
        }
        Line n;
        n.kind = Line::Key;
        n.raw = entry;
        if (insert_at) {
            lines.insert(lines.begin() + std::ptrdiff_t(*insert_at), n);
        } else {
            Line s;
            s.kind = Line::Section;
            s.raw = "[" + section + "]";
            bool any = false;
            // Garbled lines are about to be dropped, so they do not count as content: an empty or
            // wholly garbled file gets no separating blank line. When any is true the list has an
            // element, which makes back() valid.
            for (auto& l : lines) any = any || l.kind != Line::Garbled;
            if (any && lines.back().kind != Line::Blank) lines.push_back(Line{});
            lines.push_back(s);
            lines.push_back(n);
        }
    }
    // Broken lines go; so do keys under a broken header, which would otherwise join the section above.
    std::string out;
    bool orphaned = false;
    for (auto& l : lines) {
        if (l.kind == Line::Section) orphaned = false;
        if (is_broken_header(l)) orphaned = true;
        // Comments and blank lines below a broken header are kept; only its keys go with it.
        if (l.kind == Line::Garbled || (orphaned && l.kind == Line::Key)) continue;
        out += l.raw + "\n";
    }
    // Uses the same limit as load(), so a file that was accepted here can be read again. A refusal
    // comes before any writing and leaves the old file as it was.
    if (out.size() > kMostBytes) return false;
    return write_file_atomic(path_, out);
}

bool IniFile::write_number(const std::string& section, const std::string& key, double value) {
    // read_number() turns infinity and NaN into the default, so storing them would lose the old
    // value for nothing.
    if (!std::isfinite(value)) return false;
    return write_text(section, key, number_text(value));
}

}  // namespace eng
