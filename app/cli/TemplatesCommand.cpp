// vantrel templates: the label sheets of the label database, as the
// window's picker finds them.
#include "CommandLine.h"

#include "app/runs/RunChoices.h"
#include "app/templates/TemplateDatabase.h"
#include "platform/LocaleText.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace app::cli {

namespace {

using templates::TLabelShape;
using templates::TLabelTemplate;

const char* const TemplatesUsage = "Usage: vantrel templates [--verbose] [SEARCH...]\n"
                                   "Lists the label sheets of the installed label database (glabels-data), the\n"
                                   "user's own in ~/.config/libglabels/templates, or a small built-in set when\n"
                                   "the database is absent. Every word of SEARCH, ignoring case, must be found in\n"
                                   "the brand, the part, the description or an equivalent part: \"L7651\",\n"
                                   "\"Avery 5160\". Each line: name, label size, grid (across x down), paper and\n"
                                   "description, cut to 100 columns; the description of a sheet that cannot\n"
                                   "print (only rectangular and round labels on sheets do) starts with why,\n"
                                   "that of one whose labels print turned by default with that.\n"
                                   "  --verbose              also tell what of the installed database is skipped\n"
                                   "  --names                only the names of the sheets that print, one a line\n"
                                   "  -h, --help             this text\n";

constexpr OptionSpec kTemplatesOptions[] = {
    {"--verbose", false},
    {"--names", false},
    {"--help", false},
    {"-h", false, "--help"},
};

// A listing line fits a terminal of 100 columns: the description, last, is
// cut to what is left, and a long cell of the other columns pushes the rest
// of its line along rather than widening every line.
constexpr std::size_t LineWidth = 100;
constexpr std::size_t CellCaps[] = {24, 16, 13, 9};
constexpr std::size_t MinDescription = 30;
const char* const CutMarker = "...";

// Millimetres with at most two decimals: 38.1, 66.68, 210.
std::string Mm(double mm) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", mm);
    // Zeros go first and the point after them: "38.10" becomes "38.1", while "210.00" becomes
    // "210." and then "210". The zero loop stops at the point, so the zero of 210 itself is kept.
    std::string s(text);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    // A tiny negative value such as -0.001 is printed as "-0.00", which the trimming turns into
    // "-0".
    return s == "-0" ? "0" : s;
}

std::string LabelText(const TLabelTemplate& t) {
    const std::string size = Mm(t.width) + " x " + Mm(t.height) + " mm";
    switch (t.shape) {
    case TLabelShape::Rectangle: return size;
    // The width alone stands for the diameter here; the height is not looked at.
    case TLabelShape::Round: return "round " + Mm(t.width) + " mm";
    case TLabelShape::Ellipse: return "ellipse " + size;
    case TLabelShape::Cd: return t.width == t.height ? "CD " + Mm(t.width) + " mm" : "CD " + size;
    // Leaves the switch for the return below it, which puts the template's own element name before
    // the size.
    case TLabelShape::Other: break;
    }
    return t.shapeElement + " " + size;
}

std::string GridText(const TLabelTemplate& t) {
    std::string grid;
    // A sheet can have several layouts, joined with a plus: one of 2 by 5 and one of 1 by 3 give
    // "2 x 5 + 1 x 3".
    for (const templates::TLayout& l : t.layouts)
        grid += (grid.empty() ? "" : " + ") + std::to_string(l.nx) + " x " + std::to_string(l.ny);
    return grid;
}

std::string PaperText(const TLabelTemplate& t) {
    // The roll test comes first, so a roll is shown as such even when its paper id is "Other".
    // That id gets its measures instead of a name.
    if (t.paper.roll) return "roll";
    if (t.paper.id == "Other") return Mm(t.paper.width) + " x " + Mm(t.paper.height) + " mm";
    return t.paper.name;
}

std::string DescriptionText(const TLabelTemplate& t) {
    std::string text = t.description;
    if (!t.equivOf.empty())
        text += std::string(text.empty() ? "" : " ") + "(same as " + t.brand + " " + t.equivOf + ")";
    if (!t.Supported()) text = "unsupported: " + t.unsupported + (text.empty() ? "" : "; " + text);
    // A label that prints turned by default says so first: a tall roll's,
    // a spine's too narrow for its symbol upright.
    else if (DefaultTurn(t) == 90)
        text = "turned 90\u00b0 by default" + (text.empty() ? "" : "; " + text);
    return text.empty() ? "-" : text; // an empty column would shift the next one
}

