// The Qt canvas on real pixels: element coverage, short bars, the caption's
// first row, colours, and font conversion.
#include "barcode/Barcode.h"
#include "platform/RecordingCanvas.h"
#include "platform/qt/QtCanvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <limits>

using namespace barcode;

namespace {

// Draws bar patterns and a caption through vcl::QtCanvas into small in-memory images and checks
// their pixels; the font tests check the conversion between vcl::TFont and QFont. Code39 prepares
// a probe, Draw paints the pattern, and ExpectPixels asks a function of (x, y) for the colour due
// at each pixel. Images start out in this one colour, so pixels that should stay untouched are
// compared too. The QPainter lives in a scope of its own, because painting must have ended before
// the image is read.
constexpr QRgb Background = qRgb(255, 0, 0); // neither a bar nor a gap colour

class DrawProbe : public TKvBarcode {
public:
    using TKvBarcode::DoLines;
    using TKvBarcode::DrawText;
};

// A new QImage holds uninitialised pixels, so the fill is needed. RGB32 pixels read back with
// alpha 255 and compare directly with qRgb values.
QImage Filled(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Background);
    return image;
}

// The expected colour of every pixel, by a function of (x, y).
template <class F> void ExpectPixels(const QImage& image, F expected) {
    // Counts every mismatch but prints only the first five; && raises the count just for a wrong
    // pixel.
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != expected(x, y) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << image.pixel(x, y)
                              << ", expected " << expected(x, y);
    EXPECT_EQ(wrong, 0);
}

void Draw(QImage& image, DrawProbe& bc, const std::string& pattern) {
    QPainter painter(&image);
    vcl::QtCanvas canvas(painter);
    bc.DoLines(pattern, canvas);
}

DrawProbe& Code39(DrawProbe& bc, int height) {
    bc.SetTyp(bcCode39);
    bc.SetHeight(height);
    return bc;
}

} // namespace

TEST(QtRaster, ElementsCoverTheirColumnsAndHeightPlusOneRows) {
    // Here 5, 6 and 7 are bars one, two and three pixels wide, 0 and 1 gaps of one and two: "17"
    // makes columns 0-1 white and 2-4 black.
    const struct {
        std::string pattern;
        std::vector<QRgb> columns; // from x = 0; everything right of them stays background
    } cases[] = {
        {"505", {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0)}},
        {"6", {qRgb(0, 0, 0), qRgb(0, 0, 0)}},
        {"17", {qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0)}},
    };
    for (const auto& c : cases) {
        DrawProbe bc;
        Code39(bc, 10);
        QImage image = Filled(8, 14);
        Draw(image, bc, c.pattern);
        ExpectPixels(image, [&](int x, int y) {
            return y <= 10 && x < static_cast<int>(c.columns.size()) ? c.columns[x] : Background;
        });
    }
}

TEST(QtRaster, ShortBarStandsOnTheBaseline) {
    for (int height : {10, 13}) {
        DrawProbe bc;
        Code39(bc, height);
        QImage image = Filled(4, 16);
        Draw(image, bc, "A05");
        // Integer division: height 10 gives 4, so rows 6 to 10 are black; 13 gives 26 / 5 = 5, so
        // rows 8 to 13 are.
        const int h = height * 2 / 5;
        ExpectPixels(image, [&](int x, int y) {
            if (x == 0) return y >= height - h && y <= height ? qRgb(0, 0, 0) : Background; // nothing above
            if (x == 1) return y <= height ? qRgb(255, 255, 255) : Background;
            if (x == 2) return y <= height ? qRgb(0, 0, 0) : Background;
            return Background;
        });
    }
}

