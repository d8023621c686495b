// Drawing on a recording canvas: element polygons at each angle, caption
// places, the rotated bounding box, and the canvas state given back.
#include "barcode/Barcode.h"

#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace barcode;
using vcl::PolygonCall;
using vcl::RecordingCanvas;
using vcl::TextCall;
using vcl::TPoint;

namespace {

// The two colours differ from each other and from white, so a test can tell a gap from a bar by
// colour alone, and the caption's white cell from both.
constexpr vcl::TColor Gap = 0x00AABBCC;
constexpr vcl::TColor Bar = 0x00112233;

// Opens the drawing steps, so a pattern can be drawn as it is given.
class DrawProbe : public TKvBarcode {
public:
    using TKvBarcode::DoLines;
    using TKvBarcode::DrawText;
};

// Code 39 "ABCD" at Ratio 3: 5 characters of 16 pixels and a stop of 15,
// W = 95; Height 50. Narrow elements 1 wide, wide ones 3.
void SetUp95(TKvBarcode& bc) {
    // Checksum stays at its default, which adds no character here: start and four data characters
    // of 16 and the stop of 15 make 95. Tests that set Ratio or Modul afterwards get another width
    // and must ask GetWidth again.
    bc.SetTyp(bcCode39);
    bc.SetRatio(3.0);
    bc.SetText("ABCD");
    bc.SetHeight(50);
    bc.SetColor(Gap);
    bc.SetColorBar(Bar);
}

// A recorded polygon with its own copy of its corners.
struct Poly {
    std::vector<TPoint> points;
    vcl::TColor penColor;
    int penWidth;
    vcl::TColor brushColor;
};

// Picks out the polygons and keeps their drawing order, so index i of the result is element i of
// the pattern when the bars were drawn from left to right. Pen and brush are those recorded with
// the call, not what the canvas holds when the test looks.
std::vector<Poly> Polygons(const RecordingCanvas& c) {
    std::vector<Poly> out;
    for (const auto& call : c.Calls())
        if (const auto* p = std::get_if<PolygonCall>(&call)) {
            const auto points = c.PointsOf(*p);
            out.push_back({{points.begin(), points.end()}, p->penColor, p->penWidth, p->brushColor});
        }
    return out;
}

std::vector<TextCall> Texts(const RecordingCanvas& c) {
    std::vector<TextCall> out;
    for (const auto& call : c.Calls())
        if (const auto* t = std::get_if<TextCall>(&call)) out.push_back(*t);
    return out;
}

// Every call in order, as text: polygons with their corners and colours,
// texts with their place.
std::vector<std::string> Described(const RecordingCanvas& c) {
    // Gives one string per recorded call, so positions match Calls(). A polygon shows its brush
    // colour but not its pen, and a text shows neither font nor colour. A call of another kind,
    // such as a box fill, leaves an empty string.
    std::vector<std::string> out;
    for (const auto& call : c.Calls()) {
        std::string d;
        if (const auto* p = std::get_if<PolygonCall>(&call)) {
            for (const TPoint& pt : c.PointsOf(*p)) d += std::to_string(pt.x) + "," + std::to_string(pt.y) + " ";
            d += std::to_string(p->brushColor);
        } else if (const auto* t = std::get_if<TextCall>(&call)) {
            d = t->text + " at " + std::to_string(t->x) + "," + std::to_string(t->y);
        }
        out.push_back(d);
    }
    return out;
}

// A text measure that ignores font and text, so a caption's place follows from a number the test
// chose. The width is captured by value because the function outlives this call.
RecordingCanvas::Measure Fixed(int width) {
    return [width](const vcl::TFont&, const std::string&) { return width; };
}

} // namespace

