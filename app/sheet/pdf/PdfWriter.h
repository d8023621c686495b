// A lean PDF writer for print jobs and symbol files: filled rectangles and
// polygons and text, nothing else. Each page is compressed and written as
// soon as it ends, so a long job holds one page at a time. Glyphs travel as
// outlines in Type 3 fonts: every font format Qt can load prints the same,
// and the text stays searchable.
#pragma once

#include "platform/Graphics.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class TZrPdfWriter {
public:
    // Receives the document's bytes in order, in large pieces; raises when
    // they cannot be written.
    using Sink = std::function<void(std::string_view bytes)>;

    // Pages of widthPt x heightPt points. Drawing coordinates are points from
    // the page's top-left corner, y downwards, until a Transform.
    TZrPdfWriter(Sink sink, const std::string& title, double widthPt, double heightPt);
    ~TZrPdfWriter();
    TZrPdfWriter(const TZrPdfWriter&) = delete;
    TZrPdfWriter& operator=(const TZrPdfWriter&) = delete;

    void BeginPage();
    void EndPage();
    // Writes the fonts, the page tree and the cross-reference; a document
    // without pages gets one empty page, as a PDF must have one.
    void Finish();
    int PageCount() const { return static_cast<int>(FPageObjects.size()); }

    // The graphics state of the current page.
    void Save();
    void Restore();
    // Later coordinates are scaled by (sx, sy), then moved by (dx, dy).
    void Transform(double sx, double sy, double dx, double dy);
    void ClipRect(const QRectF& r);

    void FillRects(std::span<const QRectF> rects, vcl::TColor color);
    // Filled with brush and outlined with the thinnest line in pen.
    void FillPolygon(std::span<const vcl::TPoint> points, vcl::TColor pen, vcl::TColor brush);
    // Latin-1 text in font (its Height in pixels of the current coordinates)
    // with its baseline starting at baseline; underline and strike-out drawn.
    // Given a width (what the screen measured, its advances hinted), the
    // spacing between characters makes the text that wide, so it keeps the
    // place it was laid out for.
    void Text(const vcl::TFont& font, QPointF baseline, std::string_view latin1, vcl::TColor color, double width = -1);

private:
    struct Font;
    struct FontKey {
        std::string name;
        bool bold, italic, fixed;
        auto operator<=>(const FontKey&) const = default;
    };

    int NewObject();
    void BeginObject(int object);
    void WriteStream(int object, std::string_view dictionary, std::string_view data, bool compress);
    void Put(std::string_view bytes);
    void Flush();
    Font& FontFor(const vcl::TFont& font);
    void WriteFont(const Font& font);
    void SetFill(vcl::TColor color);

    Sink FSink;
    std::string FOut; // written to the device in large pieces
    std::uint64_t FOffset = 0;
    std::vector<std::uint64_t> FObjectOffsets; // by object number; 0 is the free head
    std::string FTitle;
    double FWidthPt;
    double FHeightPt;
    int FPagesObject;
    int FResourcesObject;
    std::vector<int> FPageObjects;
    std::string FContent; // the open page's operators
    bool FPageOpen = false;
    std::vector<vcl::TColor> FFillStack;
    vcl::TColor FFill = vcl::clBlack;
    std::map<FontKey, std::unique_ptr<Font>> FFonts;
    std::string FScratch; // compressed stream data
    bool FFinished = false;
};

} // namespace app
