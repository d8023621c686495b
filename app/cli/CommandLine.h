// The command line: headless batch printing (`vantrel print`) and
// single-symbol export (`vantrel symbol`) beside the window.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/SheetSettings.h"
#include "platform/Graphics.h"

class QGuiApplication;

namespace app {

// Entry for any invocation with arguments. Exit status: 0 success, 1 the run
// or the symbol failed, 2 usage error.
int RunCommandLine(int argc, char** argv);

namespace cli {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;

// A bad invocation: the message goes to stderr with the command's usage line.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct OptionSpec {
    std::string_view name; // "--sheets", or a short alias such as "-o"
    bool takesValue;
    std::string_view alias = {}; // the long name a short one stands for
};

// Options as given; a value may follow as the next argument or after '='.
struct Options {
    std::map<std::string, std::string> values;
    std::set<std::string> flags;

    bool Has(const std::string& name) const { return flags.count(name) || values.count(name); }
    std::optional<std::string> Value(const std::string& name) const;
};

// Raises UsageError for an unknown option, a missing value, a value given to
// a flag, a repeated option or a stray argument.
Options ParseOptions(std::span<const std::string> args, std::span<const OptionSpec> specs);

// Option values through the platform's conversions, so a bad number reads
// as it does in the window; a failure becomes a UsageError naming the option.
std::int32_t IntValue(const Options& options, const std::string& name);
double FloatValue(const Options& options, const std::string& name);

// The application object of a headless command (fonts and screens, no
// widgets): QT_QPA_PLATFORM becomes offscreen unless the environment chose
// a platform.
std::unique_ptr<QGuiApplication> StartApplication();

// Progress of a long run on stderr: a bar on a terminal, a line per tenth
// otherwise, nothing when quiet.
class ProgressReport {
public:
    ProgressReport(bool quiet, std::string unit);
    ~ProgressReport();
    void Update(long long done, long long total);
    void Finish();

private:
    bool FQuiet;
    bool FTerminal;
    std::string FUnit;
    int FLastTenth = -1;
    int FLastWidth = -1;
    bool FShown = false;
};

extern const char* const MainUsage;
extern const char* const PrintUsage;
extern const char* const SymbolUsage;

int RunPrint(std::span<const std::string> args);

int RunSymbol(std::span<const std::string> args);

int RunTemplates(std::span<const std::string> args);

} // namespace cli
} // namespace app
