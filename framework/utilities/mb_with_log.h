// MBWithLog: the scene-script base whose messages carry the script's class name.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "framework/utilities/text.h"

namespace Brimlet::Utilities {

class MBWithLog : public Engine::Behaviour {
    ENGINE_TYPE(Brimlet::Utilities::MBWithLog, Engine::Behaviour)
public:
    // "<b>[ClassName]:</b> " for this script's run-time class.
    std::string LogPrefix() const;

protected:
    template <class M>
    void Log(const M& message) const {
        Write(Engine::LogLevel::Info, ToText(message));
    }
    template <class M>
    void LogWarning(const M& message) const {
        Write(Engine::LogLevel::Warning, ToText(message));
    }
    template <class M>
    void LogError(const M& message) const {
        Write(Engine::LogLevel::Error, ToText(message));
    }

private:
    void Write(Engine::LogLevel level, std::string_view message) const;
};

// The class name after the last "::" of a full name.
std::string_view ShortClassName(std::string_view fullName);

}  // namespace Brimlet::Utilities
