/*
 * Looks a file name up in an ordered list of folders and prints one warning for the first file
 * reported as not loadable.
 */
#include "engine/sdl/asset_files.hpp"

#include <cstdio>
#include <filesystem>

namespace eng {

std::string AssetFiles::path(const std::string& file) const {
    // With an error code passed, a folder that cannot be examined counts as lacking the file
    // instead of throwing.
    std::error_code ec;
    std::string last = file;
    for (const auto& d : dirs_) {
        if (d.empty()) continue;
        last = (std::filesystem::path(d) / file).string();
        if (std::filesystem::exists(last, ec)) return last;
    }
    return last;
}

void AssetFiles::report_missing(const std::string& path, const char* instead) {
    if (reported_) return;
    reported_ = true;
    std::fprintf(stderr, "korvandel: %s cannot be loaded; where a file is missing %s (is the art built?)\n",
                 path.c_str(), instead);
}

}  // namespace eng
