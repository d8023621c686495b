/*
 * Makes, measures and draws one label's symbol in two ways behind TLabelSymbol: with a borrowed
 * barcode component, or through libzint. Make has to run first, because it stores the pattern or
 * encoded symbol that the measurements and Draw read. SetModule and SetBarHeight change the
 * settings that encoding uses, so the symbol has to be made again before its sizes are relied on.
 * The caption's height is measured once at construction, while its overhang depends on each
 * label's text.
 */
#include "app/runs/LabelSymbol.h"

#include "app/i18n/Translators.h"
#include "platform/SysUtils.h"
#include "platform/Units.h"
#include "platform/qt/QtCanvas.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

int ModuleUnitsUpTo(double mm, double unitMm, int most) {
    const double units = vcl::MmToUnits(mm, unitMm);
    // Also NaN: a module is never less than one unit.
    if (!(units >= 1)) return 1;
    // Compared as a double before the cast, since converting a value beyond int's range is
    // undefined. With a limit of 49, 60 units give 49.
    return units > most ? most : static_cast<int>(units);
}

} // namespace

int LinearModuleUnits(double mm, double unitMm) { return ModuleUnitsUpTo(mm, unitMm, MaxLinearModuleUnits); }
int ZintModuleUnits(double moduleMm, double unitMm) { return ModuleUnitsUpTo(moduleMm, unitMm, 10000); }

namespace {

// Borrows the component by reference, so the component must outlive it. The component carries the
// run's module, reduction and bar height while this object lives; two of these alive on one
// component would save each other's values as the original ones.
class TEngineSymbol final : public TLabelSymbol {
public:
    // The initialisers read the component's own settings before the body overwrites them; moving
    // these reads below the setters would lose the values the destructor puts back.
    TEngineSymbol(barcode::TKvBarcode& component, const TSymbolGeometry& g)
        : FBarcode(component), FOwnModul(component.Modul()), FOwnReduction(component.BarWidthReduction()),
          FOwnHeight(component.Height()), FBarHeight(g.barHeight), FUnitMm(g.unitMm), FNominalMm(g.moduleMm) {
        FBarcode.SetModul(g.modul);
        FBarcode.SetBarWidthReduction(g.barWidthReduction);
        FBarcode.SetHeight(g.barHeight);
        FBarcode.SetShowTextFont(g.captionFont);
        // The component's ShowText decides here whether there is a caption; the geometry's
        // showCaption is not consulted.
        FCaptionHeight = FBarcode.ShowText() == barcode::bcoNone ? 0 : vcl::QtTextHeight(g.captionFont);
        FCaptionFont = g.captionFont;
    }
    ~TEngineSymbol() override {
        FBarcode.SetModul(FOwnModul);
        FBarcode.SetBarWidthReduction(FOwnReduction);
        FBarcode.SetHeight(FOwnHeight);
    }
    // A copy would put the component's settings back a second time, possibly while another symbol
    // is using it.
    TEngineSymbol(const TEngineSymbol&) = delete;
    TEngineSymbol& operator=(const TEngineSymbol&) = delete;

