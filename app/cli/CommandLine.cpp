/*
 * Turns the program's arguments into the run of one command, and the outcome into an exit status.
 * RunCommandLine looks up the first argument in the command table and runs the entry inside
 * ReportFailures, which turns exceptions into a message and a status; an argument list that starts
 * with no command goes to RunTopLevel. ParseOptions and the value readers report bad input by
 * throwing UsageError. The two ways of starting Qt, StartApplication and TWindowPlatformStart,
 * share StartingWhat and PlatformComplaint with the message handlers, so a handler must be
 * installed while a platform starts.
 */
#include "CommandLine.h"

#include "app/i18n/Translators.h"
#include "app/runs/LabelDesign.h"
#include "app/series/Series.h"
#include "app/sheet/CupsLookup.h"
#include "platform/LocaleText.h"
#include "platform/SysUtils.h"
#include "platform/TemporaryFiles.h"
#include "platform/qt/QtText.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

#ifndef VANTREL_VERSION
#define VANTREL_VERSION "unknown"
#endif

namespace app {
namespace cli {

// A form and its purpose stand two blanks apart at least: the man page's
// synopsis is made from them.
const char* const MainUsage = "Usage: vantrel [--user-series]      open the window\n"
                              "       vantrel print [OPTIONS]      print sheets of labels without the window\n"
                              "       vantrel symbol [OPTIONS]     write a symbol to a file or its pattern to stdout\n"
                              "       vantrel templates [SEARCH]   list the label sheets of the label database\n"
                              "       vantrel calibrate [OPTIONS]  print the page that measures a printer's offsets\n"
                              "       vantrel journal [OPTIONS]    show the last print runs of a series\n"
                              "       vantrel --help | --version | --bash-completion\n"
                              "Without a command the window opens on the settings file Vantrel.cfg of the\n"
                              "current folder; with --user-series, as the desktop menu starts it, on the one\n"
                              "in the user's data folder (usually ~/.local/share/Vantrel). The commands need\n"
                              "no display. Exit status: 0 success, 1 the run failed (its message on stderr),\n"
                              "2 usage error.\n"
                              "  --user-series          the settings file of the user's data folder\n"
                              "  -h, --help             this text\n"
                              "  --version              the program's version\n"
                              "  --bash-completion      the bash completion script\n"
                              "Run 'vantrel COMMAND --help' for the options of a command.\n";

const char* const NoDisplayMessage = "vantrel: no display (neither DISPLAY nor WAYLAND_DISPLAY is set) for the window; "
                                     "the command line needs none: vantrel print, vantrel symbol (vantrel --help)\n";

namespace {

// RunCommandLine dispatches from this table, and RunTopLevel takes its hints from it. A null
// usage, as for templates, makes errors show the first line of MainUsage instead. When several
// commands know a misplaced option, the first one listed is named.
const TCommand kCommands[] = {
    {"print", PrintUsage, RunPrint, PrintOptions},
    {"symbol", SymbolUsage, RunSymbol, SymbolOptions},
    {"templates", nullptr, RunTemplates, TemplatesOptions},
    {"calibrate", CalibrateUsage, RunCalibrate, CalibrateOptions},
    {"journal", JournalUsage, RunJournal, JournalOptions},
};

constexpr OptionSpec kTopLevelOptions[] = {
    {"--user-series", false},     {"--help", false}, {"-h", false, "--help"}, {"--version", false},
    {"--bash-completion", false},
};

// Qt's own options of the window, which QApplication takes from the
// arguments: 0 not one of them, 1 a flag, 2 it takes a value. "-style"
// and "--style" both count, as for Qt.
int QtOptionArity(std::string_view arg) {
    // "--style" loses one dash and is then compared like "-style". A bare "-" or "--" and a word
    // without a dash come out as 0.
    if (arg.rfind("--", 0) == 0) arg.remove_prefix(1);
    if (arg.size() < 2 || arg[0] != '-') return 0;
    arg.remove_prefix(1);
    // A value after "=" is cut off for the comparison only: "-platform=xcb" still gives 2. Callers
    // must ask HasInlineValue before they skip the next argument as the value.
    if (const auto eq = arg.find('='); eq != std::string_view::npos) arg = arg.substr(0, eq);
    static constexpr std::string_view withValue[] = {
        "platform",    "platformpluginpath", "platformtheme", "plugin",  "qmljsdebugger", "qwindowgeometry",
        "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",      "style",
        "stylesheet"};
    static constexpr std::string_view flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    if (std::find(std::begin(withValue), std::end(withValue), arg) != std::end(withValue)) return 2;
    if (std::find(std::begin(flags), std::end(flags), arg) != std::end(flags)) return 1;
    return 0;
}

bool HasInlineValue(std::string_view arg) { return arg.find('=') != std::string_view::npos; }

// Optimal string alignment distance: insertions, deletions, substitutions
// and swaps of neighbours, the usual slips of typing.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i characters of a and the first j of b. The whole
    // table is kept because a swap looks two rows back. Row 0 and column 0 are pure insertions and
    // deletions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two neighbours exchanged cost one step, not two substitutions. For L7561 and L7651
            // at i = j = 4, the 5 and 6 match crosswise, so the value is d[2][2] + 1 = 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

std::string_view WithoutDashes(std::string_view s) {
    while (!s.empty() && s.front() == '-') s.remove_prefix(1);
    return s;
}

// A null usage leaves the second line out, which is right for failures that no change of the
// arguments explains. The message is escaped by TerminalText since it may quote what the user
// typed.
void PrintError(const std::string& message, const char* usage) {
    std::string text = "vantrel: " + TerminalText(message) + "\n";
    if (usage) {
        const std::string_view all(usage);
        text += std::string(all.substr(0, all.find('\n'))) + "\n";
    }
    std::fputs(text.c_str(), stderr);
}

// While an application object starts its platform: what Qt says about the
// platform is kept back, and a platform that cannot start ends the program
// with one line instead of Qt's abort.
std::atomic<const char*> StartingWhat{nullptr}; // the message's text, or none after the start
// Emptied before each start, so that a complaint from an earlier one cannot be reported as the
// reason for this one.
std::string PlatformComplaint;                  // Qt's first word about its platform

// The prefix takes in the subcategories too, such as qt.qpa.plugin. A context without a category
// is not about the platform.
bool IsPlatformMessage(const QMessageLogContext& context) {
    return context.category && std::string_view(context.category).starts_with("qt.qpa");
}

[[noreturn]] void PlatformCannotStart(const char* what, const QString& fatal) {
    // Qt's own last words advise reinstalling; the first complaint says why.
    const std::string reason =
        PlatformComplaint.empty() ? fatal.section(QLatin1Char('\n'), 0, 0).toStdString() : PlatformComplaint;
    std::fprintf(stderr, "vantrel: %s\n", Said(Translate("app::cli", what), reason).c_str());
    // std::_Exit runs no destructors and no exit handlers, so the temporary paths have to be
    // removed by hand first.
    vcl::RemoveTemporaryPaths();
    std::_Exit(ExitFailed);
}

// Keeps back Qt's words about its platform while it starts; true when
// message is one of them.
bool HeldBackWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const char* what = StartingWhat.load();
    if (!what) return false;
    // Tested before the category: during a start a fatal message of any category ends the program
    // here, and the handler that called never gets to its abort.
    if (type == QtFatalMsg) PlatformCannotStart(what, message);
    if (!IsPlatformMessage(context)) return false;
    // Only the first message of warning level or above is kept as the reason. Later ones, and
    // debug and info messages, are still swallowed by the return below.
    if (PlatformComplaint.empty() && type != QtDebugMsg && type != QtInfoMsg)
        PlatformComplaint = message.trimmed().toStdString();
    return true;
}

// The order matters: words about a starting platform are held back first, then noise is dropped,
// and the rest is printed escaped. IsQtNoise is false for a fatal message, so that one is printed
// before the abort.
void QtMessageFilter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (HeldBackWhileStarting(type, context, message)) return;
    const QByteArray text = message.toUtf8();
    if (IsQtNoise(type, std::string_view(text.constData(), static_cast<std::size_t>(text.size())))) return;
    std::fprintf(stderr, "vantrel: %s\n", TerminalText(text.toStdString()).c_str());
    if (type == QtFatalMsg) std::abort();
}

// The window's messages as Qt prints them, but for its start.
void WindowStartFilter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (HeldBackWhileStarting(type, context, message)) return;
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    if (type == QtFatalMsg) std::abort();
}