TEST(DoLines, ElementsAtAngleZero) {
    DrawProbe bc;
    SetUp95(bc);
    // With Ratio 2 a wide element is two pixels instead of the three SetUp95 gives.
    bc.SetRatio(2.0);
    bc.SetHeight(10);
    RecordingCanvas canvas;
    // A pen width other than 1, so that the check on penWidth below shows DoLines setting it
    // itself.
    canvas.Pen().Width = 5;
    bc.DoLines("5056", bc.GetWidth(), canvas);
    const auto polys = Polygons(canvas);
    ASSERT_EQ(polys.size(), 4u);
    // Corners run top left, bottom left, bottom right, top right. The right edge is the last pixel
    // covered, not the one after it, so a one-pixel element has equal left and right x. The '6' at
    // x = 3 ends at 4, and the bottom corners lie at Height itself.
    const struct {
        std::vector<TPoint> corners;
        vcl::TColor color;
    } expected[] = {
        {{{0, 0}, {0, 10}, {0, 10}, {0, 0}}, Bar},
        {{{1, 0}, {1, 10}, {1, 10}, {1, 0}}, Gap},
        {{{2, 0}, {2, 10}, {2, 10}, {2, 0}}, Bar},
        {{{3, 0}, {3, 10}, {4, 10}, {4, 0}}, Bar}, // '6' is two wide
    };
    for (std::size_t i = 0; i < polys.size(); ++i) {
        EXPECT_EQ(polys[i].points, expected[i].corners) << i;
        EXPECT_EQ(polys[i].penColor, expected[i].color) << i;
        EXPECT_EQ(polys[i].brushColor, expected[i].color) << i;
        EXPECT_EQ(polys[i].penWidth, 1) << i;
    }
}

TEST(DoLines, ShortBarsStandOnTheBaselineAtTwoFifths) {
    // The short height is two fifths of Height cut down to a whole number, not rounded: 12 gives
    // 4.8 and so 4, 13 gives 5.2 and so 5. Height 2 gives 0, and the bar shrinks to a line on the
    // baseline.
    const struct { int height, h; } cases[] = {{10, 4}, {12, 4}, {13, 5}, {2, 0}, {50, 20}};
    for (const auto& c : cases) {
        DrawProbe bc;
        SetUp95(bc);
        bc.SetRatio(2.0);
        bc.SetHeight(c.height);
        RecordingCanvas canvas;
        // 'B' is a wide short bar covering x = 0 and 1, '0' a narrow gap at 2, and 'A' a narrow
        // short bar at 3. The bars differ from the gap only in where their top lies.
        bc.DoLines("B0A", bc.GetWidth(), canvas);
        const auto polys = Polygons(canvas);
        ASSERT_EQ(polys.size(), 3u);
        const int top = c.height - c.h;
        EXPECT_EQ(polys[0].points, (std::vector<TPoint>{{0, top}, {0, c.height}, {1, c.height}, {1, top}})) << c.height;
        EXPECT_EQ(polys[0].brushColor, Bar);
        EXPECT_EQ(polys[1].points, (std::vector<TPoint>{{2, 0}, {2, c.height}, {2, c.height}, {2, 0}}))
            << "gaps keep the full height";
        EXPECT_EQ(polys[2].points, (std::vector<TPoint>{{3, top}, {3, c.height}, {3, c.height}, {3, top}}));
    }
}

TEST(DoLines, TurnedAndPlacedByAngle) {
    // A wide bar (3 pixels) at x = 0: corners (0,0) (0,50) (2,50) (2,0) before turning.
    const struct {
        double angle;
        int left, top;
        std::vector<TPoint> corners;
    } cases[] = {
        {0, 0, 0, {{0, 0}, {0, 50}, {2, 50}, {2, 0}}},
        {90, 0, 0, {{0, 95}, {50, 95}, {50, 93}, {0, 93}}},  // (x, y) -> (y, W - x)
        {180, 0, 0, {{95, 50}, {95, 0}, {93, 0}, {93, 50}}}, // (W - x, H - y)
        {270, 0, 0, {{50, 0}, {0, 0}, {0, 2}, {50, 2}}},     // (H - y, x)
        {-90, 0, 0, {{50, 0}, {0, 0}, {0, 2}, {50, 2}}},
        {450, 0, 0, {{0, 95}, {50, 95}, {50, 93}, {0, 93}}},
        {-180, 0, 0, {{95, 50}, {95, 0}, {93, 0}, {93, 50}}},
        {360, 0, 0, {{0, 0}, {0, 50}, {2, 50}, {2, 0}}},
        {90, 7, 3, {{7, 98}, {57, 98}, {57, 96}, {7, 96}}},
        {0, -4, 9, {{-4, 9}, {-4, 59}, {-2, 59}, {-2, 9}}},
        {45, 0, 0, {{0, 67}, {35, 102}, {37, 101}, {1, 66}}}, // offset (0, R(95 sin 45))
        {135, 0, 0, {{67, 103}, {102, 68}, {101, 66}, {66, 102}}},
    };
    for (const auto& c : cases) {
        DrawProbe bc;
        SetUp95(bc);
        // The turned corners are measured back from the symbol's width, so the 95 handed to
        // DoLines below has to be this symbol's real width, even though the pattern drawn is a
        // single bar.
        ASSERT_EQ(bc.GetWidth(), 95);
        bc.SetAngle(c.angle);
        bc.SetLeft(c.left);
        bc.SetTop(c.top);
        RecordingCanvas canvas;
        bc.DoLines("6", 95, canvas);
        const auto polys = Polygons(canvas);
        ASSERT_EQ(polys.size(), 1u);
        EXPECT_EQ(polys[0].points, c.corners) << "angle " << c.angle;
    }
}

