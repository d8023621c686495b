// The barcode component's properties, notifications, copying and symbology table.
#include "barcode/Barcode.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace barcode;

namespace {

// Counts OnChange calls and remembers their senders.
struct ChangeLog {
    std::vector<vcl::TObject*> senders;
    void Attach(TKvBarcode& bc) {
        bc.SetOnChange([this](vcl::TObject* sender) { senders.push_back(sender); });
    }
    int Count() const { return static_cast<int>(senders.size()); }
};

} // namespace

TEST(Component, Defaults) {
    const TKvBarcode bc;
    EXPECT_EQ(bc.Typ(), bcCodeEAN13);
    EXPECT_EQ(bc.Modul(), 1);
    EXPECT_EQ(bc.Ratio(), 2.0);
    EXPECT_FALSE(bc.Checksum());
    EXPECT_EQ(bc.CheckSumMethod(), csmModulo10);
    EXPECT_EQ(bc.ShowText(), bcoNone);
    EXPECT_EQ(bc.ShowTextPosition(), stpTopLeft);
    EXPECT_EQ(bc.Color(), 0x00FFFFFFu);
    EXPECT_EQ(bc.ColorBar(), 0u);
    EXPECT_EQ(bc.Height(), 0);
    EXPECT_EQ(bc.Top(), 0);
    EXPECT_EQ(bc.Left(), 0);
    EXPECT_EQ(bc.Angle(), 0.0);
    EXPECT_EQ(bc.Text(), "");
    EXPECT_EQ(bc.ModuleWidths(), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(bc.ShowTextFont(), vcl::TFont());
    EXPECT_FALSE(bc.OnChange());
}

TEST(Component, ComparingWritesNotifyOnlyOnChange) {
    // Each write: a value that differs from the default, applied twice.
    const std::vector<std::pair<const char*, std::function<void(TKvBarcode&)>>> writes = {
        {"Height", [](TKvBarcode& b) { b.SetHeight(50); }},
        {"Text", [](TKvBarcode& b) { b.SetText("A1"); }},
        {"Top", [](TKvBarcode& b) { b.SetTop(-3); }},
        {"Left", [](TKvBarcode& b) { b.SetLeft(7); }},
        {"Ratio", [](TKvBarcode& b) { b.SetRatio(2.5); }},
        {"Typ", [](TKvBarcode& b) { b.SetTyp(bcCode39); }},
        {"Checksum", [](TKvBarcode& b) { b.SetCheckSum(true); }},
        {"Angle", [](TKvBarcode& b) { b.SetAngle(90); }},
        {"ShowText", [](TKvBarcode& b) { b.SetShowText(bcoBoth); }},
        {"ShowTextPosition", [](TKvBarcode& b) { b.SetShowTextPosition(stpBottomCenter); }},
    };
    for (const auto& [name, write] : writes) {
        TKvBarcode bc;
        ChangeLog log;
        log.Attach(bc);
        write(bc);
        EXPECT_EQ(log.Count(), 1) << name;
        write(bc);
        EXPECT_EQ(log.Count(), 1) << name << ": the same value again must not notify";
        ASSERT_FALSE(log.senders.empty());
        EXPECT_EQ(log.senders[0], &bc) << name;
    }
}

TEST(Component, TextComparesByteByByte) {
    TKvBarcode bc;
    ChangeLog log;
    log.Attach(bc);
    bc.SetText("abc");
    bc.SetText("ABC");
    bc.SetText(std::string("ABC\0", 4));
    bc.SetText(std::string("ABC\0", 4));
    EXPECT_EQ(log.Count(), 3);
    EXPECT_EQ(bc.Text().size(), 4u);
}

TEST(Component, PlainStoresNeverNotify) {
    TKvBarcode bc;
    ChangeLog log;
    log.Attach(bc);
    bc.SetColor(0x00123456);
    bc.SetColorBar(0x00654321);
    bc.SetCheckSumMethod(csmNone);
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(bc.Color(), 0x00123456u);
    EXPECT_EQ(bc.ColorBar(), 0x00654321u);
    EXPECT_EQ(bc.CheckSumMethod(), csmNone);
}

TEST(Component, SetModulStoresOneToFortyNineAndAlwaysNotifies) {
    const struct {
        int start, value, stored, notifications;
    } cases[] = {
        {1, 0, 1, 0},    {1, 50, 1, 0},  {7, -1, 7, 0},
        {7, 1000, 7, 0}, {1, 49, 49, 1}, {1, 1, 1, 1}, // the same value is stored and notified again
        {5, 2, 2, 1},
    };
    for (const auto& c : cases) {
        TKvBarcode bc;
        bc.SetModul(c.start);
        ChangeLog log;
        log.Attach(bc);
        bc.SetModul(c.value);
        EXPECT_EQ(bc.Modul(), c.stored) << c.value;
        EXPECT_EQ(log.Count(), c.notifications) << c.value;
    }
}

TEST(Component, ShowTextFontIsCopiedIntoTheOwnFont) {
    TKvBarcode bc;
    ChangeLog log;
    log.Attach(bc);
    const vcl::TFont* own = &bc.ShowTextFont();

    bc.SetShowTextFont(bc.ShowTextFont()); // equal font: still a notification
    EXPECT_EQ(log.Count(), 1);

    vcl::TFont given;
    given.Name = "Courier New";
    given.Height = -20;
    given.Italic = true;
    given.Color = 0x000000FF;
    bc.SetShowTextFont(given);
    EXPECT_EQ(log.Count(), 2);
    EXPECT_EQ(&bc.ShowTextFont(), own);
    EXPECT_EQ(bc.ShowTextFont(), given);

    given.Height = -8;
    given.Name = "Other";
    EXPECT_EQ(bc.ShowTextFont().Height, -20);
    EXPECT_EQ(bc.ShowTextFont().Name, "Courier New");
}

TEST(Component, AssignCopiesSettingsButNotCaptionFontPositionOrWidths) {
    TKvBarcode src;
    src.SetHeight(40);
    src.SetText("KORVA-0010");
    src.SetTop(3);
    src.SetLeft(4);
    src.SetModul(3);
    src.SetRatio(2.5);
    src.SetTyp(bcCode39);
    src.SetCheckSum(true);
    src.SetShowText(bcoBoth);
    src.SetAngle(90);
    src.SetColor(0x00111111);
    src.SetColorBar(0x00222222);
    src.SetCheckSumMethod(csmNone);
    vcl::TFont big;
    big.Height = -30;
    src.SetShowTextFont(big);
    src.SetShowTextPosition(stpBottomRight);
    src.MakeData(); // module widths 3, 8, 12, 16
    ChangeLog srcLog;
    srcLog.Attach(src);

    TKvBarcode dst;
    ChangeLog dstLog;
    dstLog.Attach(dst);
    dst.Assign(&src);

    EXPECT_EQ(dstLog.Count(), 0);
    EXPECT_EQ(srcLog.Count(), 0);
    EXPECT_EQ(dst.Height(), 40);
    EXPECT_EQ(dst.Text(), "KORVA-0010");
    EXPECT_EQ(dst.Top(), 3);
    EXPECT_EQ(dst.Left(), 4);
    EXPECT_EQ(dst.Modul(), 3);
    EXPECT_EQ(dst.Ratio(), 2.5);
    EXPECT_EQ(dst.Typ(), bcCode39);
    EXPECT_TRUE(dst.Checksum());
    EXPECT_EQ(dst.ShowText(), bcoBoth);
    EXPECT_EQ(dst.Angle(), 90.0);
    EXPECT_EQ(dst.Color(), 0x00111111u);
    EXPECT_EQ(dst.ColorBar(), 0x00222222u);
    EXPECT_EQ(dst.CheckSumMethod(), csmNone);
    EXPECT_EQ(dst.ShowTextFont(), vcl::TFont());
    EXPECT_EQ(dst.ShowTextPosition(), stpTopLeft);
    EXPECT_EQ(dst.ModuleWidths(), (std::array<int, 4>{0, 0, 0, 0}));

    // The callback came along, with the object it is bound to.
    dst.SetHeight(41);
    EXPECT_EQ(dstLog.Count(), 0);
    ASSERT_EQ(srcLog.Count(), 1);
    EXPECT_EQ(srcLog.senders[0], &dst);
}

TEST(Component, AssignFromAnythingElseChangesNothing) {
    TKvBarcode bc;
    bc.SetText("X");
    ChangeLog log;
    log.Attach(bc);
    vcl::TComponent other(nullptr);
    EXPECT_NO_THROW(bc.Assign(&other));
    EXPECT_NO_THROW(bc.Assign(nullptr));
    EXPECT_EQ(bc.Text(), "X");
    EXPECT_EQ(bc.Typ(), bcCodeEAN13);
    EXPECT_EQ(log.Count(), 0);
    ASSERT_TRUE(bc.OnChange());
}

TEST(Component, OwnerFreesTheBarcode) {
    // The sanitizer build reports a leak or a double free here if ownership is wrong.
    vcl::TComponent form(nullptr);
    auto* bc = new TKvBarcode(&form);
    bc->SetShowTextFont(vcl::TFont());
    EXPECT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(bc->Owner(), &form);
}

TEST(SymbologyTable, NamesAndNumericFlags) {
    const struct {
        TBarcodeType typ;
        const char* name;
        bool numeric;
    } table[] = {
        {bcCode_2_5_interleaved, "2_5_interleaved", true},
        {bcCode_2_5_industrial, "2_5_industrial", true},
        {bcCode_2_5_matrix, "2_5_matrix", true},
        {bcCode39, "Code39", false},
        {bcCode39Extended, "Code39 Extended", false},
        {bcCode128A, "Code128A", false},
        {bcCode128B, "Code128B", false},
        {bcCode128C, "Code128C", true},
        {bcCode93, "Code93", false},
        {bcCode93Extended, "Code93 Extended", false},
        {bcCodeMSI, "MSI", true},
        {bcCodePostNet, "PostNet", true},
        {bcCodeCodabar, "Codebar", false},
        {bcCodeEAN8, "EAN8", true},
        {bcCodeEAN13, "EAN13", true},
        {bcCodeUPC_A, "UPC_A", true},
        {bcCodeUPC_E0, "UPC_E0", true},
        {bcCodeUPC_E1, "UPC_E1", true},
        {bcCodeUPC_Supp2, "UPC Supp2", true},
        {bcCodeUPC_Supp5, "UPC Supp5", true},
        {bcCodeEAN128A, "EAN128A", false},
        {bcCodeEAN128B, "EAN128B", false},
        {bcCodeEAN128C, "EAN128C", true},
    };
    static_assert(std::size(table) == BarcodeTypeCount);
    for (int i = 0; i < BarcodeTypeCount; ++i) {
        ASSERT_EQ(table[i].typ, i) << "enumeration order";
        TKvBarcode bc;
        bc.SetTyp(table[i].typ);
        EXPECT_EQ(bc.GetTypText(), table[i].name);
        EXPECT_EQ(bc.IsNumberOnly(), table[i].numeric) << table[i].name;
    }
}

TEST(SymbologyTable, TypesOutsideTheTableHaveNoNameAndAreNotNumeric) {
    for (int v : {23, 24, 100, 255}) {
        TKvBarcode bc;
        bc.SetTyp(static_cast<TBarcodeType>(v));
        EXPECT_EQ(bc.Typ(), v) << "any value is stored";
        EXPECT_EQ(bc.GetTypText(), "");
        EXPECT_FALSE(bc.IsNumberOnly());
    }
}