// The platforms a command may start on when asked: those that need no
// device, and those that give up without a display, so that Qt can go on
// to the next. The others (eglfs, linuxfb, vnc, ...) abort without their
// device or take a screen or a port, which a command never needs.
bool CommandMayStartOn(QByteArrayView name) {
    return name == "offscreen" || name == "minimal" || name == "xcb" || name.startsWith("wayland");
}

} // namespace

// The part before the colon decides whether an entry stays, and the entry is then kept with its
// arguments. The list ends in offscreen unless its last entry already begins with that word, so an
// empty setting gives "offscreen" alone.
QByteArray CommandPlatform(const QByteArray& asked) {
    QByteArrayList kept;
    for (const QByteArray& entry : asked.split(';')) {
        const QByteArray name = entry.left(entry.indexOf(':')).trimmed();
        if (!name.isEmpty() && CommandMayStartOn(name)) kept.append(entry.trimmed());
    }
    // Qt tries them in order; offscreen always starts.
    if (kept.isEmpty() || !kept.last().startsWith("offscreen")) kept.append("offscreen");
    return kept.join(';');
}

// The object must live while the window's application is constructed. Complaint and text are set
// before the handler goes in, so the handler finds both ready from its first message on.
TWindowPlatformStart::TWindowPlatformStart() {
    PlatformComplaint.clear();
    // Only marked for translation here; PlatformCannotStart translates it if it is needed. What is
    // stored is a pointer, so the text must be a literal or something else that outlives the
    // start.
    StartingWhat.store(QT_TRANSLATE_NOOP("app::cli",
                                         "the window cannot start: %1 (DISPLAY or WAYLAND_DISPLAY names the "
                                         "display, QT_QPA_PLATFORM or -platform the platform; the "
                                         "commands need neither)"));
    qInstallMessageHandler(WindowStartFilter);
}

