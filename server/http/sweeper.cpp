/*
 * Sweeps the world from its own thread, one round after each wait, until destruction. The
 * destructor sets the stop flag under the mutex, wakes the wait and joins, so a sweep under way
 * finishes first.
 */
#include "server/http/sweeper.hpp"

#include <chrono>
#include <cstdio>
#include <exception>

#include "server/http/march_settlement.hpp"

namespace kvs {

Sweeper::Sweeper(Storage& storage, const Clock& clock, int every_seconds)
    : storage_(storage), clock_(clock), every_seconds_(every_seconds), thread_([this] { run(); }) {}

Sweeper::~Sweeper() {
    {
        std::lock_guard lock(mu_);
        stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

void Sweeper::run() {
    std::unique_lock lock(mu_);
    while (!cv_.wait_for(lock, std::chrono::seconds(every_seconds_), [&] { return stop_; })) {
        // Unlocked during the sweep, so the destructor can set the flag without waiting for the
        // database.
        lock.unlock();
        try {
            if (storage_.lead_sweeps()) sweep_world(storage_, clock_.now_ms());
        } catch (const std::exception& e) {
            // A busy database now is no reason to stop: the next round tries again.
            std::fprintf(stderr, "korvandel-server: sweep: %s\n", e.what());
        }
        lock.lock();
    }
}

}  // namespace kvs