TEST(DrawBarcode, ElementsTileTheSymbolLeftToRight) {
    TKvBarcode bc;
    bc.SetTyp(bcCode39);
    bc.SetCheckSum(true);
    bc.SetText("A");
    bc.SetHeight(20);
    bc.SetColor(Gap);
    bc.SetColorBar(Bar);
    RecordingCanvas canvas;
    bc.DrawBarcode(canvas);
    const auto polys = Polygons(canvas);
    // Start, 'A', its check character and the stop have nine elements apiece, with three gaps
    // between them: 4 * 9 + 3 = 39.
    ASSERT_EQ(polys.size(), 39u);
    EXPECT_TRUE(Texts(canvas).empty()) << "bcoNone draws no caption";
    int next = 0;
    for (std::size_t i = 0; i < polys.size(); ++i) {
        const auto& p = polys[i].points;
        EXPECT_EQ(p[0].x, next) << i;
        EXPECT_EQ(p[0].y, 0);
        EXPECT_EQ(p[1].y, 20);
        EXPECT_EQ(polys[i].brushColor, i % 2 == 0 ? Bar : Gap) << i;
        // The right corner is the last pixel covered, so the next element has to begin one further
        // on. A hole or an overlap of one pixel fails at the element where it happens.
        next = p[2].x + 1;
    }
    // Three characters of 13 pixels and a stop of 12 at the default Ratio: the last element ends
    // exactly at the symbol's width.
    EXPECT_EQ(next, 51);
}

