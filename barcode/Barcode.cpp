// The component: properties, the symbology table, module widths, pattern
// making and measuring.
#include "Barcode.h"

#include "Bcchksum.h"
#include "Encoding.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace barcode {

using vcl::Exception;
using vcl::Format;

// Quiet zones, left and right, in narrow modules: 10 for the 2 of 5 codes,
// Code 39, Code 128, Code 93 and Codabar; 12 for MSI; for POSTNET its 1/8
// inch at 22 bars an inch; EAN-13 11 and 7, EAN-8 7 and 7, UPC-E 9 and 7; UPC-A
// 11 and 9, which meets both EAN-13's left zone and UPC's own 9; an add-on's
// left zone is its gap to the main symbol, 9 (within EAN-13's 7 to 12 and
// UPC's 9 to 12), and its right zone 5.
const std::array<TBCdata, BarcodeTypeCount> BCdata{{
    {"2_5_interleaved", "Interleaved 2 of 5", true, &TKvBarcode::Code_2_5_interleaved, CarriedAsText, {10, 10}},
    {"2_5_industrial", "Industrial 2 of 5", true, &TKvBarcode::Code_2_5_industrial, CarriedAsText, {10, 10}},
    {"2_5_matrix", "Matrix 2 of 5", true, &TKvBarcode::Code_2_5_matrix, CarriedAsText, {10, 10}},
    {"Code39", "Code 39", false, &TKvBarcode::Code_39, CarriedByCode39, {10, 10}},
    {"Code39 Extended", "Code 39 Extended", false, &TKvBarcode::Code_39Extended, CarriedByCode39, {10, 10}},
    {"Code128A", "Code 128 A", false, &TKvBarcode::Code_128, CarriedByCode128, {10, 10}},
    {"Code128B", "Code 128 B", false, &TKvBarcode::Code_128, CarriedByCode128, {10, 10}},
    {"Code128C", "Code 128 C", true, &TKvBarcode::Code_128, CarriedByCode128, {10, 10}},
    {"Code93", "Code 93", false, &TKvBarcode::Code_93, CarriedByCode93, {10, 10}},
    {"Code93 Extended", "Code 93 Extended", false, &TKvBarcode::Code_93Extended, CarriedByCode93, {10, 10}},
    {"MSI", "MSI", true, &TKvBarcode::Code_MSI, CarriedAsText, {12, 12}},
    {"PostNet", "PostNet", true, &TKvBarcode::Code_PostNet, CarriedAsText, {9, 9}},
    {"Codebar", "Codabar", false, &TKvBarcode::Code_Codabar, CarriedByCodabar, {10, 10}},
    {"EAN8", "EAN-8", true, &TKvBarcode::Code_EAN8, CarriedByEan8, {7, 7}},
    {"EAN13", "EAN-13", true, &TKvBarcode::Code_EAN13, CarriedByEan13, {11, 7}},
    {"UPC_A", "UPC-A", true, &TKvBarcode::Code_UPC_A, CarriedByUpcA, {11, 9}},
    {"UPC_E0", "UPC-E0", true, &TKvBarcode::Code_UPC_E0, CarriedByUpcE, {9, 7}},
    {"UPC_E1", "UPC-E1", true, &TKvBarcode::Code_UPC_E1, CarriedByUpcE, {9, 7}},
    {"UPC Supp2", "UPC Supp2", true, &TKvBarcode::Code_Supp2, CarriedBySupp2, {9, 5}},
    {"UPC Supp5", "UPC Supp5", true, &TKvBarcode::Code_Supp5, CarriedBySupp5, {9, 5}},
    {"EAN128A", "EAN-128 A", false, &TKvBarcode::Code_128, CarriedByCode128, {10, 10}},
    {"EAN128B", "EAN-128 B", false, &TKvBarcode::Code_128, CarriedByCode128, {10, 10}},
    {"EAN128C", "EAN-128 C", true, &TKvBarcode::Code_128, CarriedByCode128, {10, 10}},
}};

std::string WidthsToBarPattern(std::string widths) {
    for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = PatternElement(widths[i], i);
    return widths;
}

TKvBarcode::TKvBarcode(vcl::TComponent* owner) : vcl::TComponent(owner), FShowTextFont(std::make_unique<TFont>()) {}

TKvBarcode::~TKvBarcode() = default;

// The setters store the new value before calling this, so a handler that reads the component back
// sees the change.
void TKvBarcode::DoChange() {
    if (FOnChange) FOnChange(this);
}

void TKvBarcode::SetHeight(int value) {
    if (value != FHeight) {
        FHeight = value;
        DoChange();
    }
}