// A null handler brings back Qt's own default, not whichever handler was installed before the
// constructor ran.
TWindowPlatformStart::~TWindowPlatformStart() {
    StartingWhat.store(nullptr);
    qInstallMessageHandler(nullptr);
}

namespace {

// The top level: options before any command.
int RunTopLevel(std::span<const std::string> args) {
    // What remains after Qt's options are taken out. "-style fusion --help" leaves only "--help".
    std::vector<std::string> own;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Qt's options belong to the window and take nothing from here.
        if (const int arity = QtOptionArity(args[i])) {
            // The ++i in the condition steps over the value, so a value that looks like an option
            // or a command is not examined. If it runs off the end, args[i - 1] is the option that
            // lacks its value.
            if (arity == 2 && !HasInlineValue(args[i]) && ++i == args.size())
                throw UsageError(
                    Said(Translate("app::cli", "option '%1' needs a value"), vcl::ArgumentText(args[i - 1])));
            continue;
        }
        own.push_back(args[i]);
    }
    // This pass only looks for names the top level does not know, to give a more helpful message
    // than ParseOptions could: a command's option used without its command, a command in the wrong
    // place, or a slip of typing.
    for (const std::string& arg : own) {
        // Cut at "=", so "--version=1" passes as known here and ParseOptions then says that the
        // option takes no value.
        const std::string name = arg.substr(0, arg.find('='));
        const auto& known = TopLevelOptions();
        if (std::any_of(known.begin(), known.end(), [&](const OptionSpec& s) { return s.name == name; })) continue;
        for (const TCommand& command : Commands()) {
            if (!command.options) continue;
            const auto options = command.options();
            if (std::any_of(options.begin(), options.end(), [&](const OptionSpec& s) { return s.name == name; }))
                throw UsageError(Said(Translate("app::cli", "unknown option '%1' (an option of 'vantrel %2')"),
                                      vcl::ArgumentText(name), command.name));
        }
        std::vector<std::string_view> commands;
        for (const TCommand& command : Commands()) commands.push_back(command.name);
        // A word without a dash was meant as a command. An exact match can only be one that came
        // too late, as in "vantrel --version print", because RunCommandLine has already dealt with
        // a command in first place.
        if (name.size() < 2 || name[0] != '-') {
            if (std::find(commands.begin(), commands.end(), arg) != commands.end())
                throw UsageError(Said(Translate("app::cli", "the command '%1' comes first, its options after it"),
                                      vcl::ArgumentText(arg)));
            throw UsageError(Said(Translate("app::cli", "unknown command '%1'"), vcl::ArgumentText(arg)) +
                             Suggestion(arg, commands));
        }
        // Commands are offered along with the options: ClosestName ignores leading dashes, so a
        // command typed with dashes can still be suggested.
        std::vector<std::string_view> names = commands;
        for (const OptionSpec& s : known) names.push_back(s.name);
        throw UsageError(Said(Translate("app::cli", "unknown option '%1'"), vcl::ArgumentText(name)) +
                         Suggestion(name, names));
    }
    // The names are known by now, but a repeated option or one given a value is still refused
    // here.
    const Options options = ParseOptions(own, TopLevelOptions());
    if (options.Has("--help")) {
        // The help texts stay English: the man page is made from them.
        std::fputs(MainUsage, stdout);
    } else if (options.Has("--version")) {
        std::printf("vantrel %s\n", VANTREL_VERSION);
    } else if (options.Has("--bash-completion")) {
        std::fputs(BashCompletion().c_str(), stdout);
    } else {
        // Reached when none of the three was asked for, which includes a list that held nothing
        // but Qt's options.
        throw UsageError(Said(Translate("app::cli", "--user-series opens the window; give no command with it")));
    }
    return ExitOk;
}

} // namespace

