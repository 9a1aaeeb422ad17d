// Prefixed logging of scene scripts.
#include "framework/utilities/mb_with_log.h"

#include <typeinfo>

#include "engine/core/game_object.h"

namespace Brimlet::Utilities {

std::string_view ShortClassName(std::string_view fullName) {
    const auto pos = fullName.rfind("::");
    return pos == std::string_view::npos ? fullName : fullName.substr(pos + 2);
}

std::string MBWithLog::LogPrefix() const {
    return "<b>[" + std::string(ShortClassName(Engine::RuntimeTypeName(typeid(*this)))) + "]:</b> ";
}

void MBWithLog::Write(Engine::LogLevel level, std::string_view message) const {
    // A script being torn down may no longer reach its object: log without context then.
    const Engine::Object* context = DestroyRequested() ? nullptr : &GetGameObject();
    Engine::Log::Write(level, LogPrefix() + std::string(message), context);
}

}  // namespace Brimlet::Utilities
