/*
 * Runs HTTP requests side by side on one curl multi handle. start numbers each request and wraps
 * its easy handle in a Transfer, poll moves the transfers on and turns finished ones into replies,
 * and wait can sleep between polls. A request that cannot start still gets a number, and its
 * failure waits in early_ for the next poll.
 */
#include "engine/net/curl_transport.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <climits>
#include <mutex>

#include "engine/net/device_key.hpp"

namespace eng {

// Owns the easy handle and the header list. curl does not copy the list, so it has to live as long
// as the transfer. The easy handle must leave the multi handle before this is destroyed.
struct CurlTransport::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    int handle = 0;
    std::string data;
    bool too_big = false;
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

namespace {

CURLM* as_multi(void* p) {
    return static_cast<CURLM*>(p);
}

HttpReply failed(int handle, int http_code = 0) {
    return HttpReply{handle, CurlTransport::kFailed, http_code, {}};
}

}  // namespace

std::size_t CurlTransport::on_data(char* ptr, std::size_t size, std::size_t nmemb, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * nmemb;
    // Chunked replies carry no length up front, so the cap is checked here as well.
    if (t->data.size() + n > kMaxReplyBytes) {
        t->too_big = true;
        return 0;  // curl aborts the transfer with a write error
    }
    t->data.append(ptr, n);
    return n;
}

CurlTransport::CurlTransport() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

CurlTransport::~CurlTransport() {
    // Detach first, then destroy the transfers, then the multi handle: libcurl wants easy handles
    // removed before either side is cleaned up.
    for (auto& [easy, t] : transfers_) curl_multi_remove_handle(as_multi(multi_), static_cast<CURL*>(easy));
    transfers_.clear();
    if (multi_) curl_multi_cleanup(as_multi(multi_));
}

void CurlTransport::set_device_key(const std::string& key, const std::string& server_prefix) {
    key_ = key;
    prefix_ = server_prefix;
}

int CurlTransport::post(const std::string& url, const std::string& body) {
    return start("POST", url, &body);
}

int CurlTransport::get(const std::string& url) {
    return start("GET", url, nullptr);
}

// A null body means GET; an empty one is still a POST. The request is reported before anything can
// fail, so failed ones are reported too.
int CurlTransport::start(const std::string& method, const std::string& url, const std::string* body) {
    int handle = next_handle_++;
    bool with_key = !key_.empty() && goes_to_server(url, prefix_);
    report_request(HttpRequest{handle, method, url, body ? *body : std::string(), with_key,
                               with_key ? server_headers() : std::map<std::string, std::string>{}});

    auto t = std::make_unique<Transfer>();
    t->handle = handle;
    t->easy = curl_easy_init();
    if (!multi_ || !t->easy) {
        early_.push_back(failed(handle));
        return handle;
    }
    CURL* e = t->easy;
    // ok gathers the settings without which the transfer must not start: the URL, the allowed
    // schemes and the copied body.
    bool ok = curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK;
    // Only the web: no file://, no other schemes, not even through a redirect, and no redirects at all.
    ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout_ms_);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxReplyBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (body) {
        t->headers = curl_slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
        t->headers = curl_slist_append(t->headers, "Expect:");  // no 100-continue round trip
        // The size goes in before the copy, because curl then copies that many bytes instead of
        // stopping at a zero byte. The copy is needed as the caller's string may be gone when poll
        // sends it.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size()));
        ok = ok && curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body->c_str()) == CURLE_OK;
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    if (with_key) {
        t->headers = curl_slist_append(t->headers, ("Authorization: Bearer " + key_).c_str());
        for (const auto& [name, value] : server_headers())
            t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    }
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    if (!ok || curl_multi_add_handle(as_multi(multi_), e) != CURLM_OK) {
        early_.push_back(failed(handle));
        return handle;
    }
    transfers_.emplace(e, std::move(t));
    return handle;
}

// False means there was nothing to wait for and no time was spent. Running into the time limit
// still gives true.
bool CurlTransport::wait(long max_ms) {
    if (!early_.empty()) return true;
    if (!multi_ || transfers_.empty()) return false;
    // Returns when a socket of ours has news or curl's own timers are due, whichever comes first.
    int ready = 0;
    return curl_multi_poll(as_multi(multi_), nullptr, 0, int(std::clamp(max_ms, 0L, long(INT_MAX))),
                           &ready) == CURLM_OK;
}

std::vector<HttpReply> CurlTransport::poll() {
    std::vector<HttpReply> out;
    // Swapping empties early_, so each early failure is returned once, even with no transfer
    // running.
    out.swap(early_);
    if (!multi_ || transfers_.empty()) return out;
    int running = 0;
    curl_multi_perform(as_multi(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(as_multi(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* e = msg->easy_handle;
        CURLcode result = msg->data.result;
        auto it = transfers_.find(e);
        if (it == transfers_.end()) continue;
        Transfer& t = *it->second;
        long code = 0;
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
        // A 404 gives kFailed with code 404 and no body. A 302 counts as a success, since
        // redirects are not followed; code 0 means no HTTP status came.
        if (result != CURLE_OK || t.too_big || code >= 400 || code == 0)
            out.push_back(failed(t.handle, int(code)));
        else
            out.push_back(HttpReply{t.handle, 0, int(code), std::move(t.data)});
        // The reply is built by now, as erase destroys t and its easy handle; msg must not be read
        // after the removal.
        curl_multi_remove_handle(as_multi(multi_), e);
        transfers_.erase(it);
    }
    return out;
}

}  // namespace eng
