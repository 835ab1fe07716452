// The village-1 upload the server's benchmarks and load tests send: a mid-game village with the given
// gold.
#pragma once

#include <map>
#include <string>

namespace kvtest {

inline std::map<std::string, std::string, std::less<>> village1_upload(const std::string& pid, long long gold,
                                                                       const std::string& name) {
    return {{"name", name},      {"pid", pid},     {"gold", std::to_string(gold)},
            {"pop1", "250"},     {"sp1", "40"},    {"w1", "1"},
            {"t1", "2"},         {"level1", "8"},  {"vers", "1.1..94"},
            {"ip", "127.0.0.1"}, {"house", "4"},   {"pitch", "2"},
            {"arrows", "120"},   {"shield", "60"}, {"bow", "1"}};
}

}  // namespace kvtest
