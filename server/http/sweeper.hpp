// The background round that settles due marches and sends the castles out when nobody asks.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "server/clock.hpp"
#include "server/storage/storage.hpp"

namespace kvs {

class Sweeper {
  public:
    Sweeper(Storage& storage, const Clock& clock, int every_seconds);
    ~Sweeper();
    Sweeper(const Sweeper&) = delete;
    Sweeper& operator=(const Sweeper&) = delete;

  private:
    void run();

    Storage& storage_;
    const Clock& clock_;
    int every_seconds_;
    std::mutex mu_;
    std::condition_variable cv_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace kvs
