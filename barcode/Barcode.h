// The barcode component: one symbol's text, symbology, module widths,
// placement and caption; turns the text into a bar pattern, measures it and
// draws it onto a canvas.
#pragma once

#include "platform/Component.h"
#include "platform/Graphics.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace barcode {

using vcl::TCanvas;
using vcl::TColor;
using vcl::TFont;
using vcl::TNotifyEvent;
using vcl::TObject;

enum TBarcodeType : std::uint8_t {
    bcCode_2_5_interleaved,
    bcCode_2_5_industrial,
    bcCode_2_5_matrix,
    bcCode39,
    bcCode39Extended,
    bcCode128A,
    bcCode128B,
    bcCode128C,
    bcCode93,
    bcCode93Extended,
    bcCodeMSI,
    bcCodePostNet,
    bcCodeCodabar,
    bcCodeEAN8,
    bcCodeEAN13,
    bcCodeUPC_A,
    bcCodeUPC_E0,
    bcCodeUPC_E1,
    bcCodeUPC_Supp2,
    bcCodeUPC_Supp5,
    bcCodeEAN128A,
    bcCodeEAN128B,
    bcCodeEAN128C,
};
constexpr int BarcodeTypeCount = 23;

enum TBarLineType : std::uint8_t { white, black, black_half };
enum TBarcodeOption : std::uint8_t { bcoNone, bcoCode, bcoTyp, bcoBoth };
enum TShowTextPosition : std::uint8_t {
    stpTopLeft,
    stpTopRight,
    stpTopCenter,
    stpBottomLeft,
    stpBottomRight,
    stpBottomCenter,
};
enum TCheckSumMethod : std::uint8_t { csmNone, csmModulo10 };

class TKvBarcode;
// An encoder writes its pattern into out, replacing whatever out held.
using TEncoder = void (TKvBarcode::*)(std::string& out);

// One row of the symbology table.
struct TBCdata {
    const char* Name;
    bool Number; // numeric-only
    TEncoder Encoder;
};

// The symbology table, indexed by TBarcodeType.
extern const std::array<TBCdata, BarcodeTypeCount> BCdata;

// True for one of the 23 symbologies.
constexpr bool IsKnownType(TBarcodeType typ) { return typ < BarcodeTypeCount; }

// One width digit ('1'..'4') at index i of a width string (bar first, i
// counting from 0) as a pattern character: bars '5'..'8', gaps '0'..'3'.
constexpr char WidthToBarChar(char width, std::size_t i) {
    return static_cast<char>(i % 2 == 0 ? width + 4 : width - 1);
}

// Width string ('1'..'4', bar first) to bar pattern: bars '5'..'8', gaps '0'..'3'.
std::string WidthsToBarPattern(std::string widths);

// A piece of a width string expanded at compile time. Pieces with an even
// number of elements keep bars on even indexes wherever they stand.
template <std::size_t N> struct ExpandedWidths {
    std::array<char, N> chars{};
    constexpr ExpandedWidths() = default;
    constexpr explicit ExpandedWidths(std::string_view widths) {
        for (std::size_t i = 0; i < N && i < widths.size(); ++i) chars[i] = WidthToBarChar(widths[i], i);
    }
    constexpr std::string_view view() const { return {chars.data(), N}; }
};

// Add-on check digit: the last character of s is replaced by the check digit
// of the characters before it (weights 3 and 9, the rightmost weighted 3).
std::string CheckSumSupp(const std::string& s);

class TKvBarcode : public vcl::TComponent {
public:
    explicit TKvBarcode(vcl::TComponent* owner = nullptr);
    ~TKvBarcode() override;

    static const char* ClassName() { return "TKvBarcode"; }

    // Properties: a getter and a write operation each.
    int Height() const { return FHeight; }
    void SetHeight(int value);
    const std::string& Text() const { return FText; }
    void SetText(const std::string& value);
    int Top() const { return FTop; }
    void SetTop(int value);
    int Left() const { return FLeft; }
    void SetLeft(int value);
    int Modul() const { return FModul; }
    void SetModul(int value);
    double Ratio() const { return FRatio; }
    void SetRatio(double value);
    TBarcodeType Typ() const { return FTyp; }
    void SetTyp(TBarcodeType value);
    bool Checksum() const { return FCheckSum; }
    void SetCheckSum(bool value);
    TCheckSumMethod CheckSumMethod() const { return FCheckSumMethod; }
    void SetCheckSumMethod(TCheckSumMethod value) { FCheckSumMethod = value; }
    double Angle() const { return FAngle; }
    void SetAngle(double value);
    TBarcodeOption ShowText() const { return FShowText; }
    void SetShowText(TBarcodeOption value);
    const TFont& ShowTextFont() const { return *FShowTextFont; }
    void SetShowTextFont(const TFont& value);
    TShowTextPosition ShowTextPosition() const { return FShowTextPosition; }
    void SetShowTextPosition(TShowTextPosition value);
    int GetWidth();
    void SetWidth(int value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    TColor ColorBar() const { return FColorBar; }
    void SetColorBar(TColor value) { FColorBar = value; }
    const TNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent value) { FOnChange = std::move(value); }

