#include "CommandLine.h"

#include "platform/SysUtils.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#ifndef VANTREL_VERSION
#define VANTREL_VERSION "unknown"
#endif

namespace app {
namespace cli {

const char* const MainUsage = "Usage: vantrel                    open the window\n"
                              "       vantrel print [OPTIONS]    print sheets of labels without the window\n"
                              "       vantrel symbol [OPTIONS]   write one symbol to a file or its pattern to stdout\n"
                              "       vantrel templates [SEARCH] list the label sheets of the label database\n"
                              "       vantrel --help | --version\n"
                              "Run 'vantrel print --help' or 'vantrel symbol --help' for the options.\n";

const char* const PrintUsage =
    "Usage: vantrel print [--settings FILE] [--sheets N] [--pdf FILE | --printer QUEUE] [OPTIONS]\n"
    "Prints as the window's \"&Print\" does, then stores where the numbering stopped\n"
    "back into the settings file (default Vantrel.cfg in the current directory).\n"
    "  --settings FILE        settings file to read and update\n"
    "  --sheets N             number of sheets\n"
    "  --pdf FILE             write a PDF file instead of printing\n"
    "  --printer QUEUE        print to this queue instead of the default printer\n"
    "Overrides for this run:\n"
    "  --prefix TEXT          initial string\n"
    "  --value N              initial value\n"
    "  --increment N          increment\n"
    "  --length N             digit count, 2 to 9\n"
    "  --format NAME          \"Code 128\", \"EAN128\", \"Code 39\" or \"Code 93\"\n"
    "  --paper NAME           A3, A4, A5, A6, B5, C5, Letter or Legal\n"
    "  --rows N, --cols N     cells down and across\n"
    "  --cell-width MM, --cell-height MM\n"
    "  --margins TOP,LEFT     top and left margin in mm\n"
    "  --bar-height MM        bar height in whole mm\n"
    "  --no-text              no caption under the bars\n"
    "  --dpi N                the resolution to draw for (default: the queue's, or 600 for a PDF)\n"
    "  --centre               the symbol centred in its cell (default: at its left edge)\n"
    "  --dry-run              show the first and last label and the next number; write nothing\n"
    "  --quiet                no progress on stderr\n";

const char* const SymbolUsage = "Usage: vantrel symbol --type NAME --text TEXT [OPTIONS] (-o FILE | --pattern)\n"
                                "Writes one symbol as BMP, PNG, SVG or PDF (by the file's extension), or prints\n"
                                "its bar pattern and width in pixels.\n"
                                "  --type NAME            symbology name (Code128B, EAN13, \"Code39 Extended\", ...,\n"
                                "                         case-insensitive) or its number 0 to 22\n"
                                "  --text TEXT            the data\n"
                                "  --checksum             add the optional check character\n"
                                "  --modul N              narrow module in pixels, 1 to 49 (default 1)\n"
                                "  --ratio R              wide-to-narrow ratio (default 2)\n"
                                "  --height PX            bar height in pixels (default 50)\n"
                                "  --angle DEG            rotation, counter-clockwise (default 0)\n"
                                "  --caption WHAT         code, type or both\n"
                                "  --quiet-zone N         blank modules around the symbol in files (default 10)\n"
                                "  -o, --output FILE      file to write\n"
                                "  --pattern              print the bar pattern and the width instead\n";

std::optional<std::string> Options::Value(const std::string& name) const {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

Options ParseOptions(std::span<const std::string> args, std::span<const OptionSpec> specs) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 2 || arg[0] != '-') throw UsageError("unexpected argument '" + arg + "'");
        std::string name = arg;
        std::optional<std::string> inlineValue;
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& s : specs)
            if (s.name == name) spec = &s;
        if (!spec) throw UsageError("unknown option '" + name + "'");
        const std::string key(spec->alias.empty() ? spec->name : spec->alias);
        if (options.Has(key)) throw UsageError("option '" + key + "' given twice");
        if (!spec->takesValue) {
            if (inlineValue) throw UsageError("option '" + name + "' takes no value");
            options.flags.insert(key);
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) throw UsageError("option '" + name + "' needs a value");
            inlineValue = args[++i];
        }
        options.values[key] = *inlineValue;
    }
    return options;
}

std::int32_t IntValue(const Options& options, const std::string& name) {
    try {
        return vcl::StrToInt(options.Value(name).value());
    } catch (const vcl::EConvertError& e) {
        throw UsageError(name + ": " + e.what());
    }
}

double FloatValue(const Options& options, const std::string& name) {
    try {
        return vcl::StrToFloat(options.Value(name).value(), '.');
    } catch (const vcl::EConvertError& e) {
        throw UsageError(name + ": " + e.what());
    }
}

std::unique_ptr<QGuiApplication> StartApplication() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps references to both for the application's lifetime.
    static int argc = 1;
    static char name[] = "vantrel";
    static char* argv[] = {name, nullptr};
    auto application = std::make_unique<QGuiApplication>(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vantrel"));
    return application;
}

ProgressReport::ProgressReport(bool quiet, std::string unit)
    : FQuiet(quiet), FTerminal(isatty(STDERR_FILENO) == 1), FUnit(std::move(unit)) {}

ProgressReport::~ProgressReport() { Finish(); }

void ProgressReport::Update(long long done, long long total) {
    if (FQuiet || total <= 0) return;
    if (FTerminal) {
        constexpr int BarWidth = 40;
        const int width = static_cast<int>(done * BarWidth / total);
        if (width == FLastWidth && done != total) return;
        FLastWidth = width;
        std::fprintf(stderr, "\r[%s%s] %lld/%lld %s", std::string(static_cast<std::size_t>(width), '#').c_str(),
                     std::string(static_cast<std::size_t>(BarWidth - width), ' ').c_str(), done, total, FUnit.c_str());
        FShown = true;
    } else {
        // Logs and pipes get a line per tenth of a run long enough to need it.
        if (total < 10) return;
        const int tenth = static_cast<int>(done * 10 / total);
        if (tenth == FLastTenth) return;
        FLastTenth = tenth;
        if (tenth > 0) std::fprintf(stderr, "%lld/%lld %s\n", done, total, FUnit.c_str());
    }
    std::fflush(stderr);
}

void ProgressReport::Finish() {
    if (FShown) std::fputc('\n', stderr);
    FShown = false;
}

} // namespace cli

int RunCommandLine(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string& command = args.at(0);
    const std::span<const std::string> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h") {
        std::fputs(cli::MainUsage, stdout);
        return cli::ExitOk;
    }
    if (command == "--version") {
        std::printf("vantrel %s\n", VANTREL_VERSION);
        return cli::ExitOk;
    }
    const char* usage = cli::MainUsage;
    try {
        if (command == "print") {
            usage = cli::PrintUsage;
            return cli::RunPrint(rest);
        }
        if (command == "symbol") {
            usage = cli::SymbolUsage;
            return cli::RunSymbol(rest);
        }
        if (command == "templates") return cli::RunTemplates(rest);
        throw cli::UsageError("unknown command '" + command + "'");
    } catch (const cli::UsageError& e) {
        // The message and the command's usage line; the full text is under --help.
        const std::string text(usage);
        std::fprintf(stderr, "vantrel: %s\n%s\n", e.what(), text.substr(0, text.find('\n')).c_str());
        return cli::ExitUsage;
    } catch (const std::exception& e) {
        // The system's own message, as the window's error box shows it.
        std::fprintf(stderr, "%s\n", e.what());
        return cli::ExitFailed;
    }
}

} // namespace app
