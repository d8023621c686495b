// The papers of CUPS's sample drivers as their PPDs declare them, and the
// match of a sheet's paper against them.
#include "app/sheet/QueueMedia.h"
#include "tests/support/DriverRaster.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace app;

namespace {

std::vector<TQueueMedia> PapersOf(const char* driver) {
    QFile f(testsupport::SamplePpd(driver));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << driver;
    const QByteArray text = f.readAll();
    return PpdMedia(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

TEST(QueueMedia, APaperIsTheDriversOwnSizeInPointsWithItsPrintableArea) {
    const struct {
        const char* driver;
        double widthMm, heightMm;
        const char* name;
        double widthPt, heightPt, left, bottom, right, top;
    } cases[] = {
        {"laserjet", 210, 297, "A4", 595, 842, 18, 36, 577, 806},
        {"laserjet", 215.9, 279.4, "Letter", 612, 792, 18, 36, 594, 756},
        {"zebra", 210, 297, "A4", 595, 842, 0, 0, 595, 842},
        {"zebra", 101.6, 127, "w288h360", 288, 360, 0, 0, 288, 360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " " + c.name);
        const std::optional<TQueueMedia> m = MatchMedia(PapersOf(c.driver), c.widthMm, c.heightMm);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->name, c.name);
        EXPECT_DOUBLE_EQ(m->widthPt, c.widthPt);
        EXPECT_DOUBLE_EQ(m->heightPt, c.heightPt);
        EXPECT_DOUBLE_EQ(m->left, c.left);
        EXPECT_DOUBLE_EQ(m->bottom, c.bottom);
        EXPECT_DOUBLE_EQ(m->right, c.right);
        EXPECT_DOUBLE_EQ(m->top, c.top);
    }
    // A size the driver does not offer, and a malformed entry, are no paper.
    EXPECT_FALSE(MatchMedia(PapersOf("laserjet"), 100, 100).has_value());
    EXPECT_TRUE(PpdMedia("*PaperDimension X/X: \"0 842\"\n*PaperDimension Y: \"12\"\n").empty());
}

} // namespace