// A reduction thins every bar by that many pixels from its right edge and
// gives them to the space after it; a bar keeps at least one pixel, and
// nothing else moves: the elements' places, the width, the caption.
TEST(DrawBarcode, BarWidthReductionThinsEachBar) {
    // Reduction 5 at Modul 3 exceeds the narrow bar, which keeps one pixel and gives up only two.
    // Modul 1 with reduction 1 leaves one-pixel bars as they are, and reduction 0 must change
    // nothing.
    const struct { int modul, reduction; } cases[] = {{3, 1}, {3, 2}, {3, 5}, {1, 1}, {2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Modul " << c.modul << " reduction " << c.reduction);
        TKvBarcode plain, thinned;
        for (TKvBarcode* bc : {&plain, &thinned}) {
            bc->SetTyp(bcCode128B);
            bc->SetText("Ab1");
            bc->SetModul(c.modul);
            bc->SetHeight(20);
            bc->SetShowText(bcoCode);
            bc->SetShowTextPosition(stpBottomCenter);
            bc->SetColor(Gap);
            bc->SetColorBar(Bar);
        }
        thinned.SetBarWidthReduction(c.reduction);
        RecordingCanvas a(Fixed(30)), b(Fixed(30));
        plain.DrawBarcode(a);
        thinned.DrawBarcode(b);
        const auto before = Polygons(a), after = Polygons(b);
        ASSERT_EQ(before.size(), after.size());
        // Carried from a bar to the space after it, which works because bars and spaces alternate,
        // beginning with a bar. What the last bar gives up goes to no element.
        int given = 0; // what the last bar gave up
        for (std::size_t i = 0; i < before.size(); ++i) {
            const int left = before[i].points[0].x, right = before[i].points[2].x, width = right - left + 1;
            const bool bar = before[i].brushColor == Bar;
            // For Modul 3 and reduction 2, the first bar of start B covers 0 to 5 and is drawn 4
            // wide, 0 to 3. The space at 6 to 8 then takes the 2 pixels given up and is drawn 5
            // wide, 4 to 8, so no pixel between them is left unpainted.
            const int drawn = bar ? std::max(1, width - c.reduction) : width + given;
            // Bars keep their left edge, spaces their right one.
            const int wantLeft = bar ? left : right - drawn + 1, wantRight = bar ? left + drawn - 1 : right;
            EXPECT_EQ(after[i].points[0].x, wantLeft) << i;
            EXPECT_EQ(after[i].points[1].x, wantLeft) << i;
            EXPECT_EQ(after[i].points[2].x, wantRight) << i;
            EXPECT_EQ(after[i].points[3].x, wantRight) << i;
            EXPECT_EQ(after[i].points[1].y, before[i].points[1].y) << i;
            EXPECT_EQ(after[i].brushColor, before[i].brushColor) << i;
            given = bar ? width - drawn : 0;
        }
        EXPECT_EQ(thinned.GetWidth(), plain.GetWidth());
        EXPECT_EQ(thinned.MakeData(), plain.MakeData());
        ASSERT_EQ(Texts(a).size(), 1u);
        EXPECT_EQ(Texts(b)[0].x, Texts(a)[0].x);
    }
}

TEST(Caption, CodeLinePlaces) {
    const struct {
        TShowTextPosition pos;
        int textWidth, left, top;
        TPoint at;
    } cases[] = {
        {stpTopLeft, 41, 0, 0, {0, 0}},         {stpTopRight, 41, 0, 0, {54, 0}},
        {stpTopCenter, 41, 0, 0, {27, 0}},      {stpBottomLeft, 41, 0, 0, {0, 51}},
        {stpBottomRight, 41, 0, 0, {54, 51}},   {stpBottomCenter, 41, 0, 0, {27, 51}},
        {stpBottomCenter, 100, 0, 0, {-2, 51}}, // (95 - 100) / 2 truncates toward zero
        {stpTopRight, 100, 0, 0, {-5, 0}},      {stpBottomCenter, 41, 16, 88, {43, 139}},
        {stpTopLeft, 41, 16, 88, {16, 88}},
    };
    for (const auto& c : cases) {
        TKvBarcode bc;
        SetUp95(bc);
        bc.SetShowText(bcoCode);
        bc.SetShowTextPosition(c.pos);
        bc.SetLeft(c.left);
        bc.SetTop(c.top);
        vcl::TFont font;
        font.Name = "Caption";
        font.Height = -11;
        bc.SetShowTextFont(font);
        RecordingCanvas canvas(Fixed(c.textWidth));
        bc.DrawBarcode(canvas);
        // back() on an empty list is undefined, so the test stops here if nothing was drawn.
        ASSERT_FALSE(canvas.Calls().empty());
        const auto* t = std::get_if<TextCall>(&canvas.Calls().back());
        ASSERT_NE(t, nullptr) << "the caption comes after the bars";
        EXPECT_EQ(Texts(canvas).size(), 1u);
        EXPECT_EQ((TPoint{t->x, t->y}), c.at) << int(c.pos) << " width " << c.textWidth;
        EXPECT_EQ(t->text, "ABCD");
        EXPECT_EQ(t->font, font);
        EXPECT_EQ(t->brushColor, vcl::clWhite) << "white cell whatever Color is";
    }
}

TEST(Caption, SymbologyLineAtLeftAboveTop) {
    const struct {
        int fontHeight, y;
    } cases[] = {{-11, 60}, {-12, 58}, {-13, 56}, {10, 113}}; // Top 88 + R(2.5 * height)
    // The product is rounded with halves going to the even number: -11 gives -27.5 and so -28, y =
    // 60, while -13 gives -32.5 and so -32, y = 56. A positive font height puts the line below
    // Top.
    for (const auto& c : cases) {
        DrawProbe bc;
        bc.SetTyp(bcCodeEAN13);
        bc.SetShowText(bcoTyp);
        bc.SetLeft(16);
        bc.SetTop(88);
        vcl::TFont font;
        font.Height = c.fontHeight;
        bc.SetShowTextFont(font);
        RecordingCanvas canvas;
        // DrawText is called on its own, without a pattern run, so no Text is needed: the
        // symbology's name depends on Typ alone.
        bc.DrawText(canvas, 95);
        const auto texts = Texts(canvas);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "EAN13");
        EXPECT_EQ((TPoint{texts[0].x, texts[0].y}), (TPoint{16, c.y})) << c.fontHeight;
    }
}

