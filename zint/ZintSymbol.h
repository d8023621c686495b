// 2D and GS1 symbols made by libzint: the catalogue of the symbologies the
// sheets offer through it, encoding a text into libzint's vector description,
// and drawing that onto a canvas in whole canvas units per module.
//
// The engine's own 23 linear symbologies stay in barcode/; this library knows
// only libzint and the platform (standard library only, no Qt).
#pragma once

#include "platform/Graphics.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zint {

// What a symbology's text is.
enum class TZintData : std::uint8_t {
    Text,   // any ISO 8859-1 text
    Gs1,    // GS1 element strings in the bracketed syntax: (01)09501101530003(10)ABC123
    Digits, // the GTIN's digits without (or with) its check digit; libzint adds or verifies it
};

// One error-correction level: the name the user chooses and libzint's value.
struct TZintEcc {
    const char* Name;
    int Value; // zint_symbol::option_1
};

struct TZintSymbology {
    const char* Name;                     // for messages, help and the Format box
    std::span<const char* const> Aliases; // further spellings the lookup accepts
    int Id;                               // libzint's BARCODE_* number
    bool TwoD;                            // a matrix or stacked symbol sized by the 2D module size
    TZintData Data;                       // what its text is
    std::span<const TZintEcc> EccLevels;  // empty: the symbology has no level to choose
};

// Every symbology made through libzint, in the order the help lists them.
std::span<const TZintSymbology> ZintSymbologies();

// The symbology of a name, case-insensitive, ignoring spaces, hyphens and
// underscores ("QR Code", "qrcode", "Data Matrix", "GS1-128", "DataBar
// Expanded"); nullptr for a name that is none of them. No name here is one
// of the engine's 23 (its "EAN128A" and the like keep meaning the engine's).
const TZintSymbology* FindZintSymbology(std::string_view name);

// The accepted names for help texts: each symbology's name, then its
// other spellings in brackets: "QR Code (QR, QRCode)".
std::vector<std::string> ZintSymbologyNames();

// The level of a name (case-insensitive) for sym; raises vcl::Exception
// naming the symbology and its levels when it has no such level.
const TZintEcc& FindZintEcc(const TZintSymbology& sym, std::string_view name);

struct TZintOptions {
    // The module (X-dimension) in mm for 2D symbols; the caller turns it
    // into whole dots (ModuleDots). Carried by the symbol.
    double ModuleMm = 0.5;
    // One of the symbology's EccLevels by name; empty for libzint's default.
    std::string Ecc;
    // Linear symbols: the bars' height in modules; 0 for the standard's
    // height. Ignored by 2D symbols, whose rows are their own.
    double BarHeight = 0;
};

// Smallest and largest 2D module accepted, in mm.
constexpr double MinModuleMm = 0.05;
constexpr double MaxModuleMm = 25.4;

// The module of mm millimetres at dpi dots per inch in whole dots: the
// nearest, never 0. Raises vcl::Exception for a size or resolution out of
// range.
int ModuleDots(double mm, int dpi);

// Shapes in modules, relative to the top-left corner of the symbol's dark
// shapes (its ink box): x grows right, y down.
struct TZintRect {
    float X, Y, Width, Height;
};
struct TZintHexagon {
    float X, Y, Diameter; // centre
    int Rotation;
};
struct TZintCircle {
    float X, Y, Diameter, Width; // centre; Width 0 for a disc
    bool Light;                  // drawn in the background colour
};
struct TZintString {
    float X, Y;       // anchor (by HAlign) and baseline, in modules
    float Size;       // libzint's font size in modules
    int HAlign;       // 0 centre, 1 left, 2 right
    std::string Text; // ISO 8859-1
};

// Light margins around the ink box, in whole modules, as the standard
// requires them (libzint's compliant layout).
struct TZintQuietZones {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// A size in canvas units.
struct TZintSize {
    int Width = 0, Height = 0;
    friend bool operator==(const TZintSize&, const TZintSize&) = default;
};

// Largest module accepted by Draw and the sizes, in canvas units.
constexpr int MaxModuleUnits = 10000;

// An encoded symbol: libzint's vector output read into plain data.
class TZintSymbol {
public:
    const TZintSymbology& Symbology() const { return *FSymbology; }
    double ModuleMm() const { return FModuleMm; }

    // The ink box in modules.
    float Width() const { return FWidth; }
    float Height() const { return FHeight; }
    const TZintQuietZones& QuietZones() const { return FQuiet; }

    // Dark rectangles, horizontally adjacent ones of a row merged.
    const std::vector<TZintRect>& Rects() const { return FRects; }
    // No symbology of the catalogue makes these (MaxiCode would).
    const std::vector<TZintHexagon>& Hexagons() const { return FHexagons; }
    const std::vector<TZintCircle>& Circles() const { return FCircles; }
    // The human-readable text of a linear symbol; empty for 2D symbols.
    const std::vector<TZintString>& Strings() const { return FStrings; }
    // libzint's warning when it made the symbol with one, else empty.
    const std::string& Warning() const { return FWarning; }

    // Sizes at module canvas units per module (1..MaxModuleUnits): the ink
    // box, and the ink box with its quiet zones. Raise vcl::Exception for a
    // module out of range or a size past 32 bits.
    TZintSize Size(int module) const;
    TZintSize SizeWithQuietZones(int module) const;
    // Where a linear symbol's text begins below the top of the ink box: one
    // module under the bars.
    int TextTop(int module) const;

    // Draws the dark modules as filled rectangles in color (pen and brush,
    // pen width 1), the ink box's top-left at (left, top): a module covers
    // module units from its edge, x .. x + module - 1, so every edge lies on
    // the canvas's unit grid. With showText the human-readable text follows
    // through TextOut in the canvas's font, centred as libzint places it,
    // from TextTop. The canvas's font, pen and brush are restored. Quiet
    // zones are not painted: they are the caller's white. A reduction of
    // units (a printer's bar width reduction) takes that much off the right
    // edge of every dark run, and for 2D symbols off its bottom edge too;
    // the modules keep their places, a run never less than one unit.
    void Draw(vcl::TCanvas& canvas, int left, int top, int module, bool showText = false,
              vcl::TColor color = vcl::clBlack, int reduction = 0) const;

private:
    // The dark boxes as Draw paints them, in units from the ink box's
    // top-left corner, right and bottom edges excluded.
    struct TDarkBox {
        std::int64_t x0, y0, x1, y1;
    };
    std::vector<TDarkBox> DarkBoxes(int module, int reduction) const;

    friend TZintSymbol EncodeZint(const std::string&, const TZintSymbology&, const TZintOptions&);
    TZintSymbol() = default;

    const TZintSymbology* FSymbology = nullptr;
    double FModuleMm = 0;
    float FWidth = 0, FHeight = 0;
    TZintQuietZones FQuiet;
    std::vector<TZintRect> FRects;
    std::vector<TZintHexagon> FHexagons;
    std::vector<TZintCircle> FCircles;
    std::vector<TZintString> FStrings;
    std::string FWarning;
};

// Encodes text (ISO 8859-1) in sym. Raises vcl::Exception "<Name>: <libzint's
// message>" when libzint refuses it (ZINT_ERROR and up), and likewise when a
// GS1 text fails libzint's validation, which libzint itself only warns about
// (a wrong check digit). Other warnings come back in Warning().
TZintSymbol EncodeZint(const std::string& text, const TZintSymbology& sym, const TZintOptions& options = {});

} // namespace zint
