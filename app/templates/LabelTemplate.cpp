/*
 * Converts length texts into millimetres and lays a template's grids out on the paper. LabelPlaces
 * reserves room by LabelCount, works out the markup inset once for the template, then adds it to
 * every label's corner. GridFields instead reduces the template to its first layout and tells
 * whether that is the whole sheet. The functions share no state, so they can be called in any
 * order.
 */
#include "LabelTemplate.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace app::templates {

std::optional<double> LengthToMm(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // Letters are taken from the end backwards, so "38.1mm" splits into "38.1" and "mm". "inf" and
    // "nan" become unknown units and are refused.
    std::size_t unitStart = text.size();
    while (unitStart > 0 && std::isalpha(static_cast<unsigned char>(text[unitStart - 1]))) --unitStart;
    std::string unit(text.substr(unitStart));
    for (char& c : unit) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view number = text.substr(0, unitStart);
    while (!number.empty() && blank(number.back())) number.remove_suffix(1);
    // from_chars accepts a minus sign but no plus.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);

    double perUnit = 0;
    if (unit.empty() || unit == "pt")
        perUnit = 25.4 / 72;
    else if (unit == "in")
        perUnit = 25.4;
    else if (unit == "mm")
        perUnit = 1;
    else if (unit == "cm")
        perUnit = 10;
    else if (unit == "pc")
        perUnit = 25.4 / 6; // a pica is 12 points
    else
        return std::nullopt;

    // from_chars reads the C locale's number whatever the process's locale.
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The number must be used up to its last character, so "3 8mm" gives none.
    if (number.empty() || error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return std::nullopt;
    const double mm = value * perUnit;
    // A finite number can still overflow when scaled, as 1e308in does.
    if (!std::isfinite(mm)) return std::nullopt;
    return mm;
}

const char* ShapeName(TLabelShape shape) {
    switch (shape) {
    case TLabelShape::Rectangle: return "rectangle";
    case TLabelShape::Round: return "round";
    case TLabelShape::Ellipse: return "ellipse";
    case TLabelShape::Cd: return "cd";
    case TLabelShape::Other: break;
    }
    // Reached for Other and for a value outside the enumeration.
    return "other";
}

int TLabelTemplate::LabelCount() const {
    int count = 0;
    for (const TLayout& l : layouts) count += l.nx * l.ny;
    return count;
}

std::vector<TLabelPlace> LabelPlaces(const TLabelTemplate& t) {
    std::vector<TLabelPlace> places;
    // A negative count would turn into a huge size in the cast.
    places.reserve(static_cast<std::size_t>(std::max(0, t.LabelCount())));
    const double m = std::max(0.0, t.markupMargin);
    TRectMm inset; // the markup area relative to the label's corner
    if (t.shape == TLabelShape::Round) {
        // The square's diagonal is the reduced circle's diameter. With a diameter of 40 and a
        // margin of 2, r is 18, the side about 25.46 and the inset about 7.27.
        const double r = std::max(0.0, std::min(t.width, t.height) / 2 - m);
        const double side = r * std::sqrt(2.0);
        inset = {t.width / 2 - side / 2, t.height / 2 - side / 2, side, side};
    } else {
        // A margin beyond half the label leaves an empty area at its centre, not a negative size:
        // width 10 with margin 6 gives left 5, width 0.
        inset = {std::min(m, t.width / 2), std::min(m, t.height / 2), std::max(0.0, t.width - 2 * m),
                 std::max(0.0, t.height - 2 * m)};
    }
    for (std::size_t i = 0; i < t.layouts.size(); ++i) {
        const TLayout& l = t.layouts[i];
        for (int row = 0; row < l.ny; ++row) {
            for (int column = 0; column < l.nx; ++column) {
                TLabelPlace p;
                p.layout = static_cast<int>(i);
                p.row = row;
                p.column = column;
                // Multiplying from the origin keeps rounding errors from adding up along the row.
                p.outline = {l.x0 + column * l.dx, l.y0 + row * l.dy, t.width, t.height};
                p.markup = {p.outline.left + inset.left, p.outline.top + inset.top, inset.width, inset.height};
                places.push_back(p);
            }
        }
    }
    return places;
}

std::optional<TGridFields> GridFields(const TLabelTemplate& t) {
    if (t.layouts.empty()) return std::nullopt;
    const TLayout& l = t.layouts.front();
    TGridFields f;
    f.paperWidth = t.paper.width;
    f.paperHeight = t.paper.height;
    f.topMargin = l.y0;
    f.leftMargin = l.x0;
    // With one column or row the pitch is never used, and the files leave it 0.
    f.cellWidth = l.nx > 1 ? l.dx : t.width;
    // One column of six rows with dy 47 and label width 192 gives a cell of 192 by 47.
    f.cellHeight = l.ny > 1 ? l.dy : t.height;
    f.rows = l.ny;
    f.columns = l.nx;
    f.exact = t.layouts.size() == 1;
    return f;
}

} // namespace app::templates
