// Keeps the log's master switch as a test found it: the game's start-up turns the log off in a
// release build, and a test that runs it would otherwise leave every later test unheard.
#pragma once

#include "engine/core/log.h"

namespace TestSupport {

class LogSwitchKept {
public:
    LogSwitchKept() : _was(Engine::Log::Enabled()) {}
    ~LogSwitchKept() { Engine::Log::SetEnabled(_was); }
    LogSwitchKept(const LogSwitchKept&) = delete;
    LogSwitchKept& operator=(const LogSwitchKept&) = delete;

private:
    bool _was;
};

}  // namespace TestSupport
