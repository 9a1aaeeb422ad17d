// Analytics sinks: where the game's named events and level progression go. Nothing leaves the
// machine: the local reporter keeps a JSON-lines file, the null one drops everything.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

using AnalyticsValue = std::variant<int64_t, bool, std::string>;
// Parameters in the order they were added; the order is part of an event.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

enum class ProgressionStatus { Start, Complete, Fail };
const char* ToString(ProgressionStatus status);

class AnalyticsReporter {
public:
    virtual ~AnalyticsReporter() = default;
    virtual void ReportEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
    // Asks for the buffered events to go out now.
    virtual void SendBuffer() = 0;
    virtual void InitializeProgression() = 0;
    virtual void ProgressionEvent(ProgressionStatus status, const std::string& label) = 0;
};

class NullAnalyticsReporter final : public AnalyticsReporter {
public:
    void ReportEvent(const std::string&, const AnalyticsParameters&) override {}
    void SendBuffer() override {}
    void InitializeProgression() override {}
    void ProgressionEvent(ProgressionStatus, const std::string&) override {}
};

// Appends one line per event: {"name": ..., "parameters": {...in order...}, "time": UTC}.
// Progression events are lines named "progression" with "status" and "label". When the file
// would pass `maxBytes`, it becomes "<stem>.1.jsonl" (replacing an older one) and a new file
// starts. Lines are flushed as written, so a crash loses at most the line being written. No
// identifier of the player or the device is ever part of a line.
class LocalAnalyticsReporter final : public AnalyticsReporter {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr uintmax_t kDefaultMaxBytes = 1024 * 1024;

    explicit LocalAnalyticsReporter(std::filesystem::path file,
                                    uintmax_t maxBytes = kDefaultMaxBytes);

    void ReportEvent(const std::string& name, const AnalyticsParameters& parameters) override;
    void SendBuffer() override {}
    void InitializeProgression() override {}
    void ProgressionEvent(ProgressionStatus status, const std::string& label) override;

    // Off: events are dropped, nothing is written.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    const std::filesystem::path& File() const { return _file; }
    std::filesystem::path RotatedFile() const;

    // One line's text without its newline; `time` is the UTC time written.
    static std::string FormatLine(const std::string& name, const AnalyticsParameters& parameters,
                                  const std::string& time);

private:
    void Append(const std::string& line);

    std::filesystem::path _file;
    uintmax_t _maxBytes;
    bool _enabled = true;
    bool _failureReported = false;
};

// The process's reporter; a null one until one is installed.
class Analytics {
public:
    static AnalyticsReporter& Reporter();
    // The local reporter when that is the one installed, else null.
    static LocalAnalyticsReporter* Local();
    static void Install(std::unique_ptr<AnalyticsReporter> reporter);
};

}  // namespace Engine