void TKvBarcode::SetText(const std::string& value) {
    if (value != FText) {
        FText = value;
        FCaption.reset();
        DoChange();
    }
}

void TKvBarcode::SetTop(int value) {
    if (value != FTop) {
        FTop = value;
        DoChange();
    }
}

void TKvBarcode::SetLeft(int value) {
    if (value != FLeft) {
        FLeft = value;
        DoChange();
    }
}

// Values outside 1 to 49 are dropped without a notice and the old Modul stays. A value in range
// notifies even when it equals the current one.
void TKvBarcode::SetModul(int value) {
    if (value >= 1 && value < 50) {
        FModul = value;
        DoChange();
    }
}

void TKvBarcode::SetRatio(double value) {
    if (value != FRatio) {
        FRatio = value;
        DoChange();
    }
}

void TKvBarcode::SetTyp(TBarcodeType value) {
    if (value != FTyp) {
        FTyp = value;
        FCaption.reset();
        DoChange();
    }
}

void TKvBarcode::SetCheckSum(bool value) {
    if (value != FCheckSum) {
        FCheckSum = value;
        FCaption.reset();
        DoChange();
    }
}

void TKvBarcode::SetAngle(double value) {
    if (value != FAngle) {
        FAngle = value;
        DoChange();
    }
}

void TKvBarcode::SetShowText(TBarcodeOption value) {
    if (value != FShowText) {
        FShowText = value;
        DoChange();
    }
}

void TKvBarcode::SetBarWidthReduction(int value) {
    if (value >= 0 && value != FBarWidthReduction) {
        FBarWidthReduction = value;
        DoChange();
    }
}

void TKvBarcode::SetShowTextFont(const TFont& value) {
    FShowTextFont->Assign(value);
    DoChange();
}

void TKvBarcode::SetShowTextPosition(TShowTextPosition value) {
    if (value != FShowTextPosition) {
        FShowTextPosition = value;
        DoChange();
    }
}

void TKvBarcode::Assign(const TObject* source) {
    const auto* src = dynamic_cast<const TKvBarcode*>(source);
    if (!src) return;
    FHeight = src->FHeight;
    FText = src->FText;
    FTop = src->FTop;
    FLeft = src->FLeft;
    FModul = src->FModul;
    FRatio = src->FRatio;
    FTyp = src->FTyp;
    FCheckSum = src->FCheckSum;
    FShowText = src->FShowText;
    FAngle = src->FAngle;
    FColor = src->FColor;
    FColorBar = src->FColorBar;
    FCheckSumMethod = src->FCheckSumMethod;
    FCaption = src->FCaption;
    FOnChange = src->FOnChange;
    FBarWidthReduction = src->FBarWidthReduction;
}

// The type is tested before the table is indexed, since an enum value from 23 up would read past
// its end.
std::string TKvBarcode::GetTypText() const { return IsKnownType(FTyp) ? BCdata[FTyp].Name : ""; }

bool TKvBarcode::IsNumberOnly() const { return IsKnownType(FTyp) && BCdata[FTyp].Number; }

TQuietZones TKvBarcode::QuietZones() const { return IsKnownType(FTyp) ? BCdata[FTyp].Quiet : TQuietZones{}; }

namespace {

// A wide module of thousands of pixels is a mistaken ratio. The bound keeps
// the widest pattern of the longest text (some 82,000 elements of at most
// twice this) within int.
constexpr std::int64_t MaxModuleWidth = 4096;

} // namespace

std::optional<TRatioRange> RatioRange(TBarcodeType typ) {
    switch (typ) {
    case bcCode_2_5_interleaved:
    case bcCode_2_5_industrial:
    case bcCode39:
    case bcCode39Extended:
    case bcCodeCodabar:
    case bcCodeEAN8:
    case bcCodeEAN13:
    case bcCodeUPC_A:
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5:
    case bcCodeMSI: return TRatioRange{2.0, 3.0};
    case bcCode_2_5_matrix: return TRatioRange{2.25, 3.0};
    // Its spaces are the wide elements: narrower than a bar they merge.
    case bcCodePostNet: return TRatioRange{1.0, 3.0};
    // Widths of 1 to 4 modules each: any other ratio makes other characters.
    case bcCode128A:
    case bcCode128B:
    case bcCode128C:
    case bcCode93:
    case bcCode93Extended:
    case bcCodeEAN128A:
    case bcCodeEAN128B:
    case bcCodeEAN128C: return TRatioRange{2.0, 2.0};
    }
    return std::nullopt;
}

