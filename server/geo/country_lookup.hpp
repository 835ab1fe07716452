// The country a player connects from, for the flag beside his name in the rankings.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace kvs {

// "XX": no flag.
inline constexpr std::string_view kNoCountry = "XX";

// Looks addresses up in Debian's GeoIP country files, on this machine only.
class CountryLookup {
  public:
    // Files that are missing or unreadable leave the lookup answering kNoCountry.
    CountryLookup(const std::filesystem::path& v4_file, const std::filesystem::path& v6_file);
    ~CountryLookup();
    CountryLookup(const CountryLookup&) = delete;
    CountryLookup& operator=(const CountryLookup&) = delete;

    // The lower-case code of the peer's country, or of `reported` (the address the client echoed)
    // when the peer is a loopback or private address; kNoCountry unless it is a code with a flag.
    std::string country_of(std::string_view peer, std::string_view reported) const;

    // The lower-case code of one public address, else kNoCountry.
    std::string country_of_address(std::string_view address) const;

  private:
    struct Db;
    std::unique_ptr<Db> v4_, v6_;
    mutable std::mutex mu_;
};

// Loopback, private, link-local and shared addresses, which no country database knows.
bool local_address(std::string_view address);

}  // namespace kvs
