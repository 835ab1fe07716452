// Where the window back end finds a sprite's or sound's file: the art build's folder first, then the
// source assets/ folder. A missing file is reported once for all, so a build without its art starts
// with one warning line instead of one per picture.
#pragma once

#include <string>
#include <vector>

namespace eng {

class AssetFiles {
  public:
    explicit AssetFiles(std::vector<std::string> dirs) : dirs_(std::move(dirs)) {}
    // The first folder's path that exists, else the last folder's (so errors name the source tree).
    std::string path(const std::string& file) const;
    // Says once, for the first file of this kind that could not be loaded, what is drawn or played instead.
    void report_missing(const std::string& path, const char* instead);
    bool reported() const { return reported_; }

  private:
    std::vector<std::string> dirs_;
    bool reported_ = false;
};

}  // namespace eng
