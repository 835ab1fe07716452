// A transport for tests: records every request and lets the test answer, fail or hold each one.
// Answers go out on the next poll(), so a reply never arrives in the frame its request was made.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/services/services.hpp"

namespace eng {

struct FakeRequest : HttpRequest {
    bool answered = false;   // an answer or failure is set
    bool delivered = false;  // poll() handed its reply out
    bool held = false;
    HttpReply reply;
    // A form field of the body, decoded; empty when absent.
    std::string field(const std::string& key) const;
};

class FakeTransport : public Transport {
  public:
    static constexpr int kFailed = -1;

    int post(const std::string& url, const std::string& body) override;
    int get(const std::string& url) override;
    std::vector<HttpReply> poll() override;
    void set_device_key(const std::string& key, const std::string& server_prefix) override;

    // What the game sent, in order. Pointers stay valid until clear().
    const std::deque<FakeRequest>& requests() const { return requests_; }
    const FakeRequest* find(int handle) const;
    const FakeRequest* last() const { return requests_.empty() ? nullptr : &requests_.back(); }
    // The latest request whose URL contains url_part, and how many there were.
    const FakeRequest* last_to(const std::string& url_part) const;
    int count_to(const std::string& url_part) const;
    std::vector<int> pending() const;  // handles not answered yet
    void clear() { requests_.clear(); }

    // Answering one request; false when it is unknown or already answered (one reply per request).
    bool answer(int handle, const std::string& text, int http_code = 200);
    bool fail(int handle, int http_code = 0);
    // A held request keeps its reply back until released; it goes out on the next poll() after that.
    void hold(int handle);
    void release(int handle);

    // Scripted answers by URL part, applied as a request is made: every one-shot rule is used once, in
    // the order given, before the standing rules; among standing rules the latest given wins.
    void answer_next(const std::string& url_part, const std::string& text);
    void fail_next(const std::string& url_part);
    void answer_all(const std::string& url_part, const std::string& text);
    void clear_rules() { rules_.clear(); }

    const std::string& device_key() const { return key_; }

  private:
    struct Rule {
        std::string url_part, text;
        bool fail = false, once = false;
    };
    int add(const std::string& method, const std::string& url, const std::string& body);
    FakeRequest* find_mut(int handle);
    bool settle(int handle, HttpReply r);

    std::deque<FakeRequest> requests_;  // a deque, so pointers handed out stay valid
    std::vector<int> ready_;            // answered handles in answer order, not yet delivered
    std::vector<Rule> rules_;
    std::string key_, prefix_;
    int next_handle_ = 1;
};

}  // namespace eng
