// MBSystemWithLog: the base of systems, whose messages also name the scene object concerned.
#pragma once

#include "framework/utilities/mb_with_log.h"

namespace Brimlet::Utilities {

class MBSystemWithLog : public MBWithLog {
    ENGINE_TYPE(Brimlet::Utilities::MBSystemWithLog, MBWithLog)
public:
    // "<b>[ClassName, ObjectName]:</b> " with the object of `about`.
    std::string SystemLogPrefix(const Engine::Component& about) const;

protected:
    template <class M>
    void ELog(const M& message, const Engine::Component& o) const {
        Write(Engine::LogLevel::Info, ToText(message), o);
    }
    template <class M>
    void ELogWarning(const M& message, const Engine::Component& o) const {
        Write(Engine::LogLevel::Warning, ToText(message), o);
    }
    template <class M>
    void ELogError(const M& message, const Engine::Component& o) const {
        Write(Engine::LogLevel::Error, ToText(message), o);
    }

private:
    void Write(Engine::LogLevel level, std::string_view message, const Engine::Component& o) const;
};

}  // namespace Brimlet::Utilities
