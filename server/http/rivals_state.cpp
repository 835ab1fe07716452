/*
 * Builds the country lookup on the first call; if its constructor throws, the next call tries
 * again.
 */
#include "server/http/rivals_state.hpp"

namespace kvs {

const CountryLookup& RivalsState::countries(const ServerConfig& cfg) {
    std::call_once(geo_once_,
                   [&] { geo_ = std::make_unique<CountryLookup>(cfg.geoip_file, cfg.geoip6_file); });
    return *geo_;
}

}  // namespace kvs
