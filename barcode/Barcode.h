// The barcode component: one symbol's text, symbology, module widths,
// placement and caption; turns the text into a bar pattern, measures it and
// draws it onto a canvas.
#pragma once

#include "platform/Component.h"
#include "platform/Graphics.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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

// The longest text MakeData takes. Up to it every sum over a pattern is a
// plain int: no label needs more, and the widths stay far from overflow.
constexpr int MaxTextLength = 4096;

class TKvBarcode;
// An encoder: the bar pattern of the component's text.
using TEncoder = std::string (TKvBarcode::*)();

// What the bars of a symbol carry, against the text that made it.
struct TCarried {
    // A reader gets the text as the symbology promises it: no character
    // lost, changed or taken for a start or stop, and a symbol a reader
    // accepts (a given check digit that verifies, say).
    bool Carried = false;
    // What a reader decodes: for EAN and UPC the digits with the check
    // digit, for Code 39 the data characters without the check character,
    // for Codabar the data with its start and stop letters. Where the text
    // is not carried, what the bars hold of it.
    std::string Data;
    // The code line: Text as the pattern run leaves it.
    std::string Caption;
    // Caption and Data are the same text.
    bool CaptionMatches = false;
    // The characters of the text that are lost or changed, each once, in
    // the order of their first appearance.
    std::string Lost;
    // Why the text is not carried where no single character is to blame (a
    // wrong check digit, too many digits); empty otherwise.
    std::string Reason;
    // Ready to show when the text is not carried, naming the symbology, the
    // text and what is lost, e.g. "Code 39 cannot carry 'b' of \"AbC\"";
    // empty when it is carried.
    std::string Message;
};

// Fills in Data, Lost and Reason for a component whose pattern run has just
// been made or has failed; given is its text before the run (trimmed, for
// the numeric-only symbologies).
using TCarrier = void (*)(const TKvBarcode& made, const std::string& given, TCarried& out);

// Quiet zones in narrow modules, as each symbology's standard asks for them.
struct TQuietZones {
    int Left = 0;
    int Right = 0;
    bool operator==(const TQuietZones&) const = default;
};

// The wide-to-narrow ratios a symbology's readers take, both ends included.
struct TRatioRange {
    double Low = 2.0;
    double High = 3.0;
    // Elements of whole modules: the ratio has no say in the symbol.
    bool Fixed() const { return Low == High; }
    bool Contains(double ratio) const { return ratio >= Low && ratio <= High; }
};

// The range of a type; MakeModules brings a ratio outside it to its nearer
// end (a fixed one is used in its place). None outside the table.
std::optional<TRatioRange> RatioRange(TBarcodeType typ);

// One row of the symbology table.
struct TBCdata {
    const char* Name;  // the table's own name, the caption's symbology line
    const char* Title; // as people write it: "Code 39", "EAN-13"
    bool Number;       // numeric-only
    TEncoder Encoder;
    TCarrier Carrier;
    TQuietZones Quiet;
};

// The symbology table, indexed by TBarcodeType.
extern const std::array<TBCdata, BarcodeTypeCount> BCdata;

// True for one of the 23 symbologies.
constexpr bool IsKnownType(TBarcodeType typ) { return typ < BarcodeTypeCount; }

// The bar pattern's element for the width ('1'..'4') at index of a width
// string that starts with a bar: bars, at the even indexes, '5'..'8', gaps
// '0'..'3'.
constexpr char PatternElement(char width, std::size_t index) {
    return static_cast<char>(width + (index % 2 == 0 ? 4 : -1));
}

// Width string ('1'..'4', bar first) to bar pattern, element by element.
std::string WidthsToBarPattern(std::string widths);

// Add-on check digit: the last character of s is replaced by the check digit
// of the characters before it (weights 3 and 9, the rightmost weighted 3).
std::string CheckSumSupp(const std::string& s);

// Symbology names as people write them: case, spaces, hyphens and
// underscores do not count, so "Code 128-B", "code128b" and "CODE_128_B"
// share one key.
std::string SymbologyNameKey(std::string_view name);

struct TSymbologyName {
    const char* Name;
    TBarcodeType Typ;
};

// Every accepted spelling that has a key of its own, for help texts: the
// types in table order, each with its title first, then the table's name,
// then the other spellings.
std::span<const TSymbologyName> SymbologyNames();

// The type a name stands for, by its key; nullopt for an unknown name.
std::optional<TBarcodeType> BarcodeTypeOfName(std::string_view name);

