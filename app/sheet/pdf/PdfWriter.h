// A lean PDF writer for print jobs and symbol files: filled rectangles and
// polygons and text, nothing else. A page is made apart from the document
// (TPdfPage) and compressed when it ends, then written in its place, so a
// long job holds only the pages in hand and several threads can make pages
// at once. A caption face of TrueType outlines goes in as a subset of
// itself, its text as glyph ids, so that rasterisers draw it with their font
// engines; any other face Qt can load travels as outlines in a Type 3 font.
// Either way the text stays searchable.
#pragma once

#include "platform/Graphics.h"

#include <QPointF>
#include <QRectF>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The operators of one page. Coordinates are drawing units from the page's
// top-left corner, y downwards, until a Transform. One thread draws a page;
// other threads may draw other pages meanwhile.
class TPdfPage {
public:
    // A page heightPt points high, drawn in units of unitPt points whose
    // (0, 0) is originPt right of and below the page's top-left corner.
    TPdfPage(double heightPt, double unitPt, QPointF originPt = {});

    // The graphics state.
    void Save();
    void Restore();
    // Later coordinates are scaled by (sx, sy), then moved by (dx, dy).
    void Transform(double sx, double sy, double dx, double dy);
    // Later coordinates (x, y) become (a x + c y + e, b x + d y + f).
    void Transform(double a, double b, double c, double d, double e, double f);
    void ClipRect(const QRectF& r);
    // Later coordinates moved by whole units, without saving the graphics
    // state: the opposite move undoes it exactly. Poppler builds its
    // halftone screen anew inside every saved state it paints in, which
    // took nine tenths of a sheet's rasterising. Returns false, and writes
    // nothing, when (dx, dy) are not whole units.
    bool Move(double dx, double dy);

    void FillRects(std::span<const QRectF> rects, vcl::TColor color);
    // Boxes of whole units, both ends included.
    // Each box filled by itself: rasterisers fill a lone rectangle by their
    // quickest way, and poppler then covers exactly the dots inside it (a
    // path of many rectangles it widens by a dot).
    void FillBoxes(std::span<const vcl::TRect> boxes, vcl::TColor color);
    // Filled with brush and outlined with the thinnest line in pen.
    void FillPolygon(std::span<const vcl::TPoint> points, vcl::TColor pen, vcl::TColor brush);
    // Latin-1 text in font (its Height in units of the current coordinates)
    // with its baseline starting at baseline; underline and strike-out drawn.
    // Given a width (what the screen measured, its advances hinted), the
    // spacing between characters makes the text that wide, so it keeps the
    // place it was laid out for.
    void Text(const vcl::TFont& font, QPointF baseline, std::string_view latin1, vcl::TColor color, double width = -1);

    // Ends the page: every Save restored, the operators compressed. Nothing
    // is drawn after it.
    void Close();
    // The bytes the page holds: its compressed operators once closed.
    std::size_t Bytes() const { return FClosed ? FCompressed.size() : FContent.size(); }

private:
    friend class TZrPdfWriter;
    // The fonts a page uses, named /F1, /F2... on it in the order of first use.
    struct FontUse {
        vcl::TFont font;
        std::array<bool, 256> used{};
    };
    FontUse& UseFont(const vcl::TFont& font, std::size_t& index);
    void SetFill(vcl::TColor color);

    std::string FContent;
    std::vector<vcl::TColor> FFillStack;
    // The last move, written from FMoveAt up to FMoveEnd.
    std::size_t FMoveAt = 0, FMoveEnd = 0;
    long long FMoveX = 0, FMoveY = 0;
    vcl::TColor FFill = vcl::clBlack;
    std::vector<FontUse> FFonts;
    std::string FCompressed;
    bool FClosed = false;
};

class TZrPdfWriter {
public:
    // Receives the document's bytes in order, in large pieces; raises when
    // they cannot be written.
    using Sink = std::function<void(std::string_view bytes)>;

    // Pages of widthPt x heightPt points, drawn in units of unitPt points
    // (a printer's dot, say, so that every position on its dots is a whole
    // number).
    TZrPdfWriter(Sink sink, const std::string& title, double widthPt, double heightPt, double unitPt = 1);
    ~TZrPdfWriter();
    TZrPdfWriter(const TZrPdfWriter&) = delete;
    TZrPdfWriter& operator=(const TZrPdfWriter&) = delete;

    // Every page shown and printed turned clockwise by degrees (0, 90, 180
    // or 270): drawn on a page the other way round, a label comes out on
    // the paper as the printer feeds it.
    void SetRotate(int degrees) { FRotate = degrees; }
    // The pages' size, and where the drawing's (0, 0) sits in points right
    // of and below the top-left corner; before the first page. A driver's
    // raster starts at its printable area's corner, a part of a dot in, and
    // a bar drawn on whole units off its dots gains one.
    void SetPage(double widthPt, double heightPt, QPointF originPt) {
        FWidthPt = widthPt;
        FHeightPt = heightPt;
        FOriginPt = originPt;
    }

    // A page of this document, to be drawn on any thread and added in order.
    TPdfPage NewPage() const { return TPdfPage(FHeightPt, FUnitPt, FOriginPt); }
    // Writes the page after those added before; closes it first if need be.
    void AddPage(TPdfPage page);

    // The writer's own open page, for drawing on this thread: BeginPage
    // opens it, EndPage adds it.
    void BeginPage();
    TPdfPage& Page() { return *FOpenPage; }
    void EndPage();

    // Writes the fonts, the page tree and the cross-reference; a document
    // without pages gets one empty page, as a PDF must have one. Its date is
    // SOURCE_DATE_EPOCH's when that is set (the same job, the same bytes).
    void Finish();
    int PageCount() const { return static_cast<int>(FPageObjects.size()); }

private:
    struct Font;

    int NewObject();
    void BeginObject(int object);
    void WriteStream(int object, std::string_view dictionary, std::string_view data, bool compressed);
    void Put(std::string_view bytes);
    void Flush();
    void WriteFont(const Font& font);
    // A font of TrueType outlines: a subset of it embedded, shown by glyph id.
    void WriteTrueTypeFont(const Font& font);

    Sink FSink;
    std::string FOut; // written to the device in large pieces
    std::uint64_t FOffset = 0;
    std::vector<std::uint64_t> FObjectOffsets; // by object number; 0 is the free head
    std::string FTitle;
    int FRotate = 0;
    double FWidthPt;
    double FHeightPt;
    double FUnitPt;
    QPointF FOriginPt;
    int FPagesObject;
    int FResourcesObject; // every font, under its document-wide name
    std::vector<int> FPageObjects;
    std::optional<TPdfPage> FOpenPage;
    std::vector<std::unique_ptr<Font>> FFonts;
    // Pages whose names of fonts are not the document's own (their /F1 is
    // the document's /F2, say) share a resource object for each such naming.
    std::map<std::vector<std::size_t>, int> FRenamedResources;
    bool FFinished = false;
};

} // namespace app
