// The analytics sinks: the JSON-lines file with its rotation, and the installed reporter.
#include "engine/services/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace Engine {
namespace {

// Holds the process's one analytics reporter and implements the one that writes to a local file.
// An event or a progression step is formatted as a single JSON line with the current UTC time,
// then appended to the file, which is first renamed aside if the line would take it past its
// limit. The reporter slot starts with the null reporter and is never left empty, so callers can
// report without checking.
std::unique_ptr<AnalyticsReporter>& Installed() {
    static std::unique_ptr<AnalyticsReporter> reporter = std::make_unique<NullAnalyticsReporter>();
    return reporter;
}

std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    // The `_r` form fills the caller's struct instead of a shared static one.
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

}  // namespace

const char* ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    // Reached only by a value cast from outside the enum.
    return "unknown";
}

LocalAnalyticsReporter::LocalAnalyticsReporter(std::filesystem::path file, uintmax_t maxBytes)
    : _file(std::move(file)), _maxBytes(maxBytes) {}

// Stays in the same directory and puts ".1" before the extension: "analytics.jsonl" gives
// "analytics.1.jsonl". The name is fixed, so one older file is kept at most.
std::filesystem::path LocalAnalyticsReporter::RotatedFile() const {
    std::filesystem::path rotated = _file;
    rotated.replace_filename(_file.stem().string() + ".1" + _file.extension().string());
    return rotated;
}

std::string LocalAnalyticsReporter::FormatLine(const std::string& name,
                                               const AnalyticsParameters& parameters,
                                               const std::string& time) {
    nlohmann::ordered_json line;
    line["name"] = name;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    // A pair, not a structured binding: clang before 16 cannot capture a binding in a lambda.
    for (const auto& entry : parameters) {
        std::visit([&values, &entry](const auto& v) { values[entry.first] = v; }, entry.second);
    }
    line["parameters"] = std::move(values);
    line["time"] = time;
    // Replacement keeps a level name that is not valid UTF-8 from losing the whole line.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void LocalAnalyticsReporter::ReportEvent(const std::string& name,
                                         const AnalyticsParameters& parameters) {
    if (_enabled) {
        Append(FormatLine(name, parameters, UtcNow()));
    }
}

void LocalAnalyticsReporter::ProgressionEvent(ProgressionStatus status, const std::string& label) {
    if (_enabled) {
        Append(
            FormatLine("progression", {{"status", ToString(status)}, {"label", label}}, UtcNow()));
    }
}

void LocalAnalyticsReporter::Append(const std::string& line) {
    // Each trouble is told once per run: losing analytics must not flood the log or stop the
    // game, and the file never grows past its cap.
    auto warnOnce = [this](const std::string& message) {
        if (!_failureReported) {
            _failureReported = true;
            Log::Warning(message);
        }
    };
    if (line.size() + 1 > _maxBytes) {
        warnOnce("Analytics: an event longer than the file's cap (" + std::to_string(_maxBytes) +
                 " bytes) is left out of " + _file.string());
        return;
    }
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(_file, error);
    if (!error && size > 0 && size + line.size() + 1 > _maxBytes) {
        std::filesystem::rename(_file, RotatedFile(), error);
        if (error) {
            warnOnce("Analytics: cannot rotate " + _file.string() + ": " + error.message() +
                     "; events are left out");
            return;
        }
    }
    // Made private before the stream opens it, as the store's files are: the umask may be 000.
    if (const int fd = ::open(_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        fd >= 0) {
        ::close(fd);
    }
    std::ofstream out(_file, std::ios::binary | std::ios::app);
    out << line << '\n';
    out.flush();
    if (!out) {
        warnOnce("Analytics: cannot write " + _file.string());
    }
}

AnalyticsReporter& Analytics::Reporter() {
    return *Installed();
}

// The cast gives null for any other reporter, the null one included.
LocalAnalyticsReporter* Analytics::Local() {
    return dynamic_cast<LocalAnalyticsReporter*>(Installed().get());
}

// Destroys the previous reporter, so references from `Reporter` or `Local` must not be kept across
// this call.
void Analytics::Install(std::unique_ptr<AnalyticsReporter> reporter) {
    Installed() =
        reporter != nullptr ? std::move(reporter) : std::make_unique<NullAnalyticsReporter>();
}

}  // namespace Engine
