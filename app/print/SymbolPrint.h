// One symbol as a file (vantrel symbol -o): its drawing measured, the white
// around it, the size a file may have, and the file written whole. The
// command line only collects the symbol's options and calls it; the
// window's Save Barcode writes its label through it too.
#pragma once

#include "app/runs/LabelCell.h"
#include "app/series/OutputGuard.h"
#include "app/sheet/SymbolFile.h"
#include "barcode/Barcode.h"
#include "zint/ZintSymbol.h"

#include <QByteArray>

#include <functional>
#include <optional>
#include <string>

namespace app {

// The largest bitmap a symbol file may need; beyond it the options are
// surely mistaken and the run is refused before allocating.
inline constexpr long long MaxSymbolImageSide = 30000;
inline constexpr long long MaxSymbolImagePixels = 200'000'000;

// Where the file goes: a path, or "-" for toStandardOutput.
struct TSymbolOutput {
    std::string path;
    TSymbolFileKind kind = TSymbolFileKind::Png;
    std::function<void(const QByteArray&)> toStandardOutput;
};

// One of the engine's symbols, bc set up and pattern made by it, with
// quietZone narrow modules of white on every side. Needs a QGuiApplication
// (the caption's font is measured). Raises vcl::Exception for a drawing
// without elements or too large, vcl::EFileError when it cannot be written.
void WriteEngineSymbolFile(barcode::TKvBarcode& bc, const std::string& pattern, int quietZone,
                           const TSymbolOutput& output);

// One of libzint's, symbol made of text (ISO 8859-1) as sym, at modul
// canvas units a module, the text shown under it when showText; the
// standard's quiet zones (at least two modules) or quietZone modules on
// every side. Raises as above.
void WriteZintSymbolFile(const zint::TZintSymbol& symbol, const zint::TZintSymbology& sym, const std::string& text,
                         int modul, bool showText, std::optional<int> quietZone, const TSymbolOutput& output);

// The last label of cell (the window's Save Barcode) as the file name
// names it: PNG, SVG and PDF as vantrel symbol writes them, any other
// name the cell's bitmap, a name without a suffix that bitmap as .bmp.
// Replaces an existing file without a question, and only once the new one
// is whole; raises vcl::EFileError for a file over one of inputs
// (RefuseOverInputs) or one that cannot be encoded or written.
void WriteLabelFile(const CellImage& cell, const QString& name, const TRunInputs& inputs);

} // namespace app