// Characters, not bytes, so names and descriptions in UTF-8 line up.
std::size_t Columns(const std::string& text) {
    // UTF-8 continuation bytes have the top bits 10 and are not counted: "é" takes two bytes but
    // adds one.
    std::size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// The first columns characters of text, the last of them the marker when
// text is longer.
std::string Cut(const std::string& text, std::size_t columns) {
    if (Columns(text) <= columns) return text;
    const std::size_t marker = std::string_view(CutMarker).size();
    std::size_t keep = columns > marker ? columns - marker : 0, at = 0;
    for (std::size_t n = 0; at < text.size(); ++at)
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && n++ == keep) break;
    return text.substr(0, at) + CutMarker;
}

// What went wrong in the installed database is the package's to mend and
// would follow every listing; the user's own files are the user's.
bool UsersOwn(const std::string& message, const std::string& userFolder) {
    return !userFolder.empty() && message.rfind(userFolder + "/", 0) == 0;
}

} // namespace

std::span<const OptionSpec> TemplatesOptions() { return kTemplatesOptions; }

int RunTemplates(std::span<const std::string> args) {
    std::string query;
    bool words = false, verbose = false, namesOnly = false;
    for (const std::string& arg : args) {
        if (!words && (arg == "--help" || arg == "-h")) {
            std::fputs(TemplatesUsage, stdout);
            return ExitOk;
        }
        if (!words && arg == "--") {
            words = true;
            continue;
        }
        if (!words && arg == "--verbose") {
            verbose = true;
            continue;
        }
        if (!words && arg == "--names") {
            namesOnly = true;
            continue;
        }
        if (!words && arg.size() > 1 && arg[0] == '-') {
            const std::string usage(TemplatesUsage);
            std::vector<std::string_view> names;
            for (const OptionSpec& o : kTemplatesOptions) names.push_back(o.name);
            std::fprintf(
                stderr, "vantrel: %s\n%s\n",
                (Said(Translate("app::cli", "unknown option '%1'"), vcl::ArgumentText(arg)) + Suggestion(arg, names))
                    .c_str(),
                usage.substr(0, usage.find('\n')).c_str());
            return ExitUsage;
        }
        query += (query.empty() ? "" : " ") + arg;
    }

    const templates::TTemplateFolders folders = templates::TTemplateFolders::Default();
    const templates::TTemplateDatabase db = templates::TTemplateDatabase::Load(folders);
    for (const std::string& message : db.Messages())
        if (verbose || UsersOwn(message, folders.user)) std::fprintf(stderr, "vantrel: %s\n", message.c_str());
    if (db.UsesBuiltIn() && !namesOnly)
        std::fprintf(
            stderr, "vantrel: %s\n",
            Said(Translate("app::cli",
                           "the label database (glabels-data) is not installed; these are the built-in templates"))
                .c_str());

    const std::vector<const TLabelTemplate*> found = db.Search(query);
    if (namesOnly) {
        // For the shell's completion and scripts: what --template takes.
        for (const TLabelTemplate* t : found)
            if (t->Supported()) std::printf("%s\n", t->Name().c_str());
        return ExitOk;
    }
    if (found.empty()) {
        std::fprintf(stderr, "vantrel: %s\n",
                     Said(Translate("app::cli", "no template matches '%1'"), vcl::ArgumentText(query)).c_str());
        return ExitFailed;
    }
    constexpr std::size_t Fixed = std::size(CellCaps);
    std::vector<std::array<std::string, Fixed + 1>> rows;
    std::array<std::size_t, Fixed> widths{}, capped{};
    for (const TLabelTemplate* t : found) {
        rows.push_back({t->Name(), LabelText(*t), GridText(*t), PaperText(*t), DescriptionText(*t)});
        for (std::size_t i = 0; i < Fixed; ++i) {
            widths[i] = std::max(widths[i], Columns(rows.back()[i]));
            capped[i] = std::max(capped[i], std::min(CellCaps[i], Columns(rows.back()[i])));
        }
    }
    // The caps only when the widest cells would leave the description too little.
    std::size_t fixedWidth = 0;
    for (const std::size_t w : widths) fixedWidth += w + 2;
    if (fixedWidth > LineWidth - MinDescription) widths = capped;
    for (const auto& row : rows) {
        std::string line;
        std::size_t column = 0, stop = 0; // where the line is, where the next cell starts
        for (std::size_t i = 0; i < Fixed; ++i) {
            line += std::string(stop > column ? stop - column : 0, ' ') + row[i];
            column = std::max(column, stop) + Columns(row[i]);
            stop = std::max(stop + widths[i], column) + 2;
        }
        // Room for the marker at least; the name is never cut: it is what
        // --template takes.
        const std::size_t marker = std::string_view(CutMarker).size();
        if (stop + marker > LineWidth) stop = std::max(column + 2, LineWidth - marker);
        line += std::string(stop - column, ' ');
        line += Cut(row[Fixed], stop < LineWidth ? LineWidth - stop : marker);
        std::printf("%s\n", line.c_str());
    }
    return ExitOk;
}

} // namespace app::cli
