// Option table and parser for veltra's command line.
#include "app/command_line.h"

#include <charconv>
#include <filesystem>
#include <functional>
#include <sstream>

namespace Veltra::App {
namespace {

// Turns the command line's strings into an Options, with one table of options driving both the
// parser and the help text. ParseCommandLine finds an argument's row, settles where its value
// comes from and hands it to the row's Apply, which checks the text before storing it. Errors
// travel as plain text, where an empty string means success. Parsing ends at the first bad
// argument, while rules that tie two options together wait until the loop is over, since options
// may come in either order. On an error the result still holds whatever was stored before it, so
// Error has to be looked at first.
struct OptionSpec {
    const char* Name;
    // Shown after the name in the help; being non-null is also what makes the parser demand a
    // value.
    const char* Value;  // null for switches
    const char* Help;
    // Returns an error text, empty on success.
    std::function<std::string(Options&, const std::string&)> Apply;
};

// Accepts the text only if all of it is one number within min and max, both included; "12x" stops
// at the x and is refused, as are an empty text and a leading "+". `out` is written on success
// only.
template <class T>
std::string ParseNumber(const std::string& text, T min, T max, T& out) {
    T value{};
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The error code needs its own test: for an int, "99999999999" overflows with `ptr` at the end
    // and `value` still 0, which --fps would otherwise take as "no cap".
    if (ec != std::errc() || ptr != end || value < min || value > max) {
        std::ostringstream s;
        s << "expected a whole number from " << min << " to " << max << ", got '" << text << "'";
        return s.str();
    }
    out = value;
    return {};
}

// Built on the first call and kept for the life of the program, so pointers to its rows stay
// valid. The order of the rows is the order of the help.
const std::vector<OptionSpec>& Table() {
    static const std::vector<OptionSpec> table = {
        {"--help", nullptr, "show this help and exit",
         [](Options& o, const std::string&) {
             o.Help = true;
             return std::string();
         }},
        {"--headless", nullptr, "run without a window even when a display exists",
         [](Options& o, const std::string&) {
             o.Headless = true;
             return std::string();
         }},
        {"--frames", "N", "headless: run N frames of 1/60 s, then exit (default 180)",
         [](Options& o, const std::string& v) {
             int n = 0;
             auto e = ParseNumber(v, 1, 100000000, n);
             if (e.empty()) {
                 o.Frames = n;
             }
             return e;
         }},
        {"--draw", nullptr, "headless: draw every frame (default: only the screenshot's)",
         [](Options& o, const std::string&) {
             o.DrawEveryFrame = true;
             return std::string();
         }},
        {"--seed", "N", "seed of the random generator",
         [](Options& o, const std::string& v) {
             uint64_t n = 0;
             // The type is spelled out because 0 and UINT64_MAX would deduce different ones. The
             // range is the whole type, so only malformed or overflowing text fails, "-1"
             // included.
             auto e = ParseNumber<uint64_t>(v, 0, UINT64_MAX, n);
             if (e.empty()) {
                 o.Seed = n;
             }
             return e;
         }},
        {"--fps", "N", "windowed: target frame rate, 0 for no cap (default 60)",
         [](Options& o, const std::string& v) {
             int n = 0;
             auto e = ParseNumber(v, 0, 1000, n);
             if (e.empty()) {
                 o.TargetFps = n;
             }
             return e;
         }},
        {"--data-dir", "DIR", "folder of the saved game (default $XDG_DATA_HOME/veltra)",
         [](Options& o, const std::string& v) {
             // An empty value can arrive as `--data-dir=`. RunInBrowser's side reads an empty
             // DataDir as "not given", so it must not be stored as a choice.
             if (v.empty()) {
                 return std::string("expected a folder, got an empty text");
             }
             o.DataDir = v;
             return std::string();
         }},
        {"--size", "WxH", "window size, e.g. 540x960 (portrait phone, the default) or 1280x720",
         [](Options& o, const std::string& v) {
             // Splits at the first lowercase x: "540x960" gives "540" and "960", while "540x960x2"
             // leaves "960x2", which ParseNumber refuses.
             const auto x = v.find('x');
             if (x == std::string::npos) {
                 return "expected WIDTHxHEIGHT, got '" + v + "'";
             }
             int w = 0;
             int h = 0;
             if (!ParseNumber(v.substr(0, x), 16, 16384, w).empty() ||
                 !ParseNumber(v.substr(x + 1), 16, 16384, h).empty()) {
                 return "expected WIDTHxHEIGHT, each from 16 to 16384, got '" + v + "'";
             }
             // Stored only once both halves have passed, so a bad height never leaves a new width
             // behind.
             o.Width = w;
             o.Height = h;
             return std::string();
         }},
        {"--screenshot", "PATH", "write a PNG of the last frame (with --frames N: of frame N)",
         [](Options& o, const std::string& v) {
             if (v.empty()) {
                 return std::string("expected a file path, got an empty text");
             }
             o.ScreenshotPath = v;
             return std::string();
         }},
        {"--font", "PATH", "font file for text (default: the installed DejaVu Sans)",
         [](Options& o, const std::string& v) {
             std::error_code ec;
             // The error_code overload reports a failed lookup as false instead of throwing. A
             // folder is refused too.
             if (v.empty() || !std::filesystem::is_regular_file(v, ec)) {
                 return "no font file at '" + v + "'";
             }
             o.FontPath = v;
             return std::string();
         }},
        {"--scene", "NAME",
         "scene to start (MainScene, KitArena for a round of the character kit, or RenderDemo / "
         "Render3DDemo / KitDemo to try the engine)",
         [](Options& o, const std::string& v) {
             if (v.empty()) {
                 return std::string("expected a scene name, got an empty text");
             }
             o.SceneName = v;
             return std::string();
         }},
        {"--print-store", nullptr, "print every stored key with its type and value as JSON, exit",
         [](Options& o, const std::string&) {
             o.PrintStore = true;
             return std::string();
         }},
        {"--assets", "DIR", "content folder with configs/ and maps/ (default: the built-in one)",
         [](Options& o, const std::string& v) {
             if (v.empty()) {
                 return std::string("expected a folder, got an empty text");
             }
             o.AssetsDir = v;
             return std::string();
         }},
        {"--script", "FILE", "headless: play a scenario (waits, taps, drags, dumps) to its end",
         [](Options& o, const std::string& v) {
             if (v.empty()) {
                 return std::string("expected a file, got an empty text");
             }
             o.ScriptPath = v;
             return std::string();
         }},
        {"--dump", "FILE", "with --script: write the dumps there (default: standard output)",
         [](Options& o, const std::string& v) {
             if (v.empty()) {
                 return std::string("expected a file, got an empty text");
             }
             o.DumpPath = v;
             return std::string();
         }},
        {"--balance", "HOURS",
         "play headless with an automatic player for HOURS of game time (with --out)",
         [](Options& o, const std::string& v) {
             double hours = 0.0;
             const auto* end = v.data() + v.size();
             auto [ptr, ec] = std::from_chars(v.data(), end, hours);
             // Fractions such as 0.5 are allowed, hence no ParseNumber. The range is written as a
             // negated "inside" test so that "nan", which from_chars accepts, fails as well.
             if (ec != std::errc() || ptr != end || !(hours > 0.0 && hours <= 1000.0)) {
                 return "expected a number of hours above 0 and up to 1000, got '" + v + "'";
             }
             o.BalanceHours = hours;
             return std::string();
         }},
        {"--policy", "NAME",
         "with --balance: payback (soonest paid back, the default) or cheapest (cheapest first)",
         [](Options& o, const std::string& v) {
             if (v != "payback" && v != "cheapest") {
                 return "expected payback or cheapest, got '" + v + "'";
             }
             o.BalancePolicy = v;
             return std::string();
         }},
        {"--out", "DIR", "with --balance: folder for the table, the summary and the charts",
         [](Options& o, const std::string& v) {
             if (v.empty()) {
                 return std::string("expected a folder, got an empty text");
             }
             o.BalanceOut = v;
             return std::string();
         }},
        {"--dev-panel", nullptr, "make the developer panel available (F1 opens it)",
         [](Options& o, const std::string&) {
             o.DevPanel = true;
             return std::string();
         }},
    };
    return table;
}

}  // namespace

// Every element is read as an option or its value, so `args` must not include the program's name.
// A repeated option overwrites the earlier one, and --help does not stop the parsing.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasInlineValue = false;
        // Cuts at the first '=' only, so "--out=a=b" gives the value "a=b". Text without the
        // leading dashes stays whole.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInlineValue = true;
        }
        const OptionSpec* spec = nullptr;
        for (const auto& s : Table()) {
            if (arg == s.Name) {
                spec = &s;
            }
        }
        if (spec == nullptr) {
            result.Error = "unknown option '" + args[i] + "' (see --help)";
            return result;
        }
        // The flag is needed because `--headless=` carries an empty value and must still be
        // refused.
        if (spec->Value == nullptr && hasInlineValue) {
            result.Error = "option " + arg + " takes no value";
            return result;
        }
        if (spec->Value != nullptr && !hasInlineValue) {
            if (i + 1 >= args.size()) {
                result.Error = "option " + arg + " needs a value " + spec->Value;
                return result;
            }
            // Takes the next argument whatever it looks like, so `--fps -5` gets a range error;
            // moving `i` keeps it from being read again as an option.
            value = args[++i];
        }
        if (std::string e = spec->Apply(result.Parsed, value); !e.empty()) {
            result.Error = "bad value for " + arg + ": " + e;
            return result;
        }
    }
    // Does not return, so a broken --balance rule below replaces this message.
    if (!result.Parsed.DumpPath.empty() && result.Parsed.ScriptPath.empty()) {
        result.Error = "--dump needs --script: only a scenario takes dumps";
    }
    const Options& o = result.Parsed;
    // Accepted hours are above 0, so this tests whether --balance was given.
    if (o.BalanceHours && o.BalanceOut.empty()) {
        result.Error = "--balance needs --out DIR: the folder for its table and charts";
    } else if (!o.BalanceHours && !o.BalanceOut.empty()) {
        result.Error = "--out needs --balance: only a balance run writes there";
    } else if (o.BalanceHours && !o.ScriptPath.empty()) {
        result.Error = "--balance and --script both play the game: choose one";
    }
    return result;
}

std::string HelpText() {
    std::ostringstream s;
    s << "Usage: veltra [options]\n\n"
         "Veltra: buy regions, build roads, keep the deliveries running.\n"
         "Runs windowed when a display exists, otherwise headless.\n\nOptions:\n";
    for (const auto& spec : Table()) {
        std::string left = std::string("  ") + spec.Name;
        if (spec.Value != nullptr) {
            left += std::string(" ") + spec.Value;
        }
        // Pads to column 22, or two spaces past a longer name: "  --frames N" is 12 characters and
        // grows to 22.
        left.resize(std::max<size_t>(left.size() + 2, 22), ' ');
        s << left << spec.Help << "\n";
    }
    // Fixed text, not drawn from the table, so it has to be kept in step with the exit codes by
    // hand.
    s << "\nExit status:\n"
         "  0  the run played out and its progress is saved\n"
         "  1  the run played out but its last save failed (no data folder, a store that cannot\n"
         "     be written or read, a full disk), or a scenario step, a dump or a screenshot\n"
         "     failed, or the content did not load\n"
         "  2  bad options or scenario file, or a saved game this build cannot use\n";
    return s.str();
}

}  // namespace Veltra::App
