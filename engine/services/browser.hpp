// Opening web pages: the desktop hands http(s) addresses to xdg-open; the fake records them.
#pragma once

#include <string>
#include <vector>

#include "engine/services/services.hpp"

namespace eng {

// True for an http:// or https:// address without blanks or control characters.
bool is_web_url(const std::string& url);

class DesktopBrowser : public Browser {
  public:
    ~DesktopBrowser() override;
    // Starts xdg-open directly (no shell, so nothing in the address is ever run); a failure is ignored.
    void open(const std::string& url) override;

  private:
    void reap();
    std::vector<int> children_;
};

class FakeBrowser : public Browser {
  public:
    void open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

}  // namespace eng
