// One sheet of bought labels as the label database describes it, and the
// places of its labels on the paper. Every length is in millimetres.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app::templates {

// A length of the database ("38.1mm", "2.625in", "5pt", "1pc", "0.5 cm" or a
// bare number, which counts points) in millimetres; none when the text is
// not a finite number with one of those units.
std::optional<double> LengthToMm(std::string_view text);

enum class TLabelShape { Rectangle, Round, Ellipse, Cd, Other };

// "rectangle", "round", "ellipse", "cd" or "other".
const char* ShapeName(TLabelShape shape);

struct TPaper {
    std::string id;   // "A4", "US-Letter"; "Other" for a size of the template's own; "roll"
    std::string name; // "A4", "US Letter"; the id where the paper table has no name
    double width = 0;
    double height = 0; // 0 for a roll of no given length
    bool roll = false;
};

// A grid of labels: nx across, ny down, the first label's top-left corner at
// (x0, y0) from the paper's top-left corner, dx and dy from one label's
// corner to the next one's.
struct TLayout {
    int nx = 1;
    int ny = 1;
    double x0 = 0;
    double y0 = 0;
    double dx = 0;
    double dy = 0;
};

struct TLabelTemplate {
    std::string brand; // UTF-8 throughout
    std::string part;
    std::string description;
    std::string equivOf;             // the part whose geometry this one shares; empty for a template of its own
    std::vector<std::string> equivs; // the parts that share this template's geometry
    std::vector<std::string> categories;
    std::string productUrl;

    TPaper paper;
    TLabelShape shape = TLabelShape::Rectangle;
    std::string shapeElement; // the label element's name where the shape is Other
    double width = 0;         // of the label; a round one's diameter, a CD's outer diameter
    double height = 0;
    double cornerRadius = 0; // rectangle: rounded corners; round: the radius
    double holeRadius = 0;   // CD
    double xWaste = 0;       // how far printing may bleed past the label
    double yWaste = 0;
    double markupMargin = 0; // the band inside the edge that is kept free
    std::vector<TLayout> layouts;

    std::string unsupported; // why the label cannot print here; empty when it can
    std::string file;        // where it was read; empty for the built-in set
    bool userDefined = false;

    // "Avery L7651"
    std::string Name() const { return brand + " " + part; }
    bool Supported() const { return unsupported.empty(); }
    int LabelCount() const;
};

struct TRectMm {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    double Right() const { return left + width; }
    double Bottom() const { return top + height; }
};

struct TLabelPlace {
    int layout = 0; // index into the template's layouts
    int row = 0;
    int column = 0;
    TRectMm outline; // the die-cut label's bounds on the paper
    // Where the symbol goes: the outline less the markup margin on every
    // side; for a round label the largest square inside that smaller circle.
    TRectMm markup;
};

// Every label of the sheet in the order the labels take numbers: layout by
// layout, each row by row, left to right. The shape and cornerRadius of the
// template say how to draw each outline.
std::vector<TLabelPlace> LabelPlaces(const TLabelTemplate& t);

// The window's single grid: the first layout with the pitch as the cell.
struct TGridFields {
    double paperWidth = 0;
    double paperHeight = 0;
    double topMargin = 0;  // y0
    double leftMargin = 0; // x0
    double cellWidth = 0;  // dx; the label's width when there is one column
    double cellHeight = 0; // dy; the label's height when there is one row
    int rows = 0;          // ny
    int columns = 0;       // nx
    // True when the grid is the whole sheet (one layout); false when a run
    // must place the labels by LabelPlaces and the fields show the first layout.
    bool exact = false;
};

// None for a template without a layout.
std::optional<TGridFields> GridFields(const TLabelTemplate& t);

} // namespace app::templates