TEST(Caption, BothLinesCodeFirstNameAlwaysAtLeft) {
    TKvBarcode bc;
    SetUp95(bc);
    bc.SetShowText(bcoBoth);
    bc.SetShowTextPosition(stpBottomRight);
    bc.SetLeft(5);
    RecordingCanvas canvas(Fixed(41));
    bc.DrawBarcode(canvas);
    const auto texts = Texts(canvas);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "ABCD");
    // Left 5 plus the 95 - 41 = 54 left of the line.
    EXPECT_EQ((TPoint{texts[0].x, texts[0].y}), (TPoint{59, 51}));
    EXPECT_EQ(texts[1].text, "Code39");
    // Top 0 with the default font, whose Height of -11 gives -28. The name stays at Left although
    // the position asks for the right.
    EXPECT_EQ((TPoint{texts[1].x, texts[1].y}), (TPoint{5, -28}));
}

TEST(Caption, MeasuredOnlyWhenPlacedRightOrCentre) {
    const struct {
        TBarcodeOption show;
        TShowTextPosition pos;
        int measures;
    } cases[] = {{bcoNone, stpBottomCenter, 0},
                 {bcoNone, stpTopRight, 0},
                 {bcoCode, stpBottomLeft, 0},
                 {bcoTyp, stpTopLeft, 0},
                 {bcoCode, stpTopCenter, 1}};
    for (const auto& c : cases) {
        TKvBarcode bc;
        SetUp95(bc);
        bc.SetShowText(c.show);
        bc.SetShowTextPosition(c.pos);
        int measures = 0;
        // The comma operator counts the call and then returns 10 as the width.
        RecordingCanvas canvas([&](const vcl::TFont&, const std::string&) { return ++measures, 10; });
        bc.DrawBarcode(canvas);
        EXPECT_EQ(measures, c.measures) << int(c.show) << " " << int(c.pos);
    }
}

TEST(Caption, CodeLineIsMeasuredAfterThePatternRunRewritesText) {
    // A numeric-only symbology trims its text while making the pattern; the
    // line is placed by the width of what is written.
    TKvBarcode bc;
    bc.SetTyp(bcCode_2_5_industrial);
    bc.SetText("  12  ");
    bc.SetHeight(10);
    bc.SetShowText(bcoCode);
    bc.SetShowTextPosition(stpTopRight);
    std::vector<std::string> measured;
    RecordingCanvas canvas([&](const vcl::TFont&, const std::string& s) {
        measured.push_back(s);
        return 6 * static_cast<int>(s.size());
    });
    bc.DrawBarcode(canvas);
    EXPECT_EQ(measured, std::vector<std::string>{"12"});
    const auto texts = Texts(canvas);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "12");
    EXPECT_EQ(texts[0].x, bc.GetWidth() - 12);
}

