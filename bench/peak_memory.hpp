// The peak resident memory of the benchmark process so far, for the benchmarks' memory counters.
#pragma once

#include <sys/resource.h>

namespace kvbench {

inline long max_rss_kib() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

}  // namespace kvbench