std::span<const TCommand> Commands() { return kCommands; }
std::span<const OptionSpec> TopLevelOptions() { return kTopLevelOptions; }

// Finds options that take a value, under their long name; flags are kept apart and answered by
// Has. "--printer=" yields an empty string, which is not the same as no value.
std::optional<std::string> Options::Value(const std::string& name) const {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

// The result starts with a blank, so it can be appended straight to a message; with no near name
// it is empty and the message stays as it was.
std::string Suggestion(std::string_view typed, const std::vector<std::string_view>& names) {
    const std::string_view best = ClosestName(typed, names);
    return best.empty() ? std::string() : Said(Translate("app::cli", " (did you mean %1?)"), best);
}

std::string_view ClosestName(std::string_view typed, const std::vector<std::string_view>& names) {
    const std::string_view body = WithoutDashes(typed);
    // Longer names allow more slips; a name that shares too little is no
    // suggestion ("-x" is not a slip of "-h").
    const std::size_t allowed = std::max<std::size_t>(1, body.size() / 3);
    // Of names as near, one with the same letters (two swapped: L7561 for
    // L7651) before one with a letter changed (L7161).
    const auto letters = [](std::string_view s) {
        std::string sorted(WithoutDashes(s));
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    };
    const std::string typedLetters = letters(body);
    std::string_view best;
    std::size_t bestDistance = allowed + 1;
    bool bestSwapped = false;
    for (const std::string_view name : names) {
        const std::size_t distance = EditDistance(body, WithoutDashes(name));
        // A distance as long as the typed name means that nothing of it was left standing: "x"
        // against "h" is 1 of 1 letter. This also rules out every name when only dashes were
        // typed.
        if (distance >= body.size() || distance > bestDistance) continue;
        const bool swapped = letters(name) == typedLetters;
        // On a tie only a name with the same letters displaces the best so far. For L7561 both
        // L7161 and L7651 are one step away, and L7651 wins in either order; otherwise the first
        // listed stays.
        if (distance < bestDistance || (swapped && !bestSwapped)) {
            best = name;
            bestDistance = distance;
            bestSwapped = swapped;
        }
    }
    // Empty when nothing is near enough. The view points into the text behind names, which must
    // outlive it.
    return best;
}

std::string CompactName(std::string_view name) {
    std::string compact;
    for (const char c : name)
        if (c != ' ') compact += c;
    return compact;
}

int PaperValue(const std::string& text) {
    if (const std::optional<int> item = PaperItemOfName(text)) return *item;
    std::string known;
    for (const char* item : PaperItems) known += std::string(known.empty() ? "\"" : ", \"") + item + "\"";
    throw UsageError(Said(Translate("app::cli", "--paper: '%1' is not one of %2"), vcl::ArgumentText(text), known));
}

std::vector<std::string> PaperNames() {
    std::vector<std::string> names;
    for (const char* item : PaperItems) names.push_back(CompactName(item));
    return names;
}

// Fills flags and values under the long names, and throws at the first argument that does not fit.
// The order of the arguments is not recorded.
Options ParseOptions(std::span<const std::string> args, std::span<const OptionSpec> specs) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is refused when it stands by itself, yet it is accepted as the value of an
        // option, since values are taken further down without this test.
        if (arg.size() < 2 || arg[0] != '-')
            throw UsageError(Said(Translate("app::cli", "unexpected argument '%1'"), vcl::ArgumentText(arg)));
        std::string name = arg;
        std::optional<std::string> inlineValue;
        // Only long options are split, and at the first "=", so the value may contain more of
        // them. "-q=1" is looked up whole and ends as an unknown option.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& s : specs)
            if (s.name == name) spec = &s;
        if (!spec) {
            std::vector<std::string_view> names;
            for (const OptionSpec& s : specs) names.push_back(s.name);
            throw UsageError(Said(Translate("app::cli", "unknown option '%1'"), vcl::ArgumentText(name)) +
                             Suggestion(name, names));
        }
        // Both spellings share one key, so "-h --help" is caught as a repetition and callers need
        // to know the long name only.
        const std::string key(spec->alias.empty() ? spec->name : spec->alias);
        if (options.Has(key)) throw UsageError(Said(Translate("app::cli", "option '%1' given twice"), key));
        if (!spec->takesValue) {
            if (inlineValue)
                throw UsageError(Said(Translate("app::cli", "option '%1' takes no value"), vcl::ArgumentText(name)));
            options.flags.insert(key);
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size())
                throw UsageError(Said(Translate("app::cli", "option '%1' needs a value"), vcl::ArgumentText(name)));
            // The next argument is taken whatever it looks like. That lets "--offset -1,2" work,
            // and it also means that "--printer --save" names a queue "--save".
            inlineValue = args[++i];
        }
        options.values[key] = *inlineValue;
    }
    return options;
}