// The overload draws a pattern made and measured by the caller: the same
// calls as the plain DrawBarcode, which makes the pattern once for both the
// bars and the caption.
TEST(DrawBarcode, PatternMadeOnceDrawsAsThePlainCall) {
    for (TShowTextPosition pos : {stpTopLeft, stpBottomCenter, stpTopRight}) {
        TKvBarcode plain, given;
        for (TKvBarcode* bc : {&plain, &given}) {
            bc->SetTyp(bcCode128C);
            bc->SetText("123"); // the run stores "0123"
            bc->SetHeight(20);
            bc->SetShowText(bcoBoth);
            bc->SetShowTextPosition(pos);
        }
        int changes = 0;
        // Attached after the setters, so only a notification from drawing itself would be counted.
        plain.SetOnChange([&](vcl::TObject*) { ++changes; });
        RecordingCanvas a(Fixed(30)), b(Fixed(30));
        plain.DrawBarcode(a);
        // The pattern run must come before the drawing, because it is what stores the leading
        // zero. The overload takes the pattern as given, and its caption shows the Text it finds.
        const std::string pattern = given.MakeData();
        given.DrawBarcode(b, pattern, given.PatternWidth(pattern));
        EXPECT_EQ(Described(a), Described(b)) << int(pos);
        // One polygon per pattern character, so a pattern drawn twice would show up here.
        EXPECT_EQ(Polygons(a).size(), pattern.size());
        EXPECT_EQ(Texts(a).size(), 2u);
        EXPECT_EQ(plain.Text(), "0123");
        EXPECT_EQ(changes, 0);
    }
}

TEST(CanvasSize, BoundingBoxOfTheTurnedSymbol) {
    const struct {
        double angle;
        int modul, height;
        const char* text;
        // Both sides are the turned extent plus a half, rounded with halves going to the even
        // number: width 94 gives 94.5 and so 94, height 51 gives 51.5 and so 52. The row with
        // Modul 2 is "A" at Ratio 3: 16 + 16 + 15 = 47 modules, 94 pixels.
        int width, canvasWidth, canvasHeight;
    } cases[] = {
        {0, 1, 50, "ABCD", 95, 96, 50},                                // R(95.5) = 96, R(50.5) = 50
        {0, 1, 51, "ABCD", 95, 96, 52},   {0, 2, 50, "A", 94, 94, 50}, // even W stays
        {90, 1, 50, "ABCD", 95, 50, 96},                               // exact 0 and 1: no residue tips the half
        {180, 1, 50, "ABCD", 95, 96, 50}, {270, 1, 50, "ABCD", 95, 50, 96},
        {-90, 1, 51, "ABCD", 95, 52, 96}, {45, 1, 50, "ABCD", 95, 103, 103}, // 145 * 0.7071 + 0.5
    };
    for (const auto& c : cases) {
        TKvBarcode bc;
        SetUp95(bc);
        bc.SetModul(c.modul);
        bc.SetText(c.text);
        bc.SetHeight(c.height);
        bc.SetAngle(c.angle);
        ASSERT_EQ(bc.GetWidth(), c.width);
        EXPECT_EQ(bc.GetCanvasWidth(), c.canvasWidth) << "angle " << c.angle;
        EXPECT_EQ(bc.GetCanvasHeight(), c.canvasHeight) << "angle " << c.angle;
    }
}

TEST(DrawBarcode, GivesTheCanvasBackItsFontPenAndBrush) {
    TKvBarcode bc;
    SetUp95(bc);
    // Both caption lines and the bars are drawn, so font, pen and brush are all put to use before
    // the canvas is compared.
    bc.SetShowText(bcoBoth);
    bc.SetShowTextPosition(stpBottomCenter);
    vcl::TFont caption;
    caption.Height = -20;
    bc.SetShowTextFont(caption);
    RecordingCanvas canvas;
    canvas.Font().Name = "Canvas font";
    canvas.Font().Height = -99;
    canvas.Font().Color = 0x00010203;
    canvas.Pen().Color = 0x00ABCDEF;
    canvas.Pen().Width = 7;
    canvas.Brush().Color = 0x00FEDCBA;
    // Copies taken before drawing; references would follow the canvas and compare equal to
    // themselves.
    const vcl::TFont font = canvas.Font();
    const vcl::TPen pen = canvas.Pen();
    const vcl::TBrush brush = canvas.Brush();
    bc.DrawBarcode(canvas);
    ASSERT_EQ(Texts(canvas).size(), 2u);
    EXPECT_EQ(Texts(canvas)[0].font, caption);
    EXPECT_EQ(canvas.Font(), font);
    EXPECT_EQ(canvas.Pen(), pen);
    EXPECT_EQ(canvas.Brush(), brush);
}