TEST(QtRaster, ColoursAreBlueGreenRedValues) {
    DrawProbe bc;
    Code39(bc, 4);
    bc.SetColorBar(0x000000FF); // red
    bc.SetColor(0x00FF8000);    // blue 255, green 128
    bc.SetLeft(2);
    bc.SetTop(1);
    QImage image = Filled(6, 8);
    Draw(image, bc, "50");
    ExpectPixels(image, [](int x, int y) {
        // Top 1 and Height 4 cover rows 1 to 5, both ends included.
        if (y < 1 || y > 5) return Background;
        if (x == 2) return qRgb(255, 0, 0);
        if (x == 3) return qRgb(0, 128, 255);
        return Background;
    });
}

TEST(QtRaster, BottomCaptionStartsBelowTheBars) {
    DrawProbe bc;
    Code39(bc, 10);
    bc.SetText("AB");
    bc.SetShowText(bcoCode);
    bc.SetShowTextPosition(stpBottomLeft);
    vcl::TFont font;
    font.Height = -11;
    bc.SetShowTextFont(font);
    QImage image = Filled(60, 40);
    {
        QPainter painter(&image);
        vcl::QtCanvas canvas(painter);
        bc.DrawText(canvas);
    }
    int firstRow = -1, lastRow = -1, textPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != Background) {
                if (firstRow < 0) firstRow = y;
                lastRow = y;
                // The background's own grey value is 87, also below 128, so this count relies on
                // the outer test to leave it out.
                if (qGray(image.pixel(x, y)) < 128) ++textPixels;
            }
    EXPECT_EQ(firstRow, 11) << "the first row below bars of Height 10";
    EXPECT_GT(lastRow, 11);
    EXPECT_GT(textPixels, 0) << "the text itself is drawn";
    EXPECT_EQ(image.pixel(0, 11), qRgb(255, 255, 255)) << "the cell is filled white from its corner";
}

TEST(QtFont, ConversionRoundTrip) {
    vcl::TFont f;
    f.Name = "DejaVu Sans";
    f.Height = -13;
    f.Bold = true;
    f.Italic = true;
    f.Underline = true;
    f.StrikeOut = true;
    f.Pitch = vcl::TFontPitch::fpFixed;
    f.Color = 0x00102030;
    const QFont q = vcl::ToQFont(f);
    EXPECT_EQ(q.pixelSize(), 13);
    // A QFont carries no colour, so the colour has to be handed back in for the two fonts to be
    // equal.
    EXPECT_EQ(vcl::FromQFont(q, f.Color), f);

    vcl::TFont plain;
    plain.Name = "Courier \xC9"; // Latin-1 names survive
    EXPECT_EQ(vcl::FromQFont(vcl::ToQFont(plain)), plain);
}

TEST(QtFont, HeightsFromCellsPointsAndDamagedValues) {
    const struct {
        // Negative heights are pixel sizes, positive ones come out smaller (20 gives 16), and
        // results stay within 1 to 2000. The int minimum is listed because negating it overflows
        // an int.
        int height, pixels;
    } cases[] = {{20, 16},
                 {1, 1},
                 {0, 1},
                 {-1, 1},
                 {-5000, 2000},
                 {std::numeric_limits<int>::min(), 2000},
                 {std::numeric_limits<int>::max(), 2000}};
    for (const auto& c : cases) {
        vcl::TFont f;
        f.Height = c.height;
        EXPECT_EQ(vcl::ToQFont(f).pixelSize(), c.pixels) << c.height;
    }
    QFont points("DejaVu Sans");
    points.setPointSize(9);
    // At 96 pixels per inch, 9 points are 9 * 96 / 72 = 12 pixels, stored as a negative Height.
    EXPECT_EQ(vcl::FromQFont(points).Height, -12);
}

TEST(QtBitmap, NewWhiteBitmap) {
    const QImage image = vcl::NewWhiteBitmap(3, 2);
    // ExpectPixels loops over the image's own size and would pass an empty image, so the size is
    // asserted first.
    ASSERT_EQ(image.size(), QSize(3, 2));
    ExpectPixels(image, [](int, int) { return qRgb(255, 255, 255); });
}
