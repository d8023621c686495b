// A lean PDF writer for print jobs: filled rectangles and polygons, text,
// and RGB images, nothing else. Each page is compressed and written as soon
// as it ends, so a long job holds one page at a time. Glyphs travel as
// outlines in Type 3 fonts: every font format Qt can load prints the same,
// and the text stays searchable.
#pragma once

#include "platform/Graphics.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QImage;
class QIODevice;

namespace app {

class TZrPdfWriter {
public:
    // Pages of widthPt x heightPt points. Drawing coordinates are points from
    // the page's top-left corner, y downwards, until a Transform. Writes
    // raise vcl::EFileError when the device fails.
    TZrPdfWriter(QIODevice& device, const std::string& title, double widthPt, double heightPt);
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

    void FillRects(const QRectF* rects, std::size_t count, vcl::TColor color);
    // Filled with brush and outlined with the thinnest line in pen.
    void FillPolygon(std::span<const vcl::TPoint> points, vcl::TColor pen, vcl::TColor brush);
    // Latin-1 text in font (its Height in pixels of the current coordinates)
    // with its baseline starting at baseline; underline and strike-out drawn.
    // Given a width (what the screen measured, its advances hinted), the
    // spacing between characters makes the text that wide, so it keeps the
    // place it was laid out for.
    void Text(const vcl::TFont& font, QPointF baseline, std::string_view latin1, vcl::TColor color, double width = -1);
    void Image(const QImage& image, const QRectF& target);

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
    std::string AddImage(const QImage& image); // its resource name
    void SetFill(vcl::TColor color);

    QIODevice& FDevice;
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
    std::vector<std::pair<std::string, int>> FImages; // resource name, object
    std::map<qint64, std::string> FImageNames;        // by QImage::cacheKey: one copy of a shared image
    std::string FScratch;                             // compressed stream data
    bool FFinished = false;
};

} // namespace app