// A canvas that takes boxes as TCanvas does by default: one polygon each.
class PolygonsOnly : public RecordingCanvas {
public:
    using RecordingCanvas::RecordingCanvas;
    // Names TCanvas explicitly to pass over RecordingCanvas's own version, which records a
    // BoxesCall. The polygons that the default makes are still recorded by this canvas.
    void FillBoxes(std::span<const vcl::TRect> boxes, vcl::TColor color) override { TCanvas::FillBoxes(boxes, color); }
};

// Upright, the elements come as boxes, spaces before bars; as polygons (the
// default FillBoxes) they are exactly DrawBarcode's at angle 0, caption and
// canvas state included; recorded, each box is its polygon's.
TEST(DrawUpright, DrawsTheAngleZeroElementsAsBoxes) {
    // The rows cover reduced bars that widen the following space, the short bars of PostNet, plain
    // one-pixel modules, and bars already at the one-pixel minimum.
    const struct {
        TBarcodeType type;
        const char* text;
        int modul, reduction;
    } cases[] = {{bcCode128B, "Ab1", 3, 2},
                 {bcCodePostNet, "12345", 2, 0},
                 {bcCodeEAN13, "400638133393", 1, 0},
                 {bcCode39, "AB", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TKvBarcode bc;
        bc.SetTyp(c.type);
        bc.SetText(c.text);
        bc.SetModul(c.modul);
        bc.SetBarWidthReduction(c.reduction);
        bc.SetHeight(20);
        bc.SetLeft(7);
        bc.SetTop(4);
        bc.SetShowText(bcoCode);
        bc.SetShowTextPosition(stpBottomCenter);
        bc.SetColor(Gap);
        bc.SetColorBar(Bar);
        // One pattern and one width serve the three drawings below, so a difference can come only
        // from how they are drawn.
        const std::string pattern = bc.MakeData();
        const int width = bc.PatternWidth(pattern);

        RecordingCanvas plain(Fixed(30)), boxes(Fixed(30));
        PolygonsOnly polygons(Fixed(30));
        polygons.Pen().Color = 0x00ABCDEF;
        const vcl::TPen pen = polygons.Pen();
        bc.DrawBarcode(plain, pattern, width);
        bc.DrawUpright(polygons, pattern, width);
        bc.DrawUpright(boxes, pattern, width);
        EXPECT_EQ(polygons.Pen(), pen);

        std::vector<std::string> want = Described(plain), got = Described(polygons);
        // Checked before sorting, which loses the order of the calls.
        EXPECT_EQ(got.back(), want.back()) << "the caption comes last, where it was";
        // DrawBarcode goes from left to right and DrawUpright takes spaces first, so the two lists
        // hold the same elements in a different order and can be compared only once sorted.
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);

        std::vector<std::string> recorded;
        bool barsSeen = false;
        for (const auto& call : boxes.Calls())
            if (const auto* b = std::get_if<vcl::BoxesCall>(&call)) {
                // Once a fill in the bar colour has been seen, a later one in the gap colour
                // fails. How many fills a colour is split into is left open.
                EXPECT_FALSE(barsSeen && b->color == Gap) << "spaces before bars";
                barsSeen = barsSeen || b->color == Bar;
                // Writes the box in the form Described gives a polygon: top left, bottom left,
                // bottom right, top right, then the colour. Right and bottom go in unchanged, so
                // the boxes must hold the last pixel as the polygon corners do, not one past it.
                for (const vcl::TRect& r : boxes.BoxesOf(*b))
                    recorded.push_back(
                        std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.left) + "," +
                        std::to_string(r.bottom) + " " + std::to_string(r.right) + "," + std::to_string(r.bottom) +
                        " " + std::to_string(r.right) + "," + std::to_string(r.top) + " " + std::to_string(b->color));
            }
        // The box fills come out of Described as empty strings, so only its last entry, the
        // caption, is taken over.
        recorded.push_back(Described(boxes).back());
        std::sort(recorded.begin(), recorded.end());
        EXPECT_EQ(recorded, want);
    }
}
