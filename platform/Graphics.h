// Colours, fonts, pens, brushes, points and the abstract canvas.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vcl {

// 0x00BBGGRR
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x00000000;
constexpr TColor clWhite = 0x00FFFFFF;

struct TPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Columns left..right and rows top..bottom, both ends included.
struct TRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

// How a filled polygon covers pixels when its corners all lie on the corners
// of its bounding box (every element the engine draws at a quarter turn):
// the outline, pen-coloured and part of the shape, and, where the brush
// differs and room is left, the inside in the brush's colour. None for any
// other polygon, which is filled as a polygon.
struct TBoxCover {
    TRect outline;
    std::optional<TRect> inside;
};
std::optional<TBoxCover> BoxCoverOf(std::span<const TPoint> points, TColor pen, TColor brush);

enum class TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };

// Screen resolution that relates a font's Size (points) to its Height (pixels).
constexpr int FontPixelsPerInch = 96;

class TFont {
public:
    std::string Name = "MS Sans Serif";
    // Negative: character height in pixels; positive: cell height.
    std::int32_t Height = -11;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    TColor Color = clBlack;
    std::uint8_t Charset = 1; // DEFAULT_CHARSET
    TFontPitch Pitch = TFontPitch::fpDefault;

    // Points at FontPixelsPerInch; setting it sets Height.
    int Size() const;
    void SetSize(int points);

    void Assign(const TFont& source) { *this = source; }
    friend bool operator==(const TFont&, const TFont&) = default;
};

class TPen {
public:
    TColor Color = clBlack;
    int Width = 1;
    void Assign(const TPen& source) { *this = source; }
    friend bool operator==(const TPen&, const TPen&) = default;
};

class TBrush {
public:
    TColor Color = clWhite;
    bool Solid = true; // the barcode never changes the style
    void Assign(const TBrush& source) { *this = source; }
    friend bool operator==(const TBrush&, const TBrush&) = default;
};

// What the engine draws on. Polygon fills with the brush and outlines with
// the pen, outline pixels included; TextOut fills the text cell with the
// brush colour first when the brush is solid.
class TCanvas {
public:
    virtual ~TCanvas() = default;
    TFont& Font() { return FFont; }
    TPen& Pen() { return FPen; }
    TBrush& Brush() { return FBrush; }

    virtual void Polygon(std::span<const TPoint> points) = 0;
    // Boxes filled in one colour. This default draws each as the polygon of
    // its corners, pen (1 wide) and brush in the colour, and leaves the pen
    // and brush as they were; a canvas that records or writes pages takes
    // the boxes as they are.
    virtual void FillBoxes(std::span<const TRect> boxes, TColor color);
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    virtual int TextWidth(const std::string& text) = 0;
    virtual int TextHeight(const std::string& text) = 0;

private:
    TFont FFont;
    TPen FPen;
    TBrush FBrush;
};

} // namespace vcl
