// The choices a sheet offers (its symbologies and papers, as the window's
// lists and the record number them) and how a label's symbol is set up.
#pragma once

#include "app/sheet/Document.h"
#include "barcode/Barcode.h"
#include "zint/ZintSymbol.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A symbology a sheet may carry: one of the engine's, or one libzint makes.
struct TSheetFormat {
    std::string item; // the Format box's text
    std::optional<barcode::TBarcodeType> engine;
    const zint::TZintSymbology* zint = nullptr;
};

// The Format box in its order; the record holds the item index. The first
// four are the window's first ones ("Code 128" is Code 128 B, "EAN128" is
// EAN-128 B); the engine's other 19 follow in its table's order, then the
// symbologies made through libzint.
const std::vector<TSheetFormat>& SheetFormats();
// The item of a name in any accepted spelling (the items themselves, the
// engine's and libzint's names, case and spaces, hyphens and underscores
// aside); none for an unknown name.
std::optional<int> FormatOfName(std::string_view name);

// The window's paper list in its order: the record holds the item index.
inline constexpr std::array<const char*, 8> PaperItems = {"A3", "A4", "A5", "A6", "B5", "C5", "Letter", "Legal"};

// The name of every print job: the window's preview title.
inline constexpr char JobTitle[] = "<document>";

// The engine's symbology of a codeFormat item; none for anything else (an
// item libzint makes, or one outside the list).
std::optional<barcode::TBarcodeType> SymbologyOfFormat(int codeFormat);
// The libzint symbology of a codeFormat item, or null.
const zint::TZintSymbology* ZintOfFormat(int codeFormat);
// The paper item a name stands for, matched as symbology names are
// ("letter", "A 4"); none for a paper the list lacks.
std::optional<int> PaperItemOfName(std::string_view name);
// The paper of a pageSize item (the document's own order puts Legal before
// Letter, so the item is not the enumeration value); none outside the list.
std::optional<TZrPaperSize> PaperOfItem(int pageSize);

// The prefix as a run takes it for a format: Code 39 and Code 93 carry
// capitals only, so their prefix is upper-cased.
std::string PrefixForFormat(const std::string& prefix, int codeFormat);

// The label component as the window sets it up: Modul 1, Ratio 2, the
// caption at the bottom centre in the default font, placed at (0, 0)
// unturned, 100 pixels high until a run sets the bar height, and its code
// line shown or not.
void SetUpLabelBarcode(barcode::TKvBarcode& barcode, bool showText);

} // namespace app
