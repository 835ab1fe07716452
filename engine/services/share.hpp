// Sharing a text: on the desktop it goes to the clipboard (or a file when there is no window).
#pragma once

#include <string>
#include <vector>

#include "engine/services/services.hpp"

namespace eng {

class DesktopShare : public Share {
  public:
    static constexpr const char* kFileName = "shared.txt";
    DesktopShare(Files* files, Dialogs* dialogs) : files_(files), dialogs_(dialogs) {}
    // With a window up the text goes to the clipboard and the player sees "Copied to the clipboard";
    // without one it is written to a file in the home folder, and the message says where.
    void share(const std::string& text) override;

  private:
    Files* files_;
    Dialogs* dialogs_;
};

class FakeShare : public Share {
  public:
    void share(const std::string& text) override { shared.push_back(text); }
    std::vector<std::string> shared;
};

}  // namespace eng
