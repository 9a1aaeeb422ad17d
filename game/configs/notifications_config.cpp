// Checks of the notification plan.
#include "game/configs/notifications_config.h"

namespace Veltra::Configs {

// Runs both notification lists through one shared lambda that adds a line per bad value, so a
// single call reports all problems instead of stopping at the first.
std::vector<std::string> NotificationsConfig::Check() const {
    std::vector<std::string> problems;
    auto checkList = [&](const std::vector<NotificationData>& list, const std::string& member) {
        for (size_t i = 0; i < list.size(); ++i) {
            const NotificationData& n = list[i];
            // Positions count from zero: the second launch entry reads
            // "DefaultLaunchNotifications[1]".
            const std::string at = member + "[" + std::to_string(i) + "]";
            if (n.DelayInMinutes < 0) {
                problems.push_back(at + ".DelayInMinutes: a delay of 0 minutes or more");
            }
            if (n.DebugDelayInMinutes < 0) {
                problems.push_back(at + ".DebugDelayInMinutes: a delay of 0 minutes or more");
            }
            // Default gets no exemption: with an empty channel map each notification is reported.
            // The number is printed because the value may have no name in the enum.
            if (!NotificationChannels.Contains(n.Channel)) {
                problems.push_back(at + ".Channel: a channel of NotificationChannels, not " +
                                   std::to_string(static_cast<int>(n.Channel)));
            }
        }
    };
    checkList(DefaultLaunchNotifications, "DefaultLaunchNotifications");
    checkList(LaunchFromNotificationNotifications, "LaunchFromNotificationNotifications");
    return problems;
}

}  // namespace Veltra::Configs
