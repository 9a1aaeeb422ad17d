// MNotifications: holds the local-notification plan; scheduling is not done on this platform.
#pragma once

#include <memory>

#include "framework/core/managers/manager.h"
#include "game/configs/notifications_config.h"

namespace Veltra::AppManagers {

// Keeps a shared, read-only notification configuration and a flag for debug durations, both fixed
// at construction, and hands them to callers without acting on them.
class MNotifications final : public Brimlet::Core::ManagersCore::Manager<MNotifications> {
    ENGINE_TYPE(Veltra::AppManagers::MNotifications,
                Brimlet::Core::ManagersCore::Manager<MNotifications>)
public:
    explicit MNotifications(std::shared_ptr<const Configs::NotificationsConfig> config = nullptr,
                            bool useDebugDurations = false)
        : _notificationsConfig(std::move(config)), _useDebugDurations(useDebugDurations) {}

    // Returns null when the manager was built without a configuration, so callers must check. The
    // pointer is borrowed and stays valid while this manager or another owner holds the
    // configuration.
    const Configs::NotificationsConfig* Config() const { return _notificationsConfig.get(); }
    bool UseDebugDurations() const { return _useDebugDurations; }

private:
    std::shared_ptr<const Configs::NotificationsConfig> _notificationsConfig;
    bool _useDebugDurations;
};

}  // namespace Veltra::AppManagers
