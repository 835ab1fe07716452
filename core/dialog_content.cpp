/*
 * Turns two text files of KEY = VALUE lines into arrays that the dialogs look up by enum value.
 * Both files go through one line parser, which gets a converter for its kind of value: quoted text
 * or whole number. The public loaders parse into local arrays and move them into the shared table
 * only on success, so a failed parse leaves the table as it was. The lookups first make sure the
 * table is filled, reading the build's content folder when needed.
 */
#include "core/dialog_content.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "engine/core/text_parse.hpp"
#include "protocol/json.hpp"

namespace kv {

namespace {

// The key names come from the same macro lists as the Txt and Price enums, so an enum value is
// also the index of its key here and of its entry in Loaded. A new key needs only its list entry
// and a line in the content file.
#define KV_KEY_ENTRY(name) #name,
constexpr const char* kTextKeys[] = {KV_DIALOG_TEXTS(KV_KEY_ENTRY)};
constexpr const char* kPriceKeys[] = {KV_PRICES(KV_KEY_ENTRY)};
#undef KV_KEY_ENTRY
constexpr size_t kTextCount = sizeof kTextKeys / sizeof kTextKeys[0];
constexpr size_t kPriceCount = sizeof kPriceKeys / sizeof kPriceKeys[0];

struct Loaded {
    bool texts = false, prices = false;
    std::array<std::string, kTextCount> text;
    std::array<long long, kPriceCount> price{};
};
// Built on first use, so a lookup made during another file's static initialisation still finds a
// constructed table.
Loaded& loaded() {
    static Loaded l;
    return l;
}

// Always returns false, so a parser can report and leave in one statement; a null error drops the
// message.
bool fail(std::string* error, const std::string& file, int line, const std::string& why) {
    if (error) *error = file + ":" + std::to_string(line) + ": " + why;
    return false;
}

// Walks KEY = VALUE lines; value_of turns the raw value into the entry or says why it cannot.
template <size_t N, class T, class Value>
bool parse_entries(const std::string& text, const std::string& file, const char* const (&keys)[N],
                   std::array<T, N>& out, Value value_of, std::string* error) {
    // Maps each key to its array slot, so the file may list its entries in an order other than the
    // enum's.
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < N; ++i) index[keys[i]] = i;
    std::vector<bool> seen(N, false);
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        std::string l = eng::trim(raw);
        // A '#' starts a comment only as the first character after trimming; later in a line it
        // belongs to the value.
        if (l.empty() || l[0] == '#') continue;
        // Splits at the first '=', so a value may hold further ones: a = "x=y" gives key a and
        // value "x=y".
        size_t eq = l.find('=');
        if (eq == std::string::npos) return fail(error, file, line, "expected KEY = VALUE");
        std::string key = eng::trim(l.substr(0, eq));
        auto it = index.find(key);
        if (it == index.end()) return fail(error, file, line, "unknown key '" + key + "'");
        if (seen[it->second]) return fail(error, file, line, "key '" + key + "' given twice");
        std::string why;
        // The converter writes straight into out, which may therefore be half filled when parsing
        // fails; callers pass a scratch array.
        if (!value_of(eng::trim(l.substr(eq + 1)), out[it->second], why)) return fail(error, file, line, why);
        seen[it->second] = true;
    }
    // A missing key has no line of its own, so the error carries the number of the last line read,
    // or 0 for an empty file.
    for (size_t i = 0; i < N; ++i)
        if (!seen[i]) return fail(error, file, line, std::string("key '") + keys[i] + "' is missing");
    return true;
}

// The quotes keep spaces at either end of a text from being trimmed away. Only the outer pair is
// removed and there are no escapes: "a "b"" gives a "b". The size test rejects a lone quote mark,
// while "" is a valid empty text.
bool quoted_value(const std::string& v, std::string& out, std::string& why) {
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') {
        why = "the text must stand in double quotes";
        return false;
    }
    out = v.substr(1, v.size() - 2);
    return true;
}

