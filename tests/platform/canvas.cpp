// The recording canvas, and font sizes in points.
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

using namespace vcl;

namespace {

// Sends pen, brush and font settings and two drawing calls through a canvas, and checks that the
// recording keeps each call with the settings in force at that moment. DrawSample takes the plain
// TCanvas, so the recording has to work behind the ordinary drawing interface. The other tests
// cover text measuring without a screen and the conversion between font height in pixels and size
// in points.
void DrawSample(TCanvas& c) {
    c.Pen().Color = 0x000000FF;
    c.Pen().Width = 3;
    c.Brush().Color = 0x00123456;
    const TPoint corners[] = {{0, 0}, {0, 10}, {4, 10}, {4, 0}};
    c.Polygon(corners);
    c.Font().Name = "Arial";
    c.Font().Height = -13;
    c.Font().Bold = true;
    // Switched off between the two drawing calls, so the text call has to carry the brush state of
    // its own moment.
    c.Brush().Solid = false;
    c.TextOut(2, 12, "AB1");
}

// A std::span has no operator==, so the corners are copied into a vector that EXPECT_EQ can
// compare.
std::vector<TPoint> PointsOf(const RecordingCanvas& rec, const PolygonCall& p) {
    const std::span<const TPoint> points = rec.PointsOf(p);
    return {points.begin(), points.end()};
}

} // namespace

TEST(RecordingCanvas, RecordsCallsWithTheirPenBrushAndFont) {
    RecordingCanvas rec;
    DrawSample(rec);
    ASSERT_EQ(rec.Calls().size(), 2u);
    const auto& p = std::get<PolygonCall>(rec.Calls()[0]);
    EXPECT_EQ(PointsOf(rec, p), (std::vector<TPoint>{{0, 0}, {0, 10}, {4, 10}, {4, 0}}));
    EXPECT_EQ(p.penColor, 0x000000FFu);
    EXPECT_EQ(p.penWidth, 3);
    EXPECT_EQ(p.brushColor, 0x00123456u);
    const auto& t = std::get<TextCall>(rec.Calls()[1]);
    EXPECT_EQ(t.x, 2);
    EXPECT_EQ(t.y, 12);
    EXPECT_EQ(t.text, "AB1");
    EXPECT_EQ(t.font.Name, "Arial");
    EXPECT_EQ(t.font.Height, -13);
    EXPECT_TRUE(t.font.Bold);
    EXPECT_FALSE(t.brushSolid);
    // The recording holds copies: later changes to the canvas leave it alone.
    rec.Font().Height = -40;
    EXPECT_EQ(std::get<TextCall>(rec.Calls()[1]).font.Height, -13);
    rec.Clear();
    EXPECT_TRUE(rec.Calls().empty());
}

TEST(RecordingCanvas, MeasuresSixPixelsPerCharOrByTheGivenFunction) {
    RecordingCanvas plain;
    EXPECT_EQ(plain.TextWidth(""), 0);
    EXPECT_EQ(plain.TextWidth("12345"), 30);
    EXPECT_EQ(plain.TextHeight("x"), 13);

    RecordingCanvas measured(
        [](const TFont& f, const std::string& s) { return -f.Height * static_cast<int>(s.size()); },
        [](const TFont& f, const std::string&) { return 2 * -f.Height; });
    // The height is negative and both functions negate it: at -10, three characters give 10 * 3 =
    // 30 and the text height is 2 * 10 = 20.
    measured.Font().Height = -10;
    EXPECT_EQ(measured.TextWidth("abc"), 30); // measured in the canvas's current font
    EXPECT_EQ(measured.TextHeight("abc"), 20);
}

// The height is minus size * 96 / 72, rounded: 8 points give 10.67, hence -11, and back 11 * 72 /
// 96 = 8.25 gives 8.
TEST(TFont, SizeInPointsAtNinetySixPixelsPerInch) {
    const struct { int height, size; } heights[] = {{-11, 8}, {-13, 10}, {-16, 12}, {-12, 9}};
    for (const auto& c : heights) {
        TFont f;
        f.Height = c.height;
        EXPECT_EQ(f.Size(), c.size) << c.height;
    }
    const struct { int size, height; } sizes[] = {{8, -11}, {10, -13}, {12, -16}, {9, -12}};
    for (const auto& c : sizes) {
        TFont f;
        f.SetSize(c.size);
        EXPECT_EQ(f.Height, c.height) << c.size;
    }
}
