// The real HTTP transport: one libcurl multi handle, driven by poll() once a frame without waiting.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/services.hpp"

namespace eng {

class CurlTransport : public Transport {
  public:
    static constexpr long kDefaultTimeoutMs = 15000;
    static constexpr std::size_t kMaxReplyBytes = 1024 * 1024;
    static constexpr int kFailed = -1;  // HttpReply::status of every failure

    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    int post(const std::string& url, const std::string& body) override;
    int get(const std::string& url) override;
    std::vector<HttpReply> poll() override;
    bool wait(long max_ms) override;  // on the transfers' sockets
    void set_device_key(const std::string& key, const std::string& server_prefix) override;

    // Whole-transfer time-out for requests posted from now on.
    void set_timeout_ms(long ms) { timeout_ms_ = ms; }
    int in_flight() const { return int(transfers_.size()); }

  private:
    struct Transfer;
    static std::size_t on_data(char* ptr, std::size_t size, std::size_t nmemb, void* user);
    int start(const std::string& method, const std::string& url, const std::string* body);

    void* multi_ = nullptr;  // CURLM*, kept out of the header so game code never sees curl
    std::map<void*, std::unique_ptr<Transfer>> transfers_;
    std::vector<HttpReply> early_;  // failures found before a transfer could start
    std::string key_, prefix_;
    long timeout_ms_ = kDefaultTimeoutMs;
    int next_handle_ = 1;
};

}  // namespace eng
