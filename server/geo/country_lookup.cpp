/*
 * Turns a client's address into the lower-case code of a country that has a flag, or into
 * kNoCountry. country_of decides which of two addresses counts, country_of_address picks the IPv4
 * or IPv6 database by the address's form, and flag_or_none filters the database's answer.
 * IPv4-mapped addresses are unwrapped first, so they follow the IPv4 rules throughout. The lookups
 * take turns under one mutex, since callers share the open databases.
 */
#include "server/geo/country_lookup.hpp"

#include <GeoIP.h>
#include <arpa/inet.h>

#include <cstring>

#include "protocol/flag_codes.hpp"

namespace kvs {

namespace {

// The IPv4 address inside an IPv4-mapped IPv6 address ("::ffff:1.2.3.4"), else the text itself.
std::string unmapped(std::string_view address) {
    // inet_pton needs a terminated string, which a string_view does not promise.
    std::string s(address);
    unsigned char b[16];
    if (inet_pton(AF_INET6, s.c_str(), b) == 1) {
        static const unsigned char prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        if (std::memcmp(b, prefix, 12) == 0) {
            char out[INET_ADDRSTRLEN];
            if (inet_ntop(AF_INET, b + 12, out, sizeof out)) return out;
        }
    }
    return s;
}

// A null code means the database has no answer. "DE" becomes "de" and is kept only if flag_frame
// knows it.
std::string flag_or_none(const char* code) {
    if (!code) return std::string(kNoCountry);
    std::string cc(code);
    for (char& c : cc)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return proto::flag_frame(cc) ? cc : std::string(kNoCountry);
}

}  // namespace

// Owns one database handle; gi stays null when the file is missing or does not open, and lookups
// test for that.
struct CountryLookup::Db {
    GeoIP* gi = nullptr;
    explicit Db(const std::filesystem::path& file) {
        // With an error_code, is_regular_file reports trouble as false instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) gi = GeoIP_open(file.c_str(), GEOIP_MEMORY_CACHE);
    }
    ~Db() {
        if (gi) GeoIP_delete(gi);
    }
};

CountryLookup::CountryLookup(const std::filesystem::path& v4_file, const std::filesystem::path& v6_file)
    : v4_(std::make_unique<Db>(v4_file)), v6_(std::make_unique<Db>(v6_file)) {}

// Defined here because unique_ptr needs the complete Db to delete it.
CountryLookup::~CountryLookup() = default;

std::string CountryLookup::country_of_address(std::string_view address) const {
    const std::string a = unmapped(address);
    unsigned char b[16];
    std::lock_guard lock(mu_);
    if (inet_pton(AF_INET, a.c_str(), b) == 1)
        return v4_->gi ? flag_or_none(GeoIP_country_code_by_addr(v4_->gi, a.c_str()))
                       : std::string(kNoCountry);
    if (inet_pton(AF_INET6, a.c_str(), b) == 1)
        return v6_->gi ? flag_or_none(GeoIP_country_code_by_addr_v6(v6_->gi, a.c_str()))
                       : std::string(kNoCountry);
    return std::string(kNoCountry);
}

// The reported address is only the client's word, so it counts just when the peer is local and
// says nothing about the country.
std::string CountryLookup::country_of(std::string_view peer, std::string_view reported) const {
    if (!local_address(peer)) return country_of_address(peer);
    if (reported.empty() || local_address(reported)) return std::string(kNoCountry);
    return country_of_address(reported);
}

bool local_address(std::string_view address) {
    const std::string a = unmapped(address);
    unsigned char b[16];
    if (inet_pton(AF_INET, a.c_str(), b) == 1) {
        // The masks select ranges of the second octet: 0xF0 with 16 takes 16 to 31, and 0xC0 with
        // 64 takes 64 to 127.
        return b[0] == 127 || b[0] == 10 || b[0] == 0 || (b[0] == 172 && (b[1] & 0xF0) == 16) ||
               (b[0] == 192 && b[1] == 168) || (b[0] == 169 && b[1] == 254) ||
               (b[0] == 100 && (b[1] & 0xC0) == 64);
    }
    if (inet_pton(AF_INET6, a.c_str(), b) == 1) {
        static const unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        // 0xFE drops the lowest bit, so first bytes FC and FD both match; 0xC0 keeps two bits, so
        // FE80 to FEBF match.
        return std::memcmp(b, loopback, 16) == 0 || (b[0] & 0xFE) == 0xFC ||
               (b[0] == 0xFE && (b[1] & 0xC0) == 0x80);
    }
    // Not an address at all: nothing to look up.
    return true;
}

}  // namespace kvs