// What a character of a bar pattern stands for: spaces '0'..'3', bars
// '5'..'8' and short bars 'A'..'D' of module index 0..3; module -1 for any
// other character. A table: every element of every label is looked up.
struct TElementCode {
    std::int8_t module = -1;
    TBarLineType kind = white;
};
inline constexpr std::array<TElementCode, 256> ElementCodes = [] {
    std::array<TElementCode, 256> codes;
    // Filled, not left to the member's default: GCC 12 makes zeros of
    // that in a constant table.
    codes.fill({-1, white});
    for (std::int8_t m = 0; m < 4; ++m) {
        codes['0' + m] = {m, white};
        codes['5' + m] = {m, black};
        codes['A' + m] = {m, black_half};
    }
    return codes;
}();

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
    void SetCheckSumMethod(TCheckSumMethod value) {
        FCheckSumMethod = value;
        FCaption.reset();
    }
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
    // Canvas pixels taken off the right of every bar when it is drawn, for
    // printers whose ink spreads; the space after it widens by as much. The
    // pattern, the width and the places of the elements stay; a bar is never
    // drawn narrower than one pixel. Negative values are ignored.
    int BarWidthReduction() const { return FBarWidthReduction; }
    void SetBarWidthReduction(int value);

    // Pixel widths of module indexes 0..3 from the last MakeModules.
    const std::array<int, 4>& ModuleWidths() const { return FModuleWidths; }

    void Assign(const TObject* source) override;
    std::string GetTypText() const;
    bool IsNumberOnly() const;
    // The quiet zones of the current Typ; none outside the table.
    TQuietZones QuietZones() const;

    // Pattern making and measuring.
    std::string MakeData();
    void MakeModules();
    void OneBarProps(char code, int& width, TBarLineType& kind) const {
        const TElementCode element = ElementCodes[static_cast<unsigned char>(code)];
        if (element.module < 0) RaiseInternalError();
        kind = element.kind;
        width = FModuleWidths[static_cast<std::size_t>(element.module)];
    }
    // The width in pixels of a pattern that MakeData made, at the module
    // widths of that run.
    int PatternWidth(std::string_view pattern) const;
    std::string DoCheckSumming(const std::string& data) const;

    // The code line a caption shows: after MakeData, what a reader decodes
    // of bars that carry the text (check digit, number system, leading zero
    // and start and stop letters included), else Text.
    const std::string& CaptionText() const { return FCaption ? *FCaption : FText; }

    // What the bars of the current text and symbology carry. Works on a copy:
    // the component, its Text included, is left as it is.
    TCarried WhatBarsCarry() const;
    // The same, for a pattern MakeData has just made from text (the Text
    // before the run, which may rewrite it): what the drawn bars carry,
    // without making them a second time.
    TCarried WhatMadeBarsCarry(const std::string& text) const;

    // Drawing. The first makes the pattern itself; the second draws a pattern
    // that MakeData made, with the width PatternWidth measured, so a caller
    // that has both makes the pattern only once.
    void DrawBarcode(TCanvas& canvas);
    void DrawBarcode(TCanvas& canvas, const std::string& pattern, int width);
    // The same symbol unturned (Angle is not read): its elements as boxes,
    // the spaces in one FillBoxes and the bars in another (no two overlap,
    // so no pixel depends on the order), then the caption. What a page
    // takes without a polygon for every element.
    void DrawUpright(TCanvas& canvas, const std::string& pattern, int width);
    int GetCanvasWidth();
    int GetCanvasHeight();

    // Encoders, one per symbology (Code_128 serves all six Code 128 types).
    // Each returns the pattern of FText, which MakeData has bounded and, for
    // the numeric-only symbologies, trimmed and tested.
    std::string Code_2_5_interleaved();
    std::string Code_2_5_industrial();
    std::string Code_2_5_matrix();
    std::string Code_39();
    std::string Code_39Extended();
    std::string Code_128();
    std::string Code_93();
    std::string Code_93Extended();
    std::string Code_MSI();
    std::string Code_PostNet();
    std::string Code_Codabar();
    std::string Code_EAN8();
    std::string Code_EAN13();
    std::string Code_UPC_A();
    std::string Code_UPC_E0();
    std::string Code_UPC_E1();
    std::string Code_Supp5();
    std::string Code_Supp2();

    // The text with '0's put in front up to n characters; never shortens.
    std::string SetLen(std::uint8_t n) const;

protected:
    virtual void DoChange();

    // The steps of drawing; width is the pattern's, which places the turned
    // symbol and a caption at the right or centre.
    void DoLines(const std::string& pattern, int width, TCanvas& canvas);
    void DrawText(TCanvas& canvas, int width);
    // The same steps measuring the component's own pattern, for callers
    // that have no width at hand.
    void DoLines(const std::string& pattern, TCanvas& canvas) { DoLines(pattern, GetWidth(), canvas); }
    void DrawText(TCanvas& canvas);

    // The full-ASCII forms: the encoder's pattern of the text rewritten
    // through the Code 39 or the Code 93 full-ASCII table. The text is the
    // given one again afterwards, also when the encoder raises.
    std::string EncodeFullAscii(bool code93, TEncoder encoder);
    // UPC-E in number system 0 or 1.
    std::string UpcE(bool numberSystem1);
    // Calls f(left, right, top, kind) for each element of the pattern in
    // order, unturned: the columns it covers from the symbol's left edge
    // (both included) after the bar width reduction, and the row it starts
    // at; every element ends at the symbol's height.
    template <class F> void ForEachElement(const std::string& pattern, F&& f) const;
    // The canvas state around a drawing: the caller gets its own back.
    template <class F> void Drawing(TCanvas& canvas, F&& draw);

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
    int FBarWidthReduction = 0;
    // Set by MakeData; cleared by whatever changes the bars.
    std::optional<std::string> FCaption;

private:
    // What the bars of text carry: made by madeHere, or by a copy when none.
    TCarried Carried(const std::string& text, const TKvBarcode* madeHere) const;
    // "%s: internal Error": a pattern character outside the alphabet.
    [[noreturn]] void RaiseInternalError() const;

    // Kept as whole integers (no 8-bit wrap), so a large Modul cannot turn
    // into a negative width.
    std::array<int, 4> FModuleWidths{0, 0, 0, 0};
};

} // namespace barcode