// The conversion errors are fixed texts: scripts and users match them; not
// translated. Only the option's name goes before them.
std::int32_t IntValue(const Options& options, const std::string& name) {
    try {
        // The option must be present: value() on a missing one throws an exception that is no
        // UsageError. Callers check Has first.
        return vcl::StrToInt(options.Value(name).value());
    } catch (const vcl::EConvertError& e) {
        throw UsageError(name + ": " + vcl::ArgumentText(e.what()));
    }
}

double FloatValue(const Options& options, const std::string& name) {
    try {
        // The decimal sign is a point whatever the locale, so a command line in a script reads the
        // same everywhere, and the comma stays free to part the two numbers of PairValue.
        return vcl::StrToFloat(options.Value(name).value(), '.');
    } catch (const vcl::EConvertError& e) {
        throw UsageError(name + ": " + vcl::ArgumentText(e.what()));
    }
}

std::pair<double, double> PairValue(const Options& options, const std::string& name, const char* parts) {
    const std::string text = options.Value(name).value();
    const auto comma = text.find(',');
    if (comma == std::string::npos) throw UsageError(Said(Translate("app::cli", "%1 takes %2"), name, parts));
    // A scratch set holding one half at a time under the option's own name, so that FloatValue's
    // error names the option. The first half is read before the second overwrites it: "1.5,-2"
    // gives 1.5 and -2.
    Options both;
    both.values[name] = text.substr(0, comma);
    const double first = FloatValue(both, name);
    both.values[name] = text.substr(comma + 1);
    return {first, FloatValue(both, name)};
}

std::string LabelText(const QString& text, const std::string& what) {
    try {
        return vcl::ToLatin1(text, what);
    } catch (const vcl::EConvertError& e) {
        // Rethrown as a usage error so that text which cannot be converted ends with status 2 and
        // the usage line, like other bad arguments.
        throw UsageError(e.what());
    }
}

QString TextValue(const Options& options, const std::string& name) {
    const std::string given = options.Value(name).value();
    const std::optional<std::string> utf8 = vcl::Utf8FromLocale(given);
    // A replacement character alone proves nothing, as the user may have typed one. Only when
    // converting back gives other bytes did the conversion put it in.
    const QString text = utf8 ? QString::fromStdString(*utf8) : QString();
    // Bytes that are no text of the locale's encoding have no character to name.
    if (!utf8 || (text.contains(QChar::ReplacementCharacter) && text.toStdString() != *utf8))
        throw UsageError(
            Said(Translate("app::cli", "%1: the argument is not valid text in the locale's encoding"), name));
    return text;
}

std::string LabelTextValue(const Options& options, const std::string& name) {
    return LabelText(TextValue(options, name), name);
}

