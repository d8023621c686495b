// The component: properties, the symbology table, module widths, pattern
// making and measuring.
#include "Barcode.h"

#include "Bcchksum.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <utility>

namespace barcode {

using vcl::Exception;
using vcl::Format;

const std::array<TBCdata, BarcodeTypeCount> BCdata{{
    {"2_5_interleaved", true, &TKvBarcode::Code_2_5_interleaved},
    {"2_5_industrial", true, &TKvBarcode::Code_2_5_industrial},
    {"2_5_matrix", true, &TKvBarcode::Code_2_5_matrix},
    {"Code39", false, &TKvBarcode::Code_39},
    {"Code39 Extended", false, &TKvBarcode::Code_39Extended},
    {"Code128A", false, &TKvBarcode::Code_128},
    {"Code128B", false, &TKvBarcode::Code_128},
    {"Code128C", true, &TKvBarcode::Code_128},
    {"Code93", false, &TKvBarcode::Code_93},
    {"Code93 Extended", false, &TKvBarcode::Code_93Extended},
    {"MSI", true, &TKvBarcode::Code_MSI},
    {"PostNet", true, &TKvBarcode::Code_PostNet},
    {"Codebar", false, &TKvBarcode::Code_Codabar},
    {"EAN8", true, &TKvBarcode::Code_EAN8},
    {"EAN13", true, &TKvBarcode::Code_EAN13},
    {"UPC_A", true, &TKvBarcode::Code_UPC_A},
    {"UPC_E0", true, &TKvBarcode::Code_UPC_E0},
    {"UPC_E1", true, &TKvBarcode::Code_UPC_E1},
    {"UPC Supp2", true, &TKvBarcode::Code_Supp2},
    {"UPC Supp5", true, &TKvBarcode::Code_Supp5},
    {"EAN128A", false, &TKvBarcode::Code_128},
    {"EAN128B", false, &TKvBarcode::Code_128},
    {"EAN128C", true, &TKvBarcode::Code_128},
}};

std::string WidthsToBarPattern(std::string widths) {
    for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = WidthToBarChar(widths[i], i);
    return widths;
}

TKvBarcode::TKvBarcode(vcl::TComponent* owner) : vcl::TComponent(owner), FShowTextFont(std::make_unique<TFont>()) {}

TKvBarcode::~TKvBarcode() = default;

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
        DoChange();
    }
}

void TKvBarcode::SetCheckSum(bool value) {
    if (value != FCheckSum) {
        FCheckSum = value;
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
    FOnChange = src->FOnChange;
}

std::string TKvBarcode::GetTypText() const { return IsKnownType(FTyp) ? BCdata[FTyp].Name : ""; }

bool TKvBarcode::IsNumberOnly() const { return IsKnownType(FTyp) && BCdata[FTyp].Number; }

namespace {

// Lower end of the ratio range, or 0 for symbologies whose ratio is free.
double RatioLowerEnd(TBarcodeType typ) {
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
    case bcCodeUPC_Supp5: return 2.0;
    case bcCode_2_5_matrix: return 2.25;
    default: return 0.0;
    }
}

// Keeps absurd ratios from overflowing the sums that measure a symbol.
constexpr std::int64_t MaxModuleWidth = 1 << 20;

// The largest pattern buffer GetWidth keeps between calls.
constexpr std::size_t KeptPatternCapacity = std::size_t{1} << 16;

} // namespace

void TKvBarcode::MakeModules() {
    if (const double low = RatioLowerEnd(FTyp); low > 0) {
        if (FRatio < low) SetRatio(low);
        if (FRatio > 3.0) SetRatio(3.0);
    }
    // The widths follow from Modul and Ratio alone. A NaN ratio never
    // compares equal and is simply made again.
    if (FModulesMadeFrom && FModulesMadeFrom->modul == FModul && FModulesMadeFrom->ratio == FRatio) return;
    FModulesMadeFrom = ModulesSource{FModul, FRatio};
    const std::int64_t w1 = std::clamp(vcl::RoundHalfEven(FModul * FRatio), -MaxModuleWidth, MaxModuleWidth);
    FModuleWidths[0] = FModul;
    FModuleWidths[1] = static_cast<int>(w1);
    FModuleWidths[2] = static_cast<int>(3 * w1 / 2);
    FModuleWidths[3] = static_cast<int>(2 * w1);
}

void TKvBarcode::OneBarProps(char code, int& width, TBarLineType& kind) const {
    if (code >= '0' && code <= '3') {
        kind = white;
        width = FModuleWidths[code - '0'];
    } else if (code >= '5' && code <= '8') {
        kind = black;
        width = FModuleWidths[code - '5'];
    } else if (code >= 'A' && code <= 'D') {
        kind = black_half;
        width = FModuleWidths[code - 'A'];
    } else {
        throw Exception(Format("%s: internal Error", ClassName()));
    }
}

void TKvBarcode::MakePattern(std::string& out) {
    MakeModules();
    if (!IsKnownType(FTyp)) throw Exception(Format("%s: wrong BarcodeType", ClassName()));
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // A text of digits alone has nothing to trim.
    if (BCdata[FTyp].Number && !std::all_of(FText.begin(), FText.end(), digit)) {
        auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
        std::size_t b = 0, e = FText.size();
        while (b < e && blank(FText[b])) ++b;
        while (e > b && blank(FText[e - 1])) --e;
        if (b > 0 || e < FText.size()) FText = FText.substr(b, e - b);
        if (!std::all_of(FText.begin(), FText.end(), digit)) throw Exception("Barcode must be numeric");
    }
    (this->*BCdata[FTyp].Encoder)(out);
}

std::string TKvBarcode::MakeData() {
    std::string pattern;
    MakePattern(pattern);
    return pattern;
}

int TKvBarcode::GetWidth() {
    // A huge text's buffer is not kept alive for the short texts after it,
    // also when making or measuring the pattern fails.
    struct ReleaseIfHuge {
        std::string& buffer;
        ~ReleaseIfHuge() {
            if (buffer.capacity() > KeptPatternCapacity) std::string().swap(buffer);
        }
    } release{FPattern};
    MakePattern(FPattern);
    return PatternWidth(FPattern);
}

void TKvBarcode::SetWidth(int value) {
    const int w = GetWidth();
    if (w > 0) SetModul(vcl::WrapMul32(FModul, value) / w);
}

void TKvBarcode::EncodeFullAscii(const char* const (&table)[128], TEncoder encoder, std::string& out) {
    std::string rewritten;
    rewritten.reserve(2 * FText.size());
    for (char c : FText) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 128) rewritten += table[code];
    }
    struct Restore {
        std::string& field;
        std::string given;
        ~Restore() { field = std::move(given); }
    } restore{FText, std::exchange(FText, std::move(rewritten))};
    (this->*encoder)(out);
}

char TKvBarcode::CheckDigitFor(std::string_view data) const {
    return FCheckSumMethod == csmModulo10 ? CheckDigitModulo10(data) : '\0';
}

std::string TKvBarcode::DoCheckSumming(const std::string& data) const {
    const char check = CheckDigitFor(data);
    return check != '\0' ? data + check : data;
}

} // namespace barcode
