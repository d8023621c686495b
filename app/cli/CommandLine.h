// The command line: headless batch printing (`vantrel print`) and
// single-symbol export (`vantrel symbol`) beside the window.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/i18n/Translators.h"
#include "app/settings/SheetSettings.h"
#include "platform/Graphics.h"

#include <QString>

class QByteArray;
class QGuiApplication;

namespace app {

// Entry for any invocation that is not the window's (see WindowStartOf).
// Exit status: 0 success, 1 the run or the symbol failed, 2 usage error.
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

// A message of the command line in the user's language: text comes from
// Translate("app::cli", ...), so lupdate finds it, and its %1, %2, ... are
// filled in one pass by UTF-8 parts, label texts (vcl::TLatin1) or numbers.
// In UTF-8, as every message; the terminal's encoding is made at output.
template <class... A> std::string Said(const QString& text, const A&... parts) { return Message(text, parts...); }

// What the shell completes after an option that takes a value.
// Template: a name of the label database, which the program itself lists.
enum class TValueKind : std::uint8_t { Text, File, Queue, Template };

struct OptionSpec {
    std::string_view name; // "--sheets", or a short alias such as "-o"
    bool takesValue;
    std::string_view alias = {}; // the long name a short one stands for
    TValueKind kind = TValueKind::Text;
    // The values the option accepts, as the shell offers them; null when any.
    std::vector<std::string> (*choices)() = nullptr;
};

// A command of the command line. A new one is a row of Commands().
struct TCommand {
    std::string_view name;
    // Its --help text, whose first line follows a usage error; null for a
    // command that prints its own usage.
    const char* usage;
    int (*run)(std::span<const std::string> args);
    // Its options, for the completion; null when it has only -h, --help.
    std::span<const OptionSpec> (*options)() = nullptr;
};

std::span<const TCommand> Commands();
// Before any command: --help, --version, --user-series, ...
std::span<const OptionSpec> TopLevelOptions();

// Options as given; a value may follow as the next argument or after '='.
struct Options {
    std::map<std::string, std::string> values;
    std::set<std::string> flags;

