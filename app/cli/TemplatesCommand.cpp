// vantrel templates: the label sheets of the label database, as the
// window's picker finds them.
#include "CommandLine.h"

#include "app/templates/TemplateDatabase.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace app::cli {

namespace {

using templates::TLabelShape;
using templates::TLabelTemplate;

// The part up to the first line break is also printed by itself after an unknown option, so the
// first line has to stand alone as a usage line.
const char* const TemplatesUsage = "Usage: vantrel templates [SEARCH...]\n"
                                   "Lists the label sheets of the installed label database (glabels-data), the\n"
                                   "user's own in ~/.config/libglabels/templates, or a small built-in set when\n"
                                   "the database is absent. Every word of SEARCH, ignoring case, must be found in\n"
                                   "the brand, the part, the description or an equivalent part: \"L7651\",\n"
                                   "\"Avery 5160\". Each line: name, label size, grid (across x down), paper,\n"
                                   "description, and whether it prints (only rectangular and round labels on\n"
                                   "sheets do).\n"
                                   "  -h, --help             this text\n";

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

} // namespace

// Arguments are read first, so help and a wrong option return before the database is loaded. The
// table goes to stdout and messages to stderr, which keeps piped output down to the rows.
int RunTemplates(std::span<const std::string> args) {
    std::string query;
    bool words = false;
    for (const std::string& arg : args) {
        if (!words && (arg == "--help" || arg == "-h")) {
            std::fputs(TemplatesUsage, stdout);
            return ExitOk;
        }
        if (!words && arg == "--") {
            words = true;
            continue;
        }
        // A lone "-" is too short to be an option and becomes a search word, as does whatever
        // follows "--".
        if (!words && arg.size() > 1 && arg[0] == '-') {
            const std::string usage(TemplatesUsage);
            std::fprintf(stderr, "vantrel: %s\n%s\n", Said(Translate("app::cli", "unknown option '%1'"), arg).c_str(),
                         usage.substr(0, usage.find('\n')).c_str());
            return ExitUsage;
        }
        // Words are joined with one space, so Avery 5160 as two arguments gives the same query as
        // "Avery 5160" in quotes. Without arguments the query stays empty.
        query += (query.empty() ? "" : " ") + arg;
    }

    const templates::TTemplateDatabase db = templates::TTemplateDatabase::Load();
    for (const std::string& message : db.Messages()) std::fprintf(stderr, "vantrel: %s\n", message.c_str());
    if (db.UsesBuiltIn())
        std::fprintf(
            stderr, "vantrel: %s\n",
            Said(Translate("app::cli",
                           "the label database (glabels-data) is not installed; these are the built-in templates"))
                .c_str());

    // The result holds pointers, so db has to stay in scope until the rows are built.
    const std::vector<const TLabelTemplate*> found = db.Search(query);
    if (found.empty()) {
        std::fprintf(stderr, "vantrel: %s\n", Said(Translate("app::cli", "no template matches '%1'"), query).c_str());
        return ExitFailed;
    }
    // Rows are collected before any is printed, because a column's width is known only after the
    // last template.
    std::vector<std::array<std::string, 6>> rows;
    std::array<std::size_t, 6> widths{};
    for (const TLabelTemplate* t : found) {
        rows.push_back({t->Name(), LabelText(*t), GridText(*t), PaperText(*t), DescriptionText(*t),
                        t->Supported() ? std::string("supported") : "unsupported: " + t->unsupported});
        for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = std::max(widths[i], Columns(rows.back()[i]));
    }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            // widths[i] is the maximum over the rows, so the unsigned subtraction cannot wrap.
            // With a width of 12, a text of 9 characters gets 3 + 2 = 5 spaces; the last column
            // gets none.
            if (i + 1 < row.size()) line += std::string(widths[i] - Columns(row[i]) + 2, ' ');
        }
        std::printf("%s\n", line.c_str());
    }
    return ExitOk;
}

} // namespace app::cli
