// The symbol one label carries, made for a run's resolution: by the
// engine's component or through libzint, measured and drawn the same way.
#pragma once

#include "barcode/Barcode.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "zint/ZintSymbol.h"

#include <memory>
#include <optional>
#include <string>

namespace app {

class TLabelSymbol {
public:
    virtual ~TLabelSymbol() = default;
    // The label's text in, its symbol made. Raises for a text the
    // symbology cannot encode at all; returns why the bars would not carry
    // the text, or none when they do.
    virtual std::optional<std::string> Make(const std::string& text) = 0;
    // The made symbol in units: its width, and its height with the caption.
    virtual int Width() const = 0;
    virtual int ContentHeight() const = 0;
    // Its width and quiet zones in modules, the same at every resolution,
    // and the module it is nominally drawn with.
    virtual double Modules() const = 0;
    virtual barcode::TQuietZones QuietZones() const = 0;
    // The quiet zones above and below the bars in modules: none for linear
    // symbols, whose bars a scanner crosses sideways.
    virtual int QuietTop() const { return 0; }
    virtual int QuietBottom() const { return 0; }
    // The bars' or modules' height in units, without the caption.
    virtual int InkHeight() const = 0;
    // Units the caption reaches past the symbol's left and right edges (a
    // caption wider than its symbol); 0 when it stays within them.
    struct TReach {
        int left = 0, right = 0;
    };
    virtual TReach CaptionReach() const = 0;
    // The height in units the symbol and its caption have in their label: a
    // 2D symbol's caption goes below its quiet zone when it fits there, one
    // module below it otherwise. The modules between a 2D symbol and its
    // caption; 0 without one.
    virtual void SetRoom(int /*height*/) {}
    virtual int CaptionGap() const { return 0; }
    // The caption's height in units; 0 without one.
    virtual int CaptionHeight() const = 0;
    // A linear symbol's bars in units, which Fit may lower to its label's
    // height from the next Make on (0: back to the run's own); 0 for a 2D
    // symbol, whose height follows its module.
    virtual int BarHeight() const { return 0; }
    virtual void SetBarHeight(int /*units*/) {}
    // Draws with a module of units from the next Make on.
    virtual void SetModule(int units) = 0;
    virtual double NominalModuleMm() const = 0;
    // The module it is drawn with, in units.
    virtual int Module() const = 0;
    // The nominal module as a run in units of unitMm would draw it
    // (LinearModuleUnits or ZintModuleUnits).
    virtual int ModuleUnits(double unitMm) const = 0;
    // Draws the made symbol and its caption, the top-left corner at (left, top).
    virtual void Draw(vcl::TCanvas& canvas, int left, int top) = 0;
};

// How a run's labels are drawn: in units of unitMm millimetres, the narrow
// module of linear symbols modul units, bars barHeight units high.
struct TSymbolGeometry {
    double unitMm = 25.4 / 96;
    int modul = 1;
    int barHeight = 1;
    int barWidthReduction = 0;
    // The narrow module of linear symbols as asked for, which modul puts on
    // the dots.
    double moduleMm = 25.4 / 96;
    vcl::TFont captionFont;
    bool showCaption = true;
};

// What a 2D or GS1 symbol carries and how it is made.
struct TZintDesign {
    // The symbol's content from the label's text: "{serial}" stands for it
    // ("https://example.com/asset/{serial}"); empty: the text itself.
    std::string content;
    double moduleMm = 0.5;
    std::string ecc; // empty: libzint's default level
};

// The narrow module every linear symbol is drawn at: one pixel of a 96 dpi
// screen, the cell bitmap's own.
inline constexpr double NominalModuleMm = 25.4 / 96;

// A module of mm on whole units of unitMm (a dot: vcl::DotMm), as a run
// draws it, whatever asks (the run, its checks, a dry run, the window): the
// nearest unit by vcl::MmToUnits, at least one; a linear symbol's at most
// the engine's 49, a 2D design's at most 10000.
inline constexpr int MaxLinearModuleUnits = 49;
int LinearModuleUnits(double mm, double unitMm);
int ZintModuleUnits(double moduleMm, double unitMm);

// The engine's symbol, drawn by the component (the window's own, whose
// module and bar width reduction are the geometry's while the symbol lives
// and its own again afterwards; its caption is its ShowText and font).
std::unique_ptr<TLabelSymbol> EngineSymbol(barcode::TKvBarcode& component, const TSymbolGeometry& geometry);
// A symbol made through libzint; its caption is the label's text.
std::unique_ptr<TLabelSymbol> ZintSymbol(const zint::TZintSymbology& symbology, const TZintDesign& design,
                                         const TSymbolGeometry& geometry);

// What the engine raised for component's text, for its users: a text the
// symbology has no pattern for as a sentence that names the symbology and
// the character ("Codabar cannot carry 'V' (in VS-6368)"); any other
// message as it is.
std::string EngineRefusal(const barcode::TKvBarcode& component, const vcl::Exception& error);

// The content a design's template makes of a label's text.
std::string ContentOf(const std::string& contentTemplate, const std::string& text);

} // namespace app