    bool Has(const std::string& name) const { return flags.count(name) || values.count(name); }
    std::optional<std::string> Value(const std::string& name) const;
};

// Raises UsageError for an unknown option (with the closest name as a
// suggestion), a missing value, a value given to a flag, a repeated option
// or a stray argument.
Options ParseOptions(std::span<const std::string> args, std::span<const OptionSpec> specs);

// " (did you mean --sheets?)" when one of the names is a likely typing
// error for typed (a few letters added, dropped, changed or swapped);
// empty otherwise.
std::string Suggestion(std::string_view typed, const std::vector<std::string_view>& names);
// The name Suggestion would offer; empty when none.
std::string_view ClosestName(std::string_view typed, const std::vector<std::string_view>& names);

// Names as the shell offers them: without spaces.
std::string CompactName(std::string_view name);

// --paper's value: the item of the window's paper list; a UsageError
// listing them otherwise. PaperNames: the list for completion.
int PaperValue(const std::string& text);
std::vector<std::string> PaperNames();

// Option values through the platform's conversions, so a bad number reads
// as it does in the window; a failure becomes a UsageError naming the option.
std::int32_t IntValue(const Options& options, const std::string& name);
double FloatValue(const Options& options, const std::string& name);
// "X,Y" as two numbers; a UsageError naming the option otherwise.
std::pair<double, double> PairValue(const Options& options, const std::string& name, const char* parts);

// Texts cross into labels as ISO 8859-1: an argument, given in the locale's
// encoding, is converted; a character outside ISO 8859-1 is a UsageError
// naming the option and the character.
std::string LabelTextValue(const Options& options, const std::string& name);
// Any other text argument (a column's name, say), converted alike.
QString TextValue(const Options& options, const std::string& name);
// The same for a text of the user's settings file, named by what.
std::string LabelText(const QString& text, const std::string& what);

// A label text (ISO 8859-1) for the terminal, as TerminalText shows it.
std::string ForTerminal(std::string_view latin1);
// A message (UTF-8) as the terminal may get it: a control character of a
// list row, prefix or file name (ESC, CR, BEL, DEL, the C1 range) written
// as \xNN, so it can neither move the cursor nor recolour or rewrite what
// is on the screen. Line ends stay. Standard error and output convert it
// to the locale's encoding (vcl::WriteTerminalInLocaleEncoding).
std::string TerminalText(std::string_view utf8);

// The application object of a headless command (fonts and screens, no
// widgets), on the platform CommandPlatform makes of QT_QPA_PLATFORM. A
// platform that cannot start all the same ends the program with a line on
// stderr and exit status 1, never Qt's abort.
std::unique_ptr<QGuiApplication> StartApplication();
// The QT_QPA_PLATFORM of a command: of the platforms asked for, those
// that start without a device or give up without their display (offscreen,
// minimal, xcb, wayland), with offscreen last, which always starts;
// offscreen alone when none was asked for.
QByteArray CommandPlatform(const QByteArray& asked);

// Qt's messages during a command: its warnings about the environment (such
// as "QStandardPaths: XDG_RUNTIME_DIR not set") and its debug output are
// dropped, anything else goes to stderr after "vantrel: ".
void InstallQtMessageFilter();
// True for a Qt message the filter drops.
bool IsQtNoise(int type, std::string_view message);

// Runs a command and reports what escapes it on stderr, each line after
// "vantrel: ": a usage error with the usage line (exit 2), running out of
// memory as "out of memory", any other failure by its message (exit 1).
// Usage errors quote the arguments and file errors name files as the
// system gives them, in the locale's encoding; every other message is the
// engine's or the runs' ISO 8859-1 text and is converted for the terminal.
int ReportFailures(const char* usage, const std::function<int()>& run);

// Writes bytes to standard output, which "-" names for a file argument.
// Raises vcl::EFileError naming the cause when they do not all get there.
void WriteStandardOutput(const QByteArray& bytes);
// Raises UsageError when standard output is a terminal, which binary
// output would only garble.
void RefuseTerminalOutput(const char* option);

// Progress of a long run on stderr: a bar on a terminal, a line per tenth
// otherwise, nothing when quiet. The bar's line is always ended, by Finish
// or when the report goes, so what follows starts a line of its own.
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

// What the arguments of the program ask of the window.
struct TWindowStart {
    bool userSeries = false;     // --user-series: the series of the user's data folder
    bool platformChosen = false; // Qt's -platform option
};
// The window's start when the arguments are the window's: none,
// --user-series, or Qt's own options (-style NAME, -platform NAME, ...).
// Nothing when they are a command line, good or bad, for RunCommandLine.
std::optional<TWindowStart> WindowStartOf(int argc, char** argv);
// Whether the window can be shown: a display, or a platform chosen through
// QT_QPA_PLATFORM or -platform. Qt would abort without one.
bool HasDisplay(const TWindowStart& start);
extern const char* const NoDisplayMessage;
// While it lives (around the window's QApplication), a platform that
// cannot start ends the program with one line naming why and exit status
// 1, instead of Qt's abort; Qt's words about its platform are kept back.
class TWindowPlatformStart {
public:
    TWindowPlatformStart();
    ~TWindowPlatformStart();
    TWindowPlatformStart(const TWindowPlatformStart&) = delete;
    TWindowPlatformStart& operator=(const TWindowPlatformStart&) = delete;
};

// Each command's usage text, its --help, lies beside its options; the
// program's own with the commands' table.
extern const char* const MainUsage;

extern const char* const PrintUsage;
int RunPrint(std::span<const std::string> args);
std::span<const OptionSpec> PrintOptions();

extern const char* const SymbolUsage;
int RunSymbol(std::span<const std::string> args);
std::span<const OptionSpec> SymbolOptions();

// The bash completion script: commands, options and the values they take.
std::string BashCompletion();

int RunTemplates(std::span<const std::string> args);
std::span<const OptionSpec> TemplatesOptions();

extern const char* const CalibrateUsage;
int RunCalibrate(std::span<const std::string> args);
std::span<const OptionSpec> CalibrateOptions();

extern const char* const JournalUsage;
int RunJournal(std::span<const std::string> args);
std::span<const OptionSpec> JournalOptions();

} // namespace cli
} // namespace app