std::string ForTerminal(std::string_view latin1) { return TerminalText(vcl::Latin1ToUtf8(latin1)); }

// Makes control characters visible so that quoted text cannot move the cursor or change colours:
// ESC becomes \x1B, and a tab is escaped too. Line breaks stay, because messages may have several
// lines.
std::string TerminalText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    auto escaped = [&](unsigned char b) { out += vcl::Format("\\x%02X", b); };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The second byte is needed to recognise U+0080 to U+009F: C2 85 becomes \x85, while C2 A9
        // is copied. At the end of the text it is 0, so a last lone C2 is copied as it is.
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        if ((b < 0x20 && b != '\n') || b == 0x7F) {
            escaped(b);
        } else if (b == 0xC2 && next >= 0x80 && next <= 0x9F) {
            escaped(next); // U+0080 to U+009F, as UTF-8 has them
            ++i;
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

// Relies on the handler that RunCommandLine installs; without it nothing would read StartingWhat.
// The platform variable must be set before the constructor, which is where Qt reads it.
std::unique_ptr<QGuiApplication> StartApplication() {
    // A desktop's environment (over ssh, from cron) may name a display that
    // is not there; a command needs none.
    qputenv("QT_QPA_PLATFORM", CommandPlatform(qgetenv("QT_QPA_PLATFORM")));
    // Qt keeps references to both for the application's lifetime.
    static int argc = 1;
    static char name[] = "vantrel";
    static char* argv[] = {name, nullptr};
    PlatformComplaint.clear();
    StartingWhat.store(QT_TRANSLATE_NOOP("app::cli", "Qt cannot start for the command: %1 (QT_QPA_PLATFORM=offscreen "
                                                     "needs no display)"));
    auto application = std::make_unique<QGuiApplication>(argc, argv);
    vcl::FollowLocale();
    // The start is over: from here Qt's messages take the ordinary way through QtMessageFilter,
    // and a fatal one aborts again.
    StartingWhat.store(nullptr);
    QGuiApplication::setApplicationName(QStringLiteral("Vantrel"));
    InstallTranslators(*application);
    return application;
}

// Critical and fatal messages are never noise. Of the warnings only two are dropped, by how their
// text begins, so a new one is shown until it is added here.
bool IsQtNoise(int type, std::string_view message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return true;
    if (type != QtWarningMsg) return false;
    // About the session the command happens to run in, not about its work:
    // the runtime folder of a desktop session, and window features the
    // offscreen platform lacks.
    return message.rfind("QStandardPaths: ", 0) == 0 || message.find("This plugin does not support") == 0;
}

void InstallQtMessageFilter() { qInstallMessageHandler(QtMessageFilter); }

// A normal return passes the command's own status through. bad_alloc has to be caught before
// std::exception, its base, or its own message would never be used.
int ReportFailures(const char* usage, const std::function<int()>& run) {
    try {
        return run();
    } catch (const UsageError& e) {
        // The message and the command's usage line; the full text is under --help.
        PrintError(e.what(), usage);
        return ExitUsage;
    } catch (const std::bad_alloc&) {
        PrintError(Said(Translate("app::cli", "out of memory")), nullptr);
        return ExitFailed;
    } catch (const std::exception& e) {
        PrintError(e.what(), nullptr);
        return ExitFailed;
    }
}

void WriteStandardOutput(const QByteArray& bytes) {
    // The bytes below go round stdio's buffer, so text already waiting there must leave first or
    // it would come out after them.
    std::fflush(stdout);
    const char* data = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        // A pipe may take only part of the bytes, so the loop goes on from where the last write
        // ended. A call interrupted by a signal is repeated, not reported.
        const ssize_t n = ::write(STDOUT_FILENO, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            throw vcl::EFileError(
                Said(Translate("app::cli", "Cannot write to standard output: %1"), vcl::SystemErrorText(errno)));
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

void RefuseTerminalOutput(const char* option) {
    if (isatty(STDOUT_FILENO) == 1)
        throw UsageError(
            Said(Translate("app::cli", "%1 -: standard output is a terminal; send it to a file or a pipe"), option));
}

ProgressReport::ProgressReport(bool quiet, std::string unit)
    : FQuiet(quiet), FTerminal(isatty(STDERR_FILENO) == 1), FUnit(std::move(unit)) {}

// Also ends the bar's line when an exception leaves the run, so that the error message starts on a
// line of its own.
ProgressReport::~ProgressReport() { Finish(); }

// Needs done between 0 and total: a larger done would make the count of blanks in the bar
// negative. A total of 0 or less shows nothing.
void ProgressReport::Update(long long done, long long total) {
    if (FQuiet || total <= 0) return;
    if (FTerminal) {
        constexpr int BarWidth = 40;
        const int width = static_cast<int>(done * BarWidth / total);
        // Redraws only when the bar grows: at 5 of 20 it is 5 * 40 / 20 = 10 wide. The last step
        // is drawn in any case, so the count ends on the total.
        if (width == FLastWidth && done != total) return;
        FLastWidth = width;
        std::fprintf(stderr, "\r[%s%s] %lld/%lld %s", std::string(static_cast<std::size_t>(width), '#').c_str(),
                     std::string(static_cast<std::size_t>(BarWidth - width), ' ').c_str(), done, total, FUnit.c_str());
        FShown = true;
    } else {
        // Logs and pipes get a line per tenth of a run long enough to need it.
        if (total < 10) return;
        // With a total of 25, done = 2 gives 0, 3 gives 1 and prints "3/25", 4 gives 1 again and
        // is silent, and 5 gives 2. Tenth 0 is remembered but not printed.
        const int tenth = static_cast<int>(done * 10 / total);
        if (tenth == FLastTenth) return;
        FLastTenth = tenth;
        if (tenth > 0) std::fprintf(stderr, "%lld/%lld %s\n", done, total, FUnit.c_str());
    }
    std::fflush(stderr);
}

void ProgressReport::Finish() {
    // Only the terminal's bar leaves a line open. Clearing the mark makes a second call harmless,
    // such as the destructor's after an explicit Finish.
    if (FShown) std::fputc('\n', stderr);
    FShown = false;
}

// Gives a start only if each argument is --user-series or one of Qt's own, which includes having
// no arguments. Anything else, even --help, yields none.
std::optional<TWindowStart> WindowStartOf(int argc, char** argv) {
    TWindowStart start;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--user-series") {
            start.userSeries = true;
            continue;
        }
        const int arity = QtOptionArity(arg);
        if (arity == 0) return std::nullopt;
        const std::string_view body = WithoutDashes(arg);
        // Both "-platform xcb" and "--platform=xcb" count. HasDisplay then needs no environment
        // variable.
        if (body.substr(0, body.find('=')) == "platform") start.platformChosen = true;
        if (arity == 2 && !HasInlineValue(arg)) {
            if (i + 1 >= argc) return std::nullopt; // Qt's option without its value: a usage error
            ++i;
        }
    }
    return start;
}

// Asks only whether a display or platform is named, not whether it answers; a failure to connect
// shows up later, during the start. A variable set to nothing counts as not set.
bool HasDisplay(const TWindowStart& start) {
    return start.platformChosen || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace cli

int RunCommandLine(int argc, char** argv) {
    // Encoding, message handler and translator come before the arguments are looked at, since even
    // the "no command" error already goes through them.
    vcl::WriteTerminalInLocaleEncoding();
    cli::InstallQtMessageFilter();
    InstallMessageTranslator();
    // A slow scheduler is named while it is waited for, not only once given up.
    SetSchedulerWaiting([](const std::string& server, int seconds) {
        std::fprintf(
            stderr, "vantrel: %s\n",
            cli::TerminalText(cli::Said(Translate("app::cli", "waiting for the print scheduler at %1 (at most %2 s)"),
                                        server, seconds))
                .c_str());
    });
    // The name under which Qt finds the user's folders (--user-series).
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        cli::PrintError(cli::Said(Translate("app::cli", "no command")), cli::MainUsage);
        return cli::ExitUsage;
    }
    for (const cli::TCommand& command : cli::Commands()) {
        if (args[0] != command.name) continue;
        // A view into args, which lives until this function returns and so outlasts the command's
        // run.
        const std::span<const std::string> rest(args.begin() + 1, args.end());
        return cli::ReportFailures(command.usage ? command.usage : cli::MainUsage, [&] { return command.run(rest); });
    }
    // The first argument is no command's exact name. It may be a top-level option, one of Qt's or
    // a slip of typing, and RunTopLevel tells them apart.
    return cli::ReportFailures(cli::MainUsage, [&] { return cli::RunTopLevel(args); });
}

} // namespace app
