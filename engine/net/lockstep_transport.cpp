#include "engine/net/lockstep_transport.hpp"

#include <chrono>

namespace eng {

int LockstepTransport::post(const std::string& url, const std::string& body) {
    int h = inner_.post(url, body);
    waiting_.insert(h);
    return h;
}

int LockstepTransport::get(const std::string& url) {
    int h = inner_.get(url);
    waiting_.insert(h);
    return h;
}

std::vector<HttpReply> LockstepTransport::poll() {
    using Clock = std::chrono::steady_clock;
    std::vector<HttpReply> out;
    auto take = [&] {
        for (HttpReply& r : inner_.poll()) {
            waiting_.erase(r.handle);
            out.push_back(std::move(r));
        }
    };
    take();
    const auto until = Clock::now() + std::chrono::milliseconds(limit_ms_);
    while (!waiting_.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        // The transport wakes us when its sockets have news; one that cannot wait will not answer by
        // itself, so there is no point in looking again.
        if (left <= 0 || !inner_.wait(long(left))) break;
        take();
    }
    // Past the guard a request is given up on here; its reply, if it ever comes, still goes through.
    waiting_.clear();
    return out;
}

}  // namespace eng