    std::optional<std::string> Make(const std::string& text) override {
        FBarcode.SetText(text);
        // Copied from the component before MakeData runs; the check at the end is given this text.
        const std::string given = FBarcode.Text();
        // An unencodable text raises here.
        try {
            // When MakeData throws, FPattern and FWidth still belong to the previous label.
            FPattern = FBarcode.MakeData();
        } catch (const vcl::Exception& e) {
            throw vcl::Exception(EngineRefusal(FBarcode, e));
        }
        FWidth = FBarcode.PatternWidth(FPattern);
        // Cleared for each label: the previous caption may have been wider than its symbol, and
        // this one may fit.
        FReach = {};
        if (FBarcode.ShowText() == barcode::bcoCode || FBarcode.ShowText() == barcode::bcoBoth) {
            // Where DrawText puts it: at the left, centred or at the right.
            const int free = FWidth - vcl::QtTextWidth(FCaptionFont, FBarcode.CaptionText());
            const barcode::TShowTextPosition at = FBarcode.ShowTextPosition();
            // The caption is wider than the bars by -free units. With free at -7, a centred
            // caption reaches 3 units left and 4 right, a right-aligned one 7 left, a left-aligned
            // one 7 right. The odd unit goes to the right, so the two sides still add up to 7.
            if (free < 0) {
                if (at == barcode::stpTopCenter || at == barcode::stpBottomCenter)
                    FReach = {-free / 2, -free - -free / 2};
                else if (at == barcode::stpTopRight || at == barcode::stpBottomRight)
                    FReach = {-free, 0};
                else
                    FReach = {0, -free};
            }
        }
        // What the bars carry, from the pattern that draws them.
        const barcode::TCarried carried = FBarcode.WhatMadeBarsCarry(given);
        if (carried.Carried) return std::nullopt;
        return carried.Message;
    }
    int Width() const override { return FWidth; }
    // One unit more than the component's Height, as in InkHeight: bars of 40 with a caption of 12
    // give 53.
    int ContentHeight() const override { return FBarcode.Height() + 1 + FCaptionHeight; }
    int InkHeight() const override { return FBarcode.Height() + 1; }
    TReach CaptionReach() const override { return FReach; }
    // FWidth was measured with the module of the last Make, so after SetModule this quotient is
    // right only once Make has run again. 202 units at a module of 2 are 101 modules.
    double Modules() const override { return double(FWidth) / FBarcode.Modul(); }
    barcode::TQuietZones QuietZones() const override { return FBarcode.QuietZones(); }
    double NominalModuleMm() const override { return FNominalMm; }
    int ModuleUnits(double unitMm) const override { return LinearModuleUnits(FNominalMm, unitMm); }
    int Module() const override { return FBarcode.Modul(); }
    int CaptionHeight() const override { return FCaptionHeight; }
    int BarHeight() const override { return FBarcode.Height(); }
    // Zero or less goes back to the geometry's bar height, not to the height the component had
    // before.
    void SetBarHeight(int units) override { FBarcode.SetHeight(units > 0 ? units : FBarHeight); }
    // The nominal size follows the clamped module: 3 units of 0.1 mm make it 0.3 mm, and
    // ModuleUnits then answers from that.
    void SetModule(int units) override {
        FBarcode.SetModul(std::clamp(units, 1, 49));
        FNominalMm = FBarcode.Modul() * FUnitMm;
    }
    void Draw(vcl::TCanvas& canvas, int left, int top) override {
        FBarcode.SetLeft(left);
        FBarcode.SetTop(top);
        // Labels stand upright: their bars go onto the page as boxes.
        FBarcode.DrawUpright(canvas, FPattern, FWidth);
    }

private:
    barcode::TKvBarcode& FBarcode;
    // The component's settings from before this symbol, kept for the destructor.
    int FOwnModul;
    int FOwnReduction;
    int FOwnHeight, FBarHeight;
    double FUnitMm;
    double FNominalMm;
    int FCaptionHeight = 0;
    vcl::TFont FCaptionFont;
    std::string FPattern;
    int FWidth = 0;
    TReach FReach;
};

// The sizes, quiet zones and Draw dereference FSymbol, which is empty until the first successful
// Make. A linear symbol's text is left to FSymbol->Draw, while a 2D symbol's caption is placed and
// drawn here; most methods branch on TwoD for that reason.
class TZintLabelSymbol final : public TLabelSymbol {
public:
    TZintLabelSymbol(const zint::TZintSymbology& symbology, const TZintDesign& design, const TSymbolGeometry& g)
        : FSymbology(symbology), FDesign(design), FGeometry(g), FBarHeight(g.barHeight) {
        // Refused at construction, before a label is made. An empty content passes, because
        // ContentOf then uses the label's text itself.
        if (!design.content.empty() && design.content.find("{serial}") == std::string::npos)
            throw vcl::Exception(
                Message(QCoreApplication::translate(
                            "app::TLabelRun", "The content \"%1\" has no {serial}: every label would carry the same"),
                        vcl::TLatin1(design.content)));
        if (symbology.TwoD) {
            FOptions.ModuleMm = design.moduleMm;
            FModule = ZintModuleUnits(design.moduleMm, g.unitMm);
        } else {
            // Linear GS1 symbols keep the narrow module and bar height of the sheet.
            FOptions.ModuleMm = g.moduleMm;
            FModule = g.modul;
            // The option counts in modules, not units: 80 units at a module of 2 are 40. modul
            // must not be 0.
            FOptions.BarHeight = double(g.barHeight) / g.modul;
        }
        FOptions.Ecc = design.ecc;
        if (g.showCaption) FCaptionHeight = vcl::QtTextHeight(g.captionFont);
    }

