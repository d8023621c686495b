// The README's pictures, made again from the program as it is now and
// compared with those in docs/images: a window or a sheet that changed
// fails here until `--target update_docs_images` makes them anew.
#include "tests/app/cli/CliFixture.h"

#include <QImage>

namespace {

// Pixels that differ visibly, over all; fonts smoothed another way move a
// few edge pixels, a changed window or sheet moves many.
double DifferingShare(const QImage& a, const QImage& b) {
    long long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::max(
                    {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 32)
                ++differing;
        }
    return double(differing) / (double(a.width()) * a.height());
}

TEST(ReadmePictures, MatchTheProgramAsItIsNow) {
    QTemporaryDir made;
    ASSERT_TRUE(made.isValid());
    const clitest::Outcome o =
        clitest::RunProgram(QStringLiteral("sh"),
                            {QStringLiteral(SOURCE_ROOT "/app/install/pictures.sh"), QStringLiteral(VANTREL_BINARY),
                             QStringLiteral(WINDOW_PICTURE), made.path()},
                            made.path(), QProcessEnvironment::systemEnvironment(), 120000);
    ASSERT_EQ(o.exitCode, 0) << o.out << o.err;
    for (const char* name : {"window.png", "sheet.png"}) {
        SCOPED_TRACE(name);
        const QImage now(made.filePath(QLatin1String(name)));
        const QImage committed(QStringLiteral(SOURCE_ROOT "/docs/images/") + QLatin1String(name));
        ASSERT_FALSE(now.isNull());
        ASSERT_FALSE(committed.isNull()) << "docs/images lacks it";
        ASSERT_EQ(now.size(), committed.size());
        EXPECT_LE(DifferingShare(now, committed), 0.001)
            << "the picture no longer shows the program: cmake --build --preset default --target update_docs_images";
    }
    // A sheet, not a blank page: its labels read back.
    EXPECT_GE(clitest::DecodedTexts(QImage(made.filePath(QStringLiteral("sheet.png")))).size(), 1u);
}

} // namespace