    // Pixel widths of module indexes 0..3 from the last MakeModules.
    const std::array<int, 4>& ModuleWidths() const { return FModuleWidths; }

    void Assign(const TObject* source) override;
    std::string GetTypText() const;
    bool IsNumberOnly() const;

    // Pattern making and measuring.
    std::string MakeData();
    void MakeModules();
    void OneBarProps(char code, int& width, TBarLineType& kind) const;
    std::string DoCheckSumming(const std::string& data) const;

    // Drawing.
    void DrawBarcode(TCanvas& canvas);
    int GetCanvasWidth();
    int GetCanvasHeight();

    // Encoders, one per symbology (Code_128 serves all six Code 128 types).
    // Each writes its pattern into out, replacing whatever out held, so one
    // buffer can serve call after call. When one raises, out holds no
    // pattern worth reading.
    void Code_2_5_interleaved(std::string& out);
    void Code_2_5_industrial(std::string& out);
    void Code_2_5_matrix(std::string& out);
    void Code_39(std::string& out);
    void Code_39Extended(std::string& out);
    void Code_128(std::string& out);
    void Code_93(std::string& out);
    void Code_93Extended(std::string& out);
    void Code_MSI(std::string& out);
    void Code_PostNet(std::string& out);
    void Code_Codabar(std::string& out);
    void Code_EAN8(std::string& out);
    void Code_EAN13(std::string& out);
    void Code_UPC_A(std::string& out);
    void Code_UPC_E0(std::string& out);
    void Code_UPC_E1(std::string& out);
    void Code_Supp5(std::string& out);
    void Code_Supp2(std::string& out);

    // The text with '0's put in front up to n characters; never shortens.
    std::string SetLen(std::uint8_t n) const;

protected:
    virtual void DoChange();

    // MakeData's work, the pattern written into out.
    void MakePattern(std::string& out);
    // The check digit DoCheckSumming appends to data, or '\0' when the
    // method appends none.
    char CheckDigitFor(std::string_view data) const;
    void DoLines(const std::string& pattern, TCanvas& canvas);
    int PatternWidth(std::string_view pattern) const;
    void DrawText(TCanvas& canvas);

    // The full-ASCII forms: encoder's pattern of the text rewritten through
    // table (one entry per code 0..127; codes from 128 up are dropped). The
    // text is the given one again afterwards, also when the encoder raises.
    void EncodeFullAscii(const char* const (&table)[128], TEncoder encoder, std::string& out);

    // Fields; encoders may write FText directly, as their rules say.
    int FHeight = 0;
    std::string FText;
    int FTop = 0;
    int FLeft = 0;
    int FModul = 1;
    double FRatio = 2.0;
    TBarcodeType FTyp = bcCodeEAN13;
    bool FCheckSum = false;
    TBarcodeOption FShowText = bcoNone;
    double FAngle = 0.0;
    TColor FColor = vcl::clWhite;
    TColor FColorBar = vcl::clBlack;
    TCheckSumMethod FCheckSumMethod = csmModulo10;
    TNotifyEvent FOnChange;
    std::unique_ptr<TFont> FShowTextFont;
    TShowTextPosition FShowTextPosition = stpTopLeft;

private:
    // Kept as whole integers (no 8-bit wrap), so a large Modul cannot turn
    // into a negative width. Written by MakeModules alone, which relies on
    // that when it finds them made from the same Modul and Ratio already.
    std::array<int, 4> FModuleWidths{0, 0, 0, 0};
    struct ModulesSource {
        int modul;
        double ratio;
    };
    std::optional<ModulesSource> FModulesMadeFrom; // none before the first MakeModules
    // GetWidth's pattern, kept so that measuring call after call reuses one
    // allocation.
    std::string FPattern;
};

} // namespace barcode
