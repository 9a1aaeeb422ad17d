// Prefixed logging of systems about a scene script.
#include "framework/utilities/mb_system_with_log.h"

#include <typeinfo>

#include "engine/core/game_object.h"

namespace Brimlet::Utilities {

// Writes log lines naming both the system's run-time class and the object the message concerns.
// That object comes from the component passed in, not from the system itself, and also serves as
// the log context.
std::string MBSystemWithLog::SystemLogPrefix(const Engine::Component& about) const {
    return "<b>[" + std::string(ShortClassName(Engine::RuntimeTypeName(typeid(*this)))) + ", " +
           about.GetGameObject().Name() + "]:</b> ";
}

void MBSystemWithLog::Write(Engine::LogLevel level, std::string_view message,
                            const Engine::Component& o) const {
    Engine::Log::Write(level, SystemLogPrefix(o) + std::string(message), &o.GetGameObject());
}

}  // namespace Brimlet::Utilities
