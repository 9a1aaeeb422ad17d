// The log sink: three levels, an optional context object, a master switch, capture for tests.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel Level;
    std::string Message;
    std::string Context;  // name of the context object, empty without one
};

class Log {
public:
    static void Info(std::string_view message, const Object* context = nullptr);
    static void Warning(std::string_view message, const Object* context = nullptr);
    static void Error(std::string_view message, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);
    // An error the player must see to act on (a save that fails): it reaches the terminal as
    // "veltra: ..." even when the log is switched off; a capture records it as an error.
    static void ForPlayer(std::string_view message);

    // When off, nothing reaches the console or a capture.
    static void SetEnabled(bool enabled);
    static bool Enabled();
};

// The message as a terminal shows it: without the rich-text tags <b>, </b>, <i> and </i>.
std::string WithoutMarkup(std::string_view message);

// Collects every log entry while it lives and keeps them from the console. Captures nest;
// the innermost one receives the entries.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return _entries; }
    std::vector<std::string> Messages(LogLevel level) const;
    bool Contains(LogLevel level, std::string_view message) const;
    size_t Count(LogLevel level) const;
    void Clear() { _entries.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> _entries;
    LogCapture* _previous;
};

}  // namespace Engine
