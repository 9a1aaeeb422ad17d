// NotificationsConfig: the local notifications the game would plan, and their channels.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "engine/reactive/serialized_map.h"
#include "engine/storage/json_fields.h"

namespace Veltra::Configs {

// Describes local notifications as plain data: two lists of messages, the channels they go through
// and the icon names to default to. The channel enum ties them together, since it is both the key
// of the channel map and the value each message carries. Every struct lists its own members for
// JSON, so the outer one is read with the others nested inside it.
enum class NotificationChannel : int32_t { Default = 0 };

struct NotificationChannelData {
    std::string Id;
    std::string Name;
    std::string Description;

    // A member added to the struct must be added here too, or it takes no part in the JSON.
    static constexpr auto JsonFields() {
        using N = NotificationChannelData;
        using Engine::Json::Field;
        return std::make_tuple(Field("Id", &N::Id), Field("Name", &N::Name),
                               Field("Description", &N::Description));
    }
};

struct NotificationData {
    std::string Title;
    std::string Text;
    std::string SmallIconIdentifier;
    std::string LargeIconIdentifier;
    // Whole minutes in a signed number, so a negative value from a file fits the type and has to
    // be caught by a check.
    int32_t DelayInMinutes = 0;
    int32_t DebugDelayInMinutes = 0;
    bool Repeatable = false;
    // Names an entry by key only; nothing in the type ensures that NotificationChannels holds that
    // key.
    NotificationChannel Channel = NotificationChannel::Default;

    static constexpr auto JsonFields() {
        using N = NotificationData;
        using Engine::Json::Field;
        return std::make_tuple(Field("Title", &N::Title), Field("Text", &N::Text),
                               Field("SmallIconIdentifier", &N::SmallIconIdentifier),
                               Field("LargeIconIdentifier", &N::LargeIconIdentifier),
                               Field("DelayInMinutes", &N::DelayInMinutes),
                               Field("DebugDelayInMinutes", &N::DebugDelayInMinutes),
                               Field("Repeatable", &N::Repeatable), Field("Channel", &N::Channel));
    }
};

using ChannelsDictionary = Engine::SerializedMap<NotificationChannel, NotificationChannelData>;

struct NotificationsConfig {
    // Keyed by the enum's number, so renumbering a channel would detach the entries already
    // written.
    ChannelsDictionary NotificationChannels;
    std::string DefaultSmallIconIdentifier;
    std::string DefaultLargeIconIdentifier;
    std::vector<NotificationData> DefaultLaunchNotifications;           // planned at every launch
    std::vector<NotificationData> LaunchFromNotificationNotifications;  // when opened from one

    // "Member: what was expected" for each value that could not be scheduled.
    std::vector<std::string> Check() const;

    static constexpr auto JsonFields() {
        using N = NotificationsConfig;
        using Engine::Json::Field;
        // The two lists share one element type, so a new field of NotificationData reaches both
        // without a change here.
        return std::make_tuple(
            Field("NotificationChannels", &N::NotificationChannels),
            Field("DefaultSmallIconIdentifier", &N::DefaultSmallIconIdentifier),
            Field("DefaultLargeIconIdentifier", &N::DefaultLargeIconIdentifier),
            Field("DefaultLaunchNotifications", &N::DefaultLaunchNotifications),
            Field("LaunchFromNotificationNotifications", &N::LaunchFromNotificationNotifications));
    }
};

}  // namespace Veltra::Configs
