// Console output and capture routing of the log sink.
#include "engine/core/log.h"

#include <cstdio>

#include "engine/core/object.h"

namespace Engine {
namespace {
// Messages go to stderr, or to the innermost living capture instead, as decided by two variables
// shared by the whole process. The three level methods funnel into Write, which checks the switch
// first, then the capture, then prints; ForPlayer skips the switch. Captures form a stack through
// their previous pointers, and their queries scan the recorded entries in order.
bool g_enabled = true;
LogCapture* g_capture = nullptr;

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

// Rich-text tags are for an in-game console; a terminal shows them as noise.
std::string WithoutMarkup(std::string_view message) {
    std::string plain;
    plain.reserve(message.size());
    // A match skips the tag and tests the new position afresh, so adjacent tags all go; pairing is
    // not checked. "<b><i>hp</i></b>" becomes "hp", while "<b" or "<u>" stays as typed.
    for (size_t i = 0; i < message.size();) {
        bool tag = false;
        for (std::string_view t : {"<b>", "</b>", "<i>", "</i>"}) {
            if (message.substr(i, t.size()) == t) {
                i += t.size();
                tag = true;
                break;
            }
        }
        if (!tag) {
            plain += message[i++];
        }
    }
    return plain;
}

void Log::Info(std::string_view message, const Object* context) {
    Write(LogLevel::Info, message, context);
}
void Log::Warning(std::string_view message, const Object* context) {
    Write(LogLevel::Warning, message, context);
}
void Log::Error(std::string_view message, const Object* context) {
    Write(LogLevel::Error, message, context);
}

void Log::ForPlayer(std::string_view message) {
    if (g_capture != nullptr) {
        g_capture->_entries.push_back({LogLevel::Error, std::string(message), std::string()});
        return;
    }
    std::fprintf(stderr, "veltra: %s\n", WithoutMarkup(message).c_str());
}

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
    if (!g_enabled) {
        return;
    }
    // The name is fetched after the switch check, so a disabled log never calls Name(), and the
    // copy outlives the object.
    std::string contextName = context != nullptr ? context->Name() : std::string();
    if (g_capture != nullptr) {
        // A capture keeps the raw message, tags included, so Contains must be given the text with
        // its tags.
        g_capture->_entries.push_back({level, std::string(message), std::move(contextName)});
        return;
    }
    const std::string plain = WithoutMarkup(message);
    if (contextName.empty()) {
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), plain.c_str());
    } else {
        std::fprintf(stderr, "[%s] %s (%s)\n", LevelName(level), plain.c_str(),
                     contextName.c_str());
    }
}

void Log::SetEnabled(bool enabled) {
    g_enabled = enabled;
}
bool Log::Enabled() {
    return g_enabled;
}

LogCapture::LogCapture() : _previous(g_capture) {
    g_capture = this;
}
LogCapture::~LogCapture() {
    // This assumes captures end in the reverse order of their creation, as scoped locals do.
    g_capture = _previous;
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& e : _entries) {
        if (e.Level == level) {
            out.push_back(e.Message);
        }
    }
    return out;
}

bool LogCapture::Contains(LogLevel level, std::string_view message) const {
    for (const auto& e : _entries) {
        if (e.Level == level && e.Message == message) {
            return true;
        }
    }
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    size_t n = 0;
    for (const auto& e : _entries) {
        n += e.Level == level ? 1 : 0;
    }
    return n;
}

}  // namespace Engine
