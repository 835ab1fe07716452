/*
 * Keeps requests in memory and lets replies be scripted or given by hand. Both post and get go
 * through add, which records the request, reports it and then applies at most one matching rule. A
 * rule's reply, like one given through answer or fail, ends in settle, which marks the request and
 * queues its handle in ready_. The poll method drains that queue and leaves held handles in it.
 * Requests and queue are tied by handle alone, so a handle whose request was cleared is dropped.
 */
#include "engine/net/fake_transport.hpp"

#include <algorithm>

#include "engine/net/device_key.hpp"
#include "protocol/form.hpp"

namespace eng {

std::string FakeRequest::field(const std::string& key) const {
    auto m = proto::parse_form(body);
    auto it = m.find(key);
    return it == m.end() ? std::string() : it->second;
}

int FakeTransport::post(const std::string& url, const std::string& body) {
    return add("POST", url, body);
}

int FakeTransport::get(const std::string& url) {
    return add("GET", url, {});
}

void FakeTransport::set_device_key(const std::string& key, const std::string& server_prefix) {
    key_ = key;
    prefix_ = server_prefix;
}

int FakeTransport::add(const std::string& method, const std::string& url, const std::string& body) {
    FakeRequest r;
    r.handle = next_handle_++;
    r.method = method;
    r.url = url;
    r.body = body;
    // Decided once, as the request is made: a later set_device_key changes neither the flag nor
    // the headers of requests already recorded.
    r.with_key = !key_.empty() && goes_to_server(url, prefix_);
    if (r.with_key) r.headers = server_headers();
    // Stored before the rules are applied, because answer and fail look the handle up in requests_
    // and change the stored copy, not r.
    requests_.push_back(r);
    report_request(r);

    const Rule* use = nullptr;
    // Searched front to back, so two one-shot rules for the same URL part are used in the order
    // they were added.
    auto once = std::find_if(rules_.begin(), rules_.end(), [&](const Rule& x) {
        return x.once && url.find(x.url_part) != std::string::npos;
    });
    Rule taken;
    if (once != rules_.end()) {
        // Copied out before the erase, which would leave a pointer into rules_ dangling.
        taken = *once;
        rules_.erase(once);
        use = &taken;
    } else {
        // Searched from the back so the latest rule wins. A one-shot rule cannot match here, or
        // the first search would have found it.
        for (auto it = rules_.rbegin(); it != rules_.rend(); ++it)
            if (url.find(it->url_part) != std::string::npos) {
                use = &*it;
                break;
            }
    }
    if (use) {
        if (use->fail)
            fail(r.handle);
        else
            answer(r.handle, use->text);
    }
    return r.handle;
}

FakeRequest* FakeTransport::find_mut(int handle) {
    for (auto& r : requests_)
        if (r.handle == handle) return &r;
    return nullptr;
}

const FakeRequest* FakeTransport::find(int handle) const {
    return const_cast<FakeTransport*>(this)->find_mut(handle);
}

const FakeRequest* FakeTransport::last_to(const std::string& url_part) const {
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
        if (it->url.find(url_part) != std::string::npos) return &*it;
    return nullptr;
}

int FakeTransport::count_to(const std::string& url_part) const {
    return int(std::count_if(requests_.begin(), requests_.end(), [&](const FakeRequest& r) {
        return r.url.find(url_part) != std::string::npos;
    }));
}

std::vector<int> FakeTransport::pending() const {
    std::vector<int> out;
    for (auto& r : requests_)
        if (!r.answered) out.push_back(r.handle);
    return out;
}

bool FakeTransport::settle(int handle, HttpReply reply) {
    FakeRequest* r = find_mut(handle);
    // The first reply wins. Refusing a second also keeps a handle from being queued twice in
    // ready_.
    if (!r || r->answered) return false;
    r->answered = true;
    r->reply = std::move(reply);
    ready_.push_back(handle);
    return true;
}

// A code of 404 drops the text and stores kFailed with an empty body; 200 stores status 0 with the
// text.
bool FakeTransport::answer(int handle, const std::string& text, int http_code) {
    // Statuses of 400 and more fail as they do over the wire.
    if (http_code >= 400) return fail(handle, http_code);
    return settle(handle, HttpReply{handle, 0, http_code, text});
}

bool FakeTransport::fail(int handle, int http_code) {
    return settle(handle, HttpReply{handle, kFailed, http_code, {}});
}

void FakeTransport::hold(int handle) {
    if (FakeRequest* r = find_mut(handle)) r->held = true;
}

void FakeTransport::release(int handle) {
    if (FakeRequest* r = find_mut(handle)) r->held = false;
}

std::vector<HttpReply> FakeTransport::poll() {
    std::vector<HttpReply> out;
    std::vector<int> still;
    for (int h : ready_) {
        FakeRequest* r = find_mut(h);
        if (!r) continue;  // cleared by the test
        if (r->held) {
            still.push_back(h);
            continue;
        }
        r->delivered = true;
        out.push_back(r->reply);
    }
    // Held handles keep their order and stay ahead of those answered later.
    ready_ = std::move(still);
    return out;
}

void FakeTransport::answer_next(const std::string& url_part, const std::string& text) {
    rules_.push_back({url_part, text, false, true});
}

void FakeTransport::fail_next(const std::string& url_part) {
    rules_.push_back({url_part, {}, true, true});
}

void FakeTransport::answer_all(const std::string& url_part, const std::string& text) {
    rules_.push_back({url_part, text, false, false});
}

}  // namespace eng
