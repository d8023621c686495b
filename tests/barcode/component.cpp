// The barcode component's properties, notifications, copying and symbology table.
#include "barcode/Barcode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace barcode;

namespace {

// Counts OnChange calls and remembers their senders.
struct ChangeLog {
    // These pointers serve for counting and comparing identity; the log owns none of them.
    std::vector<vcl::TObject*> senders;
    void Attach(TKvBarcode& bc) {
        // The callback captures this log's address, so the log must stay where it is for as long
        // as the barcode can still notify.
        bc.SetOnChange([this](vcl::TObject* sender) { senders.push_back(sender); });
    }
    int Count() const { return static_cast<int>(senders.size()); }
};

} // namespace

TEST(Component, Defaults) {
    // Being const, the object also requires that each getter below can be called on a const
    // barcode.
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
    // The callback converts to bool, and false means that none is set.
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
        {"BarWidthReduction", [](TKvBarcode& b) { b.SetBarWidthReduction(2); }},
    };
    // Each entry gets a fresh barcode, so the first write starts from the default value. An entry
    // whose value equals the default would count 0 on its first write and fail.
    for (const auto& [name, write] : writes) {
        TKvBarcode bc;
        ChangeLog log;
        log.Attach(bc);
        write(bc);
        EXPECT_EQ(log.Count(), 1) << name;
        write(bc);
        EXPECT_EQ(log.Count(), 1) << name << ": the same value again must not notify";
        // Stops here when nothing was recorded, because the next line reads element 0.
        ASSERT_FALSE(log.senders.empty());
        EXPECT_EQ(log.senders[0], &bc) << name;
    }
}

TEST(Component, TextComparesByteByByte) {
    TKvBarcode bc;
    ChangeLog log;
    log.Attach(bc);
    bc.SetText("abc");
    // Three of the four writes count: "abc" is new, "ABC" differs in case only, and "ABC" with a
    // trailing NUL differs in length. The last write repeats the one before it and adds nothing.
    bc.SetText("ABC");
    // The explicit length keeps the NUL as a fourth character; without it the string would end
    // after "ABC".
    bc.SetText(std::string("ABC\0", 4));
    bc.SetText(std::string("ABC\0", 4));
    EXPECT_EQ(log.Count(), 3);
    EXPECT_EQ(bc.Text().size(), 4u);
}

TEST(Component, PlainStoresNeverNotify) {
    TKvBarcode bc;
    ChangeLog log;
    log.Attach(bc);
    // All three values differ from the ones checked in Defaults, so the silence below can't come
    // from writing a value that was already there.
    bc.SetColor(0x00123456);
    bc.SetColorBar(0x00654321);
    bc.SetCheckSumMethod(csmNone);
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(bc.Color(), 0x00123456u);
    EXPECT_EQ(bc.ColorBar(), 0x00654321u);
    EXPECT_EQ(bc.CheckSumMethod(), csmNone);
}

TEST(Component, BarWidthReductionRefusesNegativeValues) {
    TKvBarcode bc;
    EXPECT_EQ(bc.BarWidthReduction(), 0);
    // Written before the log is attached, so its own notification isn't counted.
    bc.SetBarWidthReduction(3);
    ChangeLog log;
    log.Attach(bc);
    // A negative value is ignored, not clamped: 3 stays rather than becoming 0, and no
    // notification goes out.
    bc.SetBarWidthReduction(-1);
    EXPECT_EQ(bc.BarWidthReduction(), 3);
    EXPECT_EQ(log.Count(), 0);
    TKvBarcode copy;
    copy.Assign(&bc);
    EXPECT_EQ(copy.BarWidthReduction(), 3);
}