    std::optional<std::string> Make(const std::string& text) override {
        FText = text;
        try {
            // Encoding finishes before emplace replaces the old symbol, so after a failure FSymbol
            // is still the previous label's while FText is already the new one.
            FSymbol.emplace(zint::EncodeZint(ContentOf(FDesign.content, text), FSymbology, FOptions));
        } catch (const vcl::Exception& e) {
            // libzint's message names the symbology; the label is ours to name.
            throw vcl::Exception(Message(QCoreApplication::translate("app::TLabelRun", "The label \"%1\": %2"),
                                         vcl::TLatin1(text), e.Message()));
        }
        return std::nullopt; // libzint refuses what it cannot carry
    }
    int Width() const override { return FSymbol->Size(FModule).Width; }
    int ContentHeight() const override {
        const int ink = FSymbol->Size(FModule).Height;
        if (!FGeometry.showCaption) return ink;
        // A linear GS1 symbol's own text under the bars, or the label's text under a 2D one.
        return (FSymbology.TwoD ? CaptionTop() : FSymbol->TextTop(FModule) + FModule) + FCaptionHeight;
    }
    int InkHeight() const override { return FSymbol->Size(FModule).Height; }
    int QuietTop() const override { return FSymbology.TwoD ? FSymbol->QuietZones().Top : 0; }
    int QuietBottom() const override { return FSymbology.TwoD ? FSymbol->QuietZones().Bottom : 0; }
    // Until this is called the room is 0, and CaptionGap falls back to one module.
    void SetRoom(int height) override { FRoom = height; }
    int CaptionHeight() const override { return FCaptionHeight; }
    int BarHeight() const override { return FSymbology.TwoD ? 0 : FGeometry.barHeight; }
    void SetBarHeight(int units) override {
        if (FSymbology.TwoD) return;
        FGeometry.barHeight = units > 0 ? units : FBarHeight;
        FOptions.BarHeight = double(FGeometry.barHeight) / FModule;
    }
    // The millimetres and the bar height in modules are both derived from the new module, so the
    // bars keep their height in units: 80 units are 40 modules at 2 but 20 at 4.
    void SetModule(int units) override {
        FModule = std::clamp(units, 1, zint::MaxModuleUnits);
        FOptions.ModuleMm = FModule * FGeometry.unitMm;
        if (!FSymbology.TwoD) FOptions.BarHeight = double(FGeometry.barHeight) / FModule;
    }
    int CaptionGap() const override {
        if (!FGeometry.showCaption || !FSymbology.TwoD) return 0;
        const int below = FSymbol->QuietZones().Bottom;
        const int ink = FSymbol->Size(FModule).Height;
        // With ink of 100 units, a quiet zone of 4 modules, a module of 3 and a caption of 15, the
        // sum is 127: a room of 130 gives a gap of 4, a room of 120 gives 1. The sum is 64-bit so
        // that a large module cannot overflow it.
        return below > 1 && std::int64_t{ink} + std::int64_t{below} * FModule + FCaptionHeight <= FRoom ? below : 1;
    }
    TReach CaptionReach() const override {
        if (!FGeometry.showCaption || !FSymbology.TwoD) return {};
        const int over = vcl::QtTextWidth(FGeometry.captionFont, FText) - Width();
        // Split as Draw centres the text: 5 units too wide reach 2 to the left and 3 to the right.
        return over > 0 ? TReach{over / 2, over - over / 2} : TReach{};
    }
    // The encoded symbol's own width in modules, unlike this class's Width, which scales with
    // FModule.
    double Modules() const override { return FSymbol->Width(); }
    barcode::TQuietZones QuietZones() const override {
        return {FSymbol->QuietZones().Left, FSymbol->QuietZones().Right};
    }
    double NominalModuleMm() const override { return FOptions.ModuleMm; }
    int ModuleUnits(double unitMm) const override {
        return FSymbology.TwoD ? ZintModuleUnits(FOptions.ModuleMm, unitMm)
                               : LinearModuleUnits(FOptions.ModuleMm, unitMm);
    }
    int Module() const override { return FModule; }
    void Draw(vcl::TCanvas& canvas, int left, int top) override {
        const bool linearText = FGeometry.showCaption && !FSymbology.TwoD;
        // The caption font must be on the canvas before the text is measured and drawn below; this
        // copy gives the canvas its earlier font back at the end.
        const vcl::TFont font = canvas.Font();
        canvas.Font().Assign(FGeometry.captionFont);
        FSymbol->Draw(canvas, left, top, FModule, linearText, vcl::clBlack, FGeometry.barWidthReduction);
        if (FGeometry.showCaption && FSymbology.TwoD) {
            // The label's own text, centred under the symbol as the engine's captions are.
            const int x = left + (Width() - canvas.TextWidth(FText)) / 2;
            canvas.Brush().Color = vcl::clWhite;
            canvas.TextOut(x, top + CaptionTop(), FText);
        }
        canvas.Font().Assign(font);
    }

private:
    // A 2D symbol's caption, at CaptionGap modules below it.
    int CaptionTop() const { return FSymbol->Size(FModule).Height + std::max(1, CaptionGap()) * FModule; }

