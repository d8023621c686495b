// The sheet document: pages, each a list of recorded graphics placed in
// millimetres from the paper's top-left corner. It is no widget: the print
// runs fill it, the view shows it and the print job prints it.
#pragma once

#include "platform/RecordingCanvas.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class TZrMeasurement { ZrUnits, ZrPixels, ZrMillimeters, ZrCentimeters, ZrInches };

// Declaration order is the component's own: Legal comes before Letter.
enum class TZrPaperSize { A3, A4, A5, A6, B5, C5, Legal, Letter, Custom };

struct TPaperMm {
    double width, height;
};
// The size of a named paper; none for Custom and values outside the list.
std::optional<TPaperMm> PaperSizeMm(TZrPaperSize paper);

// A length held in hundredths of a millimetre.
class TZrValue {
public:
    TZrValue() = default;
    explicit TZrValue(int hundredths) : FValue(hundredths) {}
    int Value() const { return FValue; }
    double GetAsMm() const { return FValue / 100.0; }
    void SetAsMm(double mm);

private:
    int FValue = 0;
};

// A recorded drawing of width x height units on a white ground, cut at its
// edges as the cell bitmap it stands for. It replays at the output's
// resolution, so printed captions stay text.
class TZrRecordedGraphic {
public:
    TZrRecordedGraphic(vcl::RecordingCanvas recording, int width, int height);
    int PixelWidth() const { return FWidth; }
    int PixelHeight() const { return FHeight; }
    const vcl::RecordingCanvas& Recording() const { return FRecording; }

private:
    vcl::RecordingCanvas FRecording;
    int FWidth;
    int FHeight;
};

struct TZrPlaced {
    double leftMm;
    double topMm;
    double widthMm;
    double heightMm;
    std::shared_ptr<const TZrRecordedGraphic> graphic;
    // Degrees the graphic is turned clockwise (0, 90, 180) to fill its
    // width and height on the page.
    int turn = 0;
};

// A cell the view points out (a label that would be refused, or one that
// prints with a warning); marks are shown, never printed.
struct TZrMark {
    double leftMm, topMm, widthMm, heightMm;
    bool refused;
    std::string why; // the label's problem, in ISO 8859-1
};

// The die-cut edge of a bought sheet's label, drawn faintly in the view so
// that the symbols can be seen on their labels; outlines never print.
struct TZrOutline {
    double leftMm, topMm, widthMm, heightMm;
    bool round;
    double cornerRadiusMm;
};

// Where the view tells labels may go, over the page: the part of the paper
// the printer prints on (the rest shaded), or the sheet's right or bottom
// margin (a dashed edge). Guides never print.
struct TZrGuide {
    enum Kind { Printable, RightMargin, BottomMargin };
    Kind kind;
    double leftMm, topMm, widthMm, heightMm; // the printable area, or the margin's strip
    std::string why;                         // what it is, in ISO 8859-1
};

struct TZrPage {
    std::vector<TZrPlaced> objects;
    std::vector<TZrOutline> outlines;
    std::vector<TZrMark> marks;
    std::vector<TZrGuide> guides;
};

class TZrDocument;

// The page canvas: places graphics on the document's current page.
class TZrCanvas {
public:
    explicit TZrCanvas(TZrDocument& owner) : FOwner(owner) {}
    // Adds graphic with its top-left corner at (X, Y) in the given unit; its
    // size is scale x its pixel size at the screen's logical resolution.
    // turn: the graphic turned clockwise 0, 90 or 180 degrees, (X, Y) the
    // top-left corner of what it covers turned.
    void Draw(double X, double Y, std::shared_ptr<const TZrRecordedGraphic> graphic, double scale,
              TZrMeasurement measurement, int turn = 0);
    // Adds graphic with its top-left corner at (leftMm, topMm), each of its
    // units unitMm long: a drawing made for a printer's dots.
    void Place(double leftMm, double topMm, std::shared_ptr<const TZrRecordedGraphic> graphic, double unitMm,
               int turn = 0);
    // Points out a cell of the current page in the view.
    void Mark(const TZrMark& mark);
    // Shows a label's edge on the current page in the view.
    void Outline(const TZrOutline& outline);
    // Shows where labels may go on the current page in the view.
    void Guide(const TZrGuide& guide);

private:
    TZrDocument& FOwner;
};

class TZrDocument {
public:
    TZrDocument();
    TZrDocument(const TZrDocument&) = delete;
    TZrDocument& operator=(const TZrDocument&) = delete;

    // All pages go; one new empty page becomes current.
    void Clear();
    // Appends an empty page and makes it current.
    void NewPage();

    TZrCanvas& Canvas() { return FCanvas; }
    int PageCount() const { return static_cast<int>(FPages.size()); }
    const TZrPage& Page(int index) const { return FPages.at(static_cast<std::size_t>(index)); }
    int CurrentPage() const { return FCurrent; }

    TZrPaperSize PaperSize() const { return FPaperSize; }
    // A named paper sets the page size, rounded to hundredths of a
    // millimetre; Custom keeps the size the page has.
    void SetPaperSize(TZrPaperSize value);
    // A paper of no name: Custom, of this size.
    void SetCustomPaperSize(double widthMm, double heightMm);
    const TZrValue& PageWidth() const { return FPageWidth; }
    const TZrValue& PageHeight() const { return FPageHeight; }

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& value) { FTitle = value; }

    // Called after every change of pages, placements or paper: the view
    // draws again.
    void SetOnChange(std::function<void()> onChange) { FOnChange = std::move(onChange); }

    // Screen's logical resolution used for pixel sizes (96 where none is known).
    static double ScreenPpi();

private:
    friend class TZrCanvas;
    void Changed();

    std::vector<TZrPage> FPages;
    int FCurrent = 0;
    TZrCanvas FCanvas{*this};
    TZrPaperSize FPaperSize = TZrPaperSize::Custom;
    TZrValue FPageWidth{21000};
    TZrValue FPageHeight{29700};
    std::string FTitle;
    std::function<void()> FOnChange;
};

} // namespace app