bool whole_value(const std::string& v, long long& out, std::string& why) {
    std::optional<long long> n = proto::parse_whole(v);
    if (!n) {
        why = "'" + v + "' is not a whole number";
        return false;
    }
    out = *n;
    return true;
}

bool parse_texts_into(const std::string& text, const std::string& file,
                      std::array<std::string, kTextCount>& out, std::string* error) {
    return parse_entries(text, file, kTextKeys, out, quoted_value, error);
}

bool parse_prices_into(const std::string& text, const std::string& file,
                       std::array<long long, kPriceCount>& out, std::string* error) {
    return parse_entries(text, file, kPriceKeys, out, whole_value, error);
}

// Aborts on failure, so code after this call can index the table without a check.
void ensure_loaded() {
    if (loaded().texts && loaded().prices) return;
    std::string error;
    if (!load_dialog_content(KV_CONTENT_DIR, &error)) {
        std::fprintf(stderr, "dialog content: %s\n", error.c_str());
        std::abort();
    }
}

}  // namespace

bool load_dialog_content(const std::string& content_dir, std::string* error) {
    std::string texts_file = content_dir + "/dialog_texts.txt", prices_file = content_dir + "/prices.txt";
    std::string texts, prices;
    if (!eng::read_text_file(texts_file, &texts)) return fail(error, texts_file, 0, "cannot be read");
    if (!eng::read_text_file(prices_file, &prices)) return fail(error, prices_file, 0, "cannot be read");
    // Both files must parse before either is stored, so texts and prices change together or not at
    // all.
    std::array<std::string, kTextCount> t;
    std::array<long long, kPriceCount> p{};
    if (!parse_texts_into(texts, texts_file, t, error) || !parse_prices_into(prices, prices_file, p, error))
        return false;
    loaded().text = std::move(t);
    loaded().price = p;
    loaded().texts = loaded().prices = true;
    return true;
}

bool parse_dialog_texts(const std::string& text, const std::string& file, std::string* error) {
    std::array<std::string, kTextCount> t;
    if (!parse_texts_into(text, file, t, error)) return false;
    loaded().text = std::move(t);
    loaded().texts = true;
    return true;
}

bool parse_prices(const std::string& text, const std::string& file, std::string* error) {
    std::array<long long, kPriceCount> p{};
    if (!parse_prices_into(text, file, p, error)) return false;
    loaded().price = p;
    loaded().prices = true;
    return true;
}

// The reference points into the shared table: a later load changes the text seen through it, so
// copy it to keep the old wording.
const std::string& txt(Txt id) {
    ensure_loaded();
    return loaded().text[size_t(id)];
}

// Copies the text character by character and swaps in a value where a brace pair encloses a number
// from 1 to the count of values. With the values 5 and 9, "Pay {1} of {2}, {3}" becomes "Pay 5 of
// 9, {3}"; a placeholder out of range, empty or not numeric stays as written.
std::string txt(Txt id, std::initializer_list<std::string> values) {
    const std::string& t = txt(id);
    std::string out;
    out.reserve(t.size() + 16);
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '{') {
            size_t close = t.find('}', i + 1);
            if (close != std::string::npos && close > i + 1) {
                std::optional<long long> n = proto::parse_whole(t.substr(i + 1, close - i - 1));
                if (n && *n >= 1 && size_t(*n) <= values.size()) {
                    out += *(values.begin() + (*n - 1));
                    // Jumps to the closing brace; the loop's own increment then steps past it.
                    i = close;
                    continue;
                }
            }
        }
        out += t[i];
    }
    return out;
}

long long price(Price id) {
    ensure_loaded();
    return loaded().price[size_t(id)];
}

const char* txt_key(Txt id) {
    return kTextKeys[size_t(id)];
}
const char* price_key(Price id) {
    return kPriceKeys[size_t(id)];
}

}  // namespace kv
