// The sheet document: paper sizes, placement in every unit, pages.
#include "app/sheet/Document.h"
#include "tests/app/sheet/RecordedGraphics.h"

#include <gtest/gtest.h>

#include <memory>

using namespace app;

namespace {

// A block of w x h recorded pixels in one colour.
std::shared_ptr<TZrRecordedGraphic> Block(int w, int h, vcl::TColor color = vcl::clBlack) {
    // Rect includes both corners, so the last column is w - 1 and the last row h - 1: Block(4, 4)
    // fills 0..3 each way.
    return Recorded({Rect(0, 0, w - 1, h - 1, color)}, w, h);
}

TEST(Document, PaperSizesSetThePageInHundredthsOfAMillimetre) {
    struct Case {
        TZrPaperSize size;
        int width, height;
    };
    const Case cases[] = {{TZrPaperSize::A3, 29700, 42000},    {TZrPaperSize::A4, 21000, 29700},
                          {TZrPaperSize::A5, 14800, 21000},    {TZrPaperSize::A6, 10500, 14800},
                          {TZrPaperSize::B5, 17600, 25000},    {TZrPaperSize::C5, 22900, 16300},
                          {TZrPaperSize::Legal, 21590, 35560}, {TZrPaperSize::Letter, 21590, 27940}};
    // One document takes every size in turn, so each call must replace both dimensions left by the
    // one before. It ends on Letter, the last case, and the checks after the loop rely on that.
    TZrDocument preview;
    for (const Case& c : cases) {
        preview.SetPaperSize(c.size);
        EXPECT_EQ(preview.PaperSize(), c.size);
        EXPECT_EQ(preview.PageWidth().Value(), c.width) << static_cast<int>(c.size);
        EXPECT_EQ(preview.PageHeight().Value(), c.height) << static_cast<int>(c.size);
    }
    // Lengths are held in hundredths of a millimetre: 27940 / 100 = 279.4.
    EXPECT_DOUBLE_EQ(preview.PageHeight().GetAsMm(), 279.4);
    // Custom keeps whatever size the page had.
    preview.SetPaperSize(TZrPaperSize::Custom);
    EXPECT_EQ(preview.PageWidth().Value(), 21590);
    EXPECT_EQ(preview.PageHeight().Value(), 27940);
}

TEST(Document, DrawPlacesInMillimetresFromEachUnit) {
    // Millimetres per screen pixel. At 96 ppi, 96 pixels come to 25.4 mm and 48 to 12.7 mm.
    const double pxMm = 25.4 / TZrDocument::ScreenPpi();
    struct Case {
        TZrMeasurement unit;
        double x, y;
        double mmX, mmY;
    };
    // ZrUnits is expected to convert just as ZrPixels does, by the screen's resolution.
    const Case cases[] = {
        {TZrMeasurement::ZrMillimeters, 12.5, 7, 12.5, 7},
        {TZrMeasurement::ZrCentimeters, 1.25, 0.7, 12.5, 7},
        {TZrMeasurement::ZrInches, 1, 2.5, 25.4, 63.5},
        {TZrMeasurement::ZrPixels, 96, 48, 96 * pxMm, 48 * pxMm},
        {TZrMeasurement::ZrUnits, 10, 20, 10 * pxMm, 20 * pxMm},
    };
    TZrDocument preview;
    // Every draw lands on page 0 in call order, which lets objects[i] be checked against cases[i]
    // below.
    for (const Case& c : cases) preview.Canvas().Draw(c.x, c.y, Block(189, 56), 2.0, c.unit);
    const auto& objects = preview.Page(0).objects;
    // Stops the test on a mismatch, since the loop indexes objects by case number.
    ASSERT_EQ(objects.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(objects[i].leftMm, cases[i].mmX, 1e-9);
        EXPECT_NEAR(objects[i].topMm, cases[i].mmY, 1e-9);
        // Size is scale x pixels, at the screen's resolution.
        EXPECT_NEAR(objects[i].widthMm, 2 * 189 * pxMm, 1e-9);
        // The unit applies to the position alone, so the size is the same in all cases: at 96 ppi,
        // 2 x 56 pixels are about 29.63 mm.
        EXPECT_NEAR(objects[i].heightMm, 2 * 56 * pxMm, 1e-9);
    }
}

TEST(Document, ClearAndNewPage) {
    TZrDocument preview;
    EXPECT_EQ(preview.PageCount(), 1);
    preview.Canvas().Draw(1, 1, Block(4, 4), 1, TZrMeasurement::ZrMillimeters);
    preview.NewPage();
    EXPECT_EQ(preview.PageCount(), 2);
    // Page indices start at 0, and NewPage makes the added page current, so the next two draws go
    // to page 1.
    EXPECT_EQ(preview.CurrentPage(), 1);
    preview.Canvas().Draw(2, 2, Block(4, 4), 1, TZrMeasurement::ZrMillimeters);
    preview.Canvas().Draw(3, 3, Block(4, 4), 1, TZrMeasurement::ZrMillimeters);
    // Unequal counts, one and two, show which page each draw reached.
    EXPECT_EQ(preview.Page(0).objects.size(), 1u);
    EXPECT_EQ(preview.Page(1).objects.size(), 2u);
    // Clearing leaves one empty page rather than none, and the current index returns from 1 to 0
    // so that it still names an existing page.
    preview.Clear();
    EXPECT_EQ(preview.PageCount(), 1);
    EXPECT_EQ(preview.CurrentPage(), 0);
    EXPECT_TRUE(preview.Page(0).objects.empty());
}

} // namespace
