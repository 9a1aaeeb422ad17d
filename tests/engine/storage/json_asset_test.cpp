// Loading a JSON asset file: what is not a readable file is named as such.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/storage/json_asset.h"

namespace {
using namespace Engine;

// Loads two bad paths through LoadJsonAsset and compares the whole text of the AssetError, path
// included. Tuning is a minimal asset type whose JsonFields ties one JSON member to one float, so
// a number can fail on range alone.
struct Tuning {
    float Speed = 1.0f;
    static constexpr auto JsonFields() {
        return std::make_tuple(Json::Field("Speed", &Tuning::Speed));
    }
};

TEST(JsonAsset, AFolderOrAnUnreadableNumberIsNamedWithThePath) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / "veltra-json-asset";
    fs::remove_all(root);
    // The last path component becomes a folder too, so the path exists but cannot be read as a
    // file.
    fs::create_directories(root / "Tuning.json");
    // 1e39 is well-formed JSON but above the largest float, about 3.4e38.
    std::ofstream(root / "Huge.json") << R"({"Speed": 1e39})";
    const struct {
        fs::path File;
        std::string Message;
    } cases[] = {
        {root / "Tuning.json", (root / "Tuning.json").string() + ": is a folder, not a file"},
        {root / "Huge.json", (root / "Huge.json").string() +
                                 ": member \"Speed\": expected a number that fits a float, found "
                                 "number"},
    };
    for (const auto& c : cases) {
        try {
            LoadJsonAsset<Tuning>(c.File);
            ADD_FAILURE() << c.File << " was accepted";
        } catch (const AssetError& e) {
            EXPECT_EQ(std::string(e.what()), c.Message);
        }
    }
}

}  // namespace