void TKvBarcode::MakeModules() {
    double ratio = FRatio;
    const std::optional<TRatioRange> range = RatioRange(FTyp);
    if (range && range->Fixed()) {
        // Left as set: the symbology has no use for it.
        ratio = range->Low;
    } else if (range) {
        // Written "not at least" so that NaN is brought in too.
        if (!(FRatio >= range->Low)) SetRatio(range->Low);
        if (FRatio > range->High) SetRatio(range->High);
        ratio = FRatio;
    }
    auto w1 = static_cast<int>(std::clamp(vcl::RoundHalfEven(FModul * ratio), -MaxModuleWidth, MaxModuleWidth));
    // Rounded to whole pixels (a printer's dots), the wide element may fall
    // under the least ratio readers take (Matrix 2 of 5: 2 x 2.25 rounds to
    // 4): it is then the next pixel up, while that keeps within the range.
    if (range && !range->Fixed() && FModul > 0 && w1 < FModul * range->Low) {
        const double least = std::ceil(FModul * range->Low);
        if (least <= FModul * range->High && least <= MaxModuleWidth) w1 = static_cast<int>(least);
    }
    FModuleWidths = {FModul, w1, 3 * w1 / 2, 2 * w1};
}

void TKvBarcode::RaiseInternalError() const { throw Exception(Format("%s: internal Error", ClassName())); }

std::string TKvBarcode::MakeData() {
    MakeModules();
    if (!IsKnownType(FTyp)) throw Exception(Format("%s: wrong BarcodeType", ClassName()));
    if (FText.size() > MaxTextLength)
        throw Exception(
            Format("%s: a text of %zu characters is too long (at most %d)", ClassName(), FText.size(), MaxTextLength));
    if (BCdata[FTyp].Number) {
        FText = TrimmedNumeric(FText);
        if (!std::all_of(FText.begin(), FText.end(), [](char c) { return c >= '0' && c <= '9'; }))
            throw Exception("Barcode must be numeric");
    }
    FCaption.reset();
    const std::string given = FText;
    std::string pattern = (this->*BCdata[FTyp].Encoder)();
    // The caption says what the bars say; where they do not carry the text
    // it stays the text, for the refusal to name.
    TCarried carried;
    bool known = true;
    try {
        BCdata[FTyp].Carrier(*this, given, carried);
    } catch (const Exception&) {
        known = false;
    }
    if (known && carried.Lost.empty() && carried.Reason.empty() && !carried.Data.empty())
        FCaption.emplace(std::move(carried.Data));
    return pattern;
}

std::string TrimmedNumeric(const std::string& text) {
    // Without the cast, bytes from 128 up would be negative where char is signed and would be
    // trimmed as blanks.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    // For a text of blanks alone both ends meet and the result is empty.
    return text.substr(b, e - b);
}

// With module widths 2, 4, 6, 8 the pattern "5152" measures 2 + 4 + 2 + 6 = 14. A character
// outside the alphabet raises.
int TKvBarcode::PatternWidth(std::string_view pattern) const {
    int sum = 0;
    for (char c : pattern) {
        int width = 0;
        TBarLineType kind{};
        OneBarProps(c, width, kind);
        sum += width;
    }
    return sum;
}

// Runs the whole encoding, so it can raise and can change Text and Ratio just as MakeData does.
int TKvBarcode::GetWidth() { return PatternWidth(MakeData()); }

// Scales Modul by the wanted width over the present one and drops the fraction: at Modul 2 and a
// width of 190, asking for 300 gives 600 / 190 = 3. A quotient of 0, or of 50 and more, is refused
// by SetModul, so the width then stays as it was.
void TKvBarcode::SetWidth(int value) {
    const int w = GetWidth();
    if (w > 0) SetModul(vcl::WrapMul32(FModul, value) / w);
}

// FullAscii runs before the exchange stores its result, so if it raises, FText still holds the
// given text. From then on the destructor puts the text back, after the encoder's pattern has been
// formed or while an exception passes through. Neither write notifies.
std::string TKvBarcode::EncodeFullAscii(bool code93, TEncoder encoder) {
    struct Restore {
        std::string& field;
        std::string given;
        ~Restore() { field = std::move(given); }
    } restore{FText, std::exchange(FText, FullAscii(FText, code93))};
    return (this->*encoder)();
}

// FCheckSum is not consulted here, so calling this is already the decision to add a digit. "123"
// becomes "1236": 3*3 + 2*1 + 1*3 = 14, and 6 brings it to 20. With csmNone the data comes back
// unchanged; otherwise a non-digit raises.
std::string TKvBarcode::DoCheckSumming(const std::string& data) const {
    return FCheckSumMethod == csmModulo10 ? CheckSumModulo10(data) : data;
}

} // namespace barcode
