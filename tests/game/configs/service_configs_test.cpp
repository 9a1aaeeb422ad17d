// Notification and sound configuration: the shipped files load, values that could not be used are
// refused with the file and member named.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/configs/config_set.h"

namespace {
using Veltra::Configs::ConfigSet;
using Veltra::Configs::LoadConfigSet;

// Loads the configuration set through LoadConfigSet, once from the shipped assets and once from a
// temporary copy whose notification and sound files are overwritten with bad values. Both tests
// judge the same two outputs: the members of the returned set, null where a file was refused, and
// the error list that the call fills. Mentions looks for a single entry holding both texts, so a
// file name from one error and a member from another do not count as a match.
bool Mentions(const std::vector<std::string>& errors, const std::string& a, const std::string& b) {
    for (const std::string& e : errors) {
        if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(ServiceConfigs, ShippedNotificationAndSoundFilesLoad) {
    std::vector<std::string> errors;
    const ConfigSet set = LoadConfigSet(VELTRA_ASSETS_DIR, errors);
    // The streamed part runs only when the check fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_NE(set.Notifications, nullptr);
    ASSERT_NE(set.Sounds, nullptr);
    EXPECT_TRUE(set.Notifications->NotificationChannels.Contains(
        Veltra::Configs::NotificationChannel::Default));
    EXPECT_FALSE(set.Notifications->DefaultLaunchNotifications.empty());
    EXPECT_TRUE(set.Sounds->Sounds.Contains(Veltra::Configs::SoundTypes::UIButtonClick));
}

TEST(ServiceConfigs, UnusableValuesAreRefusedNamingFileAndMember) {
    const std::filesystem::path assets =
        std::filesystem::temp_directory_path() / ("veltra-services-" + std::to_string(getpid()));
    // A copy without an overwrite option fails on files that already exist, so a folder left under
    // a reused process id has to go first.
    std::filesystem::remove_all(assets);
    std::filesystem::copy(VELTRA_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before loading starts. One entry carries two bad members, and both must be reported, so
    // checking may not stop at the first.
    std::ofstream(assets / "configs" / "NotificationsConfig.json") << R"({
      "NotificationChannels": {"_keyValues": [], "_keys": [], "_values": []},
      "DefaultSmallIconIdentifier": "", "DefaultLargeIconIdentifier": "",
      "DefaultLaunchNotifications": [{"Title": "t", "Text": "x", "SmallIconIdentifier": "",
        "LargeIconIdentifier": "", "DelayInMinutes": -1, "DebugDelayInMinutes": 0,
        "Repeatable": false, "Channel": 0}],
      "LaunchFromNotificationNotifications": []})";
    std::ofstream(assets / "configs" / "SoundsConfig.json") << R"({
      "Music": {"_keyValues": [], "_keys": [], "_values": []},
      "Sounds": {"_keyValues": [1], "_keys": [1], "_values": [{"Clip": "a", "Volume": 2.5}]}})";
    std::vector<std::string> errors;
    const ConfigSet set = LoadConfigSet(assets, errors);
    EXPECT_EQ(set.Notifications, nullptr);
    EXPECT_EQ(set.Sounds, nullptr);
    EXPECT_TRUE(Mentions(errors, "NotificationsConfig.json",
                         "DefaultLaunchNotifications[0].DelayInMinutes"));
    EXPECT_TRUE(
        Mentions(errors, "NotificationsConfig.json", "DefaultLaunchNotifications[0].Channel"));
    // The table's entry is named by its key, 1, although it stands at position 0; the notification
    // list above is named by position.
    EXPECT_TRUE(Mentions(errors, "SoundsConfig.json", "Sounds[1].Volume"));
    // The others are untouched by these two.
    EXPECT_NE(set.Levels, nullptr);
    // The checks above are EXPECTs, so this removal is still reached when one of them fails.
    std::filesystem::remove_all(assets);
}

}  // namespace