    // Held by reference, so the symbology must outlive the symbol; the design and geometry are
    // copies, and SetBarHeight changes that geometry.
    const zint::TZintSymbology& FSymbology;
    TZintDesign FDesign;
    TSymbolGeometry FGeometry;
    int FBarHeight; // the run's own
    zint::TZintOptions FOptions;
    int FModule = 1;
    int FCaptionHeight = 0;
    int FRoom = 0;
    std::string FText;
    std::optional<zint::TZintSymbol> FSymbol;
};

} // namespace

std::string ContentOf(const std::string& contentTemplate, const std::string& text) {
    if (contentTemplate.empty()) return text;
    std::string content;
    constexpr std::string_view Serial = "{serial}";
    std::size_t from = 0;
    // The search moves on through the template only, so a marker inside the inserted text is not
    // expanded again. "A{serial}-{serial}" with 7 gives "A7-7".
    for (std::size_t at; (at = contentTemplate.find(Serial, from)) != std::string::npos; from = at + Serial.size())
        content.append(contentTemplate, from, at - from).append(text);
    // The rest after the last marker, or the whole template when it has none. With a marker at the
    // very end, from equals the size and nothing is added.
    return content.append(contentTemplate, from);
}

std::unique_ptr<TLabelSymbol> EngineSymbol(barcode::TKvBarcode& component, const TSymbolGeometry& geometry) {
    return std::make_unique<TEngineSymbol>(component, geometry);
}

std::unique_ptr<TLabelSymbol> ZintSymbol(const zint::TZintSymbology& symbology, const TZintDesign& design,
                                         const TSymbolGeometry& geometry) {
    return std::make_unique<TZintLabelSymbol>(symbology, design, geometry);
}

std::string EngineRefusal(const barcode::TKvBarcode& component, const vcl::Exception& error) {
    const std::string& text = component.Text();
    const std::string message = error.Message();
    // The engine's words for a character its table lacks.
    const std::string tail = " bad Data <" + vcl::Latin1ToUtf8(text) + ">";
    // The size is tested first because the unsigned subtraction would wrap for a message shorter
    // than the tail.
    if (message.size() < tail.size() || message.compare(message.size() - tail.size(), tail.size(), tail) != 0)
        return message;
    // The first character that the symbology refuses alone.
    for (const char c : text) {
        // Each character is tried on a fresh component of the same type, which leaves the caller's
        // component and its text untouched.
        barcode::TKvBarcode scratch;
        scratch.SetTyp(component.Typ());
        scratch.SetText(std::string(1, c));
        try {
            scratch.MakeData();
            continue;
        } catch (const vcl::Exception&) {
        }
        // char may be signed; without this a byte such as 0xE9 would be negative and fail the
        // range tests.
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes, 0x00 to 0x1F and 0x7F to 0x9F, are written as numbers: a line feed
        // becomes "the byte 0x0A".
        const bool shown = (byte >= 0x20 && byte < 0x7f) || byte >= 0xa0;
        const std::string character =
            shown ? "'" + vcl::Latin1ToUtf8(std::string(1, c)) + "'"
                  : Message(QCoreApplication::translate("app::LabelSymbol", "the byte 0x%1"),
                            QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0')).toStdString());
        const barcode::TBarcodeType typ = component.Typ();
        // The type is checked before it indexes BCdata.
        const std::string name = barcode::IsKnownType(typ) ? barcode::BCdata[typ].Title : "The symbology";
        return Message(QCoreApplication::translate("app::LabelSymbol", "%1 cannot carry %2 (in %3)"), name, character,
                       vcl::TLatin1(text));
    }
    // Reached when no character fails alone, or the text is empty: the engine's message stands.
    return message;
}

} // namespace app
