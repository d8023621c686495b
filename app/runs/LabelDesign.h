// The choices a sheet offers (its symbologies and papers, as the window's
// lists and the record number them) and how a label's symbol is set up.
#pragma once

#include "app/sheet/Document.h"
#include "barcode/Barcode.h"

#include <array>
#include <optional>
#include <string>

namespace app {

// The window's lists in their order: the record holds the item index.
inline constexpr std::array<const char*, 4> FormatItems = {"Code 128", "EAN128", "Code 39", "Code 93"};
inline constexpr std::array<const char*, 8> PaperItems = {"A3", "A4", "A5", "A6", "B5", "C5", "Letter", "Legal"};

// The name of every print job: the window's preview title.
inline constexpr char JobTitle[] = "<document>";

// The symbology of a codeFormat item; none for anything else.
std::optional<barcode::TBarcodeType> SymbologyOfFormat(int codeFormat);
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
