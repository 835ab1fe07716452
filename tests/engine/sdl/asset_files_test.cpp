/*
 * Checks how a relative asset name becomes a path by trying a list of folders in order, and how
 * missing files are reported. The first test builds two small folder trees on disk and compares
 * the paths returned; the second captures stderr and counts its lines.
 */
#include "engine/sdl/asset_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace eng {
namespace {

namespace fs = std::filesystem;

TEST(AssetFiles, TheArtBuildsFolderComesFirstThenTheSourceAssets) {
    fs::path root = fs::temp_directory_path() / "kv_asset_files_test";
    // The folder name is fixed, so files left by an interrupted run are cleared first; a stray
    // none.png would change the results.
    fs::remove_all(root);
    fs::create_directories(root / "built/battle");
    fs::create_directories(root / "src/battle");
    for (const char* f : {"built/battle/both.png", "src/battle/both.png", "src/battle/source.png"})
        std::ofstream(root / f) << "x";
    // The order of this list is the order of the search: both.png exists in both trees and must
    // come from built.
    AssetFiles files({(root / "built").string(), (root / "src").string()});
    EXPECT_EQ(files.path("battle/both.png"), (root / "built/battle/both.png").string());
    EXPECT_EQ(files.path("battle/source.png"), (root / "src/battle/source.png").string());
    // Missing everywhere: the source tree's path, which is where a player would look.
    EXPECT_EQ(files.path("battle/none.png"), (root / "src/battle/none.png").string());
    // An empty folder (a build without art) is skipped.
    EXPECT_EQ(AssetFiles({"", (root / "src").string()}).path("battle/both.png"),
              (root / "src/battle/both.png").string());
    fs::remove_all(root);
}

TEST(AssetFiles, AMissingFileIsReportedOnceForAll) {
    AssetFiles files({"/nonexistent"});
    ::testing::internal::CaptureStderr();
    files.report_missing("/nonexistent/a.png", "a box is drawn");
    files.report_missing("/nonexistent/b.png", "a box is drawn");
    // Three reports about two different files still give one line, and it names the first file,
    // a.png.
    files.report_missing("/nonexistent/a.png", "a box is drawn");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(files.reported());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("a.png"), std::string::npos);
}

}  // namespace
}  // namespace eng