TEST(Component, SetModulStoresOneToFortyNineAndAlwaysNotifies) {
    // The values 0 and 50 sit just outside the accepted range 1..49. A refused value leaves the
    // old one in place, so 7 followed by 1000 still reads 7.
    const struct {
        int start, value, stored, notifications;
    } cases[] = {
        {1, 0, 1, 0},    {1, 50, 1, 0},  {7, -1, 7, 0},
        {7, 1000, 7, 0}, {1, 49, 49, 1}, {1, 1, 1, 1}, // the same value is stored and notified again
        {5, 2, 2, 1},
    };
    for (const auto& c : cases) {
        TKvBarcode bc;
        // The starting value goes in before Attach, since this write notifies too and would add
        // one to each count.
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
    // The address is kept to show later that a new font is copied into the same object instead of
    // replacing it.
    const vcl::TFont* own = &bc.ShowTextFont();

    // Source and target are the same object here, so the copy must also cope with being given its
    // own font.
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

    // Changing the caller's font after the call must not reach the barcode, which still holds -20
    // and "Courier New" below.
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
    // Gives src non-zero module widths, so the zeros checked on dst show that Assign leaves them
    // out and not merely that src had none.
    src.MakeData(); // module widths 3, 8, 12, 16
    // Attached after all the setters, so the count starts at zero and covers only what Assign and
    // the later write cause.
    ChangeLog srcLog;
    srcLog.Attach(src);

    TKvBarcode dst;
    ChangeLog dstLog;
    // dst has its own callback before Assign, so the last checks can show that it was replaced
    // rather than kept beside the copied one.
    dstLog.Attach(dst);
    dst.Assign(&src);

    // Both logs have to be empty, because either callback could be the one in place while the
    // values are being copied.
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
    // The font, the caption position and the module widths keep their defaults, although src has a
    // height of -30, stpBottomRight and widths that aren't zero.
    EXPECT_EQ(dst.ShowTextFont(), vcl::TFont());
    EXPECT_EQ(dst.ShowTextPosition(), stpTopLeft);
    EXPECT_EQ(dst.ModuleWidths(), (std::array<int, 4>{0, 0, 0, 0}));

    // The callback came along, with the object it is bound to.
    dst.SetHeight(41);
    // 41 differs from the copied 40, so the write notifies once, through src's callback but with
    // dst as the sender.
    EXPECT_EQ(dstLog.Count(), 0);
    ASSERT_EQ(srcLog.Count(), 1);
    EXPECT_EQ(srcLog.senders[0], &dst);
}

TEST(Component, AssignFromAnythingElseChangesNothing) {
    TKvBarcode bc;
    bc.SetText("X");
    ChangeLog log;
    log.Attach(bc);
    // A plain component without an owner stands for a source that isn't a barcode.
    vcl::TComponent other(nullptr);
    EXPECT_NO_THROW(bc.Assign(&other));
    EXPECT_NO_THROW(bc.Assign(nullptr));
    EXPECT_EQ(bc.Text(), "X");
    EXPECT_EQ(bc.Typ(), bcCodeEAN13);
    EXPECT_EQ(log.Count(), 0);
    // The callback must survive as well: a refused Assign doesn't clear it.
    ASSERT_TRUE(bc.OnChange());
}

TEST(Component, OwnerFreesTheBarcode) {
    // The sanitizer build reports a leak or a double free here if ownership is wrong.
    vcl::TComponent form(nullptr);
    // There is no delete for this object: form owns it and frees it when form goes out of scope.
    auto* bc = new TKvBarcode(&form);
    bc->SetShowTextFont(vcl::TFont());
    EXPECT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(bc->Owner(), &form);
}

// Quiet zones in narrow modules as the standards ask for them; an add-on's
// left zone is its gap to the main symbol.
TEST(SymbologyTable, NamesNumericFlagsAndQuietZones) {
    const struct {
        TBarcodeType typ;
        const char* name;
        bool numeric;
        TQuietZones quiet;
    } table[] = {
        {bcCode_2_5_interleaved, "2_5_interleaved", true, {10, 10}},
        {bcCode_2_5_industrial, "2_5_industrial", true, {10, 10}},
        {bcCode_2_5_matrix, "2_5_matrix", true, {10, 10}},
        {bcCode39, "Code39", false, {10, 10}},
        {bcCode39Extended, "Code39 Extended", false, {10, 10}},
        {bcCode128A, "Code128A", false, {10, 10}},
        {bcCode128B, "Code128B", false, {10, 10}},
        {bcCode128C, "Code128C", true, {10, 10}},
        {bcCode93, "Code93", false, {10, 10}},
        {bcCode93Extended, "Code93 Extended", false, {10, 10}},
        {bcCodeMSI, "MSI", true, {12, 12}},
        {bcCodePostNet, "PostNet", true, {9, 9}},
        {bcCodeCodabar, "Codebar", false, {10, 10}},
        {bcCodeEAN8, "EAN8", true, {7, 7}},
        {bcCodeEAN13, "EAN13", true, {11, 7}},
        {bcCodeUPC_A, "UPC_A", true, {11, 9}},
        {bcCodeUPC_E0, "UPC_E0", true, {9, 7}},
        {bcCodeUPC_E1, "UPC_E1", true, {9, 7}},
        {bcCodeUPC_Supp2, "UPC Supp2", true, {9, 5}},
        {bcCodeUPC_Supp5, "UPC Supp5", true, {9, 5}},
        {bcCodeEAN128A, "EAN128A", false, {10, 10}},
        {bcCodeEAN128B, "EAN128B", false, {10, 10}},
        {bcCodeEAN128C, "EAN128C", true, {10, 10}},
    };
    // A type added without a row here fails to compile, and the loop below can't run past the
    // array.
    static_assert(std::size(table) == BarcodeTypeCount);
    for (int i = 0; i < BarcodeTypeCount; ++i) {
        // The row index must equal the enumerator. The test stops at the first mismatch, since
        // each later comparison would then be made against a shifted row.
        ASSERT_EQ(table[i].typ, i) << "enumeration order";
        TKvBarcode bc;
        bc.SetTyp(table[i].typ);
        EXPECT_EQ(bc.GetTypText(), table[i].name);
        EXPECT_EQ(bc.IsNumberOnly(), table[i].numeric) << table[i].name;
        EXPECT_EQ(bc.QuietZones(), table[i].quiet) << table[i].name;
    }
}

TEST(SymbologyTable, TypesOutsideTheTableHaveNoNameAndAreNotNumeric) {
    // The table's last row has index 22, so 23 is the first value past its end.
    for (int v : {23, 24, 100, 255}) {
        TKvBarcode bc;
        bc.SetTyp(static_cast<TBarcodeType>(v));
        EXPECT_EQ(bc.Typ(), v) << "any value is stored";
        EXPECT_EQ(bc.GetTypText(), "");
        EXPECT_FALSE(bc.IsNumberOnly());
        EXPECT_EQ(bc.QuietZones(), TQuietZones{});
    }
}

TEST(SymbologyNames, OneSpellingSetForEveryName) {
    // Case, spaces, hyphens and underscores make no difference: "Code 128 B", "code128b" and
    // "CODE_128-b" all give bcCode128B. "UPC-E" without a digit means bcCodeUPC_E0.
    const struct {
        const char* name;
        TBarcodeType typ;
    } spellings[] = {
        {"Code 128 B", bcCode128B},
        {"code128b", bcCode128B},
        {"CODE_128-b", bcCode128B},
        {"EAN-13", bcCodeEAN13},
        {"ean13", bcCodeEAN13},
        {"UPC-A", bcCodeUPC_A},
        {"upc_a", bcCodeUPC_A},
        {"Code 39 Extended", bcCode39Extended},
        {"Code39 Extended", bcCode39Extended},
        {"code 39 full ascii", bcCode39Extended},
        {"Codabar", bcCodeCodabar},
        {"Codebar", bcCodeCodabar},
        {"2 of 5 interleaved", bcCode_2_5_interleaved},
        {"Interleaved 2 of 5", bcCode_2_5_interleaved},
        {"ITF", bcCode_2_5_interleaved},
        {"2_5_interleaved", bcCode_2_5_interleaved},
        {"2_5_MATRIX", bcCode_2_5_matrix},
        {"UPC-E", bcCodeUPC_E0},
        {"upc e1", bcCodeUPC_E1},
        {"EAN-5", bcCodeUPC_Supp5},
        {"UPC Supp2", bcCodeUPC_Supp2},
        {"EAN-128 C", bcCodeEAN128C},
        {"MSI Plessey", bcCodeMSI},
        {"POSTNET", bcCodePostNet},
    };
    for (const auto& s : spellings) EXPECT_EQ(BarcodeTypeOfName(s.name), s.typ) << s.name;
    // Part of a name ("EAN") or a name with something added ("Code 39 X", "ITF-14") must not
    // match, nor must "22", though it is the number of the last type.
    for (const char* unknown : {"", "QR Code", "EAN", "Code 39 X", "ITF-14", "GS1-128", "22"})
        EXPECT_EQ(BarcodeTypeOfName(unknown), std::nullopt) << unknown;
}

// The list for help texts: every type with its title first and its table
// name accepted, and no key that stands for two types.
TEST(SymbologyNames, ListCoversEveryTypeOnceAKey) {
    const auto names = SymbologyNames();
    std::vector<std::string> keys;
    // Starting at -1 makes 0 the type expected of the first entry.
    int lastTyp = -1;
    for (const TSymbologyName& n : names) {
        // Duplicates are looked for among the keys, not the names, because two different spellings
        // can reduce to one key and the lookup would then be ambiguous.
        const std::string key = SymbologyNameKey(n.Name);
        EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 0) << n.Name;
        keys.push_back(key);
        // A change of type marks the first entry of a new group. As each change must go up by
        // exactly one, the names of a type have to stand together and no type can come back later.
        if (n.Typ != lastTyp) {
            EXPECT_EQ(n.Typ, lastTyp + 1) << "types in table order";
            EXPECT_STREQ(n.Name, BCdata[n.Typ].Title);
            lastTyp = n.Typ;
        }
    }
    // Together with the steps of one, ending at the last type proves that none was left out.
    EXPECT_EQ(lastTyp, BarcodeTypeCount - 1);
    // The table's own name must also lead back to its type, so the text a barcode reports can be
    // read in again.
    for (int t = 0; t < BarcodeTypeCount; ++t)
        EXPECT_EQ(BarcodeTypeOfName(BCdata[t].Name), static_cast<TBarcodeType>(t)) << BCdata[t].Name;
}
