// Runs the real veltra executable and collects its exit code and output.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace E2e {

struct RunResult {
    int ExitCode;
    std::string Output;  // stdout and stderr together
};

// A data folder of this test process, so no run touches the account's saved game.
inline const std::filesystem::path& IsolatedDataHome() {
    static const std::filesystem::path home = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "veltra-e2e-XXXXXX");
        char* made = mkdtemp(pattern.data());
        return std::filesystem::path(made != nullptr ? made : "/tmp");
    }();
    return home;
}

inline RunResult RunVeltra(const std::string& args) {
    const std::string command = "XDG_DATA_HOME='" + IsolatedDataHome().string() + "' " +
                                std::string(VELTRA_EXECUTABLE) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 512> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) {
        out.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Plays a scenario (the text of its file) headless with the saved game in `data`, and reads its
// dumps back into `dumps` (an empty array when the run wrote none).
inline RunResult RunScenario(const std::filesystem::path& data, const std::string& scenario,
                             nlohmann::json& dumps, const std::string& options = "") {
    const std::filesystem::path script = data / "play.json";
    const std::filesystem::path dumpFile = data / "dumps.json";
    std::ofstream(script) << scenario;
    std::filesystem::remove(dumpFile);
    const RunResult run = RunVeltra("--headless " + (options.empty() ? "" : options + " ") +
                                    "--data-dir '" + data.string() + "' --script '" +
                                    script.string() + "' --dump '" + dumpFile.string() + "'");
    std::ifstream in(dumpFile);
    dumps = in ? nlohmann::json::parse(in) : nlohmann::json::array();
    return run;
}

}  // namespace E2e
