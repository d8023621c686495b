// A symbol file: one recorded symbol as BMP, PNG, SVG or PDF, on its white
// ground. vantrel symbol and the window's Save Barcode write through it.
#pragma once

#include "platform/RecordingCanvas.h"

#include <QString>

#include <optional>

class QIODevice;

namespace app {

enum class TSymbolFileKind { Bmp, Png, Svg, Pdf };

// By a file name's suffix, ignoring case; none for another suffix.
std::optional<TSymbolFileKind> SymbolFileKindOfSuffix(const QString& suffix);

// The recording shifted by (dx, dy) onto a white width x height area, every
// gap kept (TWhiteElements::All); a PDF page counts a pixel 1/96 inch.
// False when the picture could not be drawn or encoded.
bool EncodeSymbolFile(QIODevice& out, TSymbolFileKind kind, const vcl::RecordingCanvas& recording, int width,
                      int height, int dx = 0, int dy = 0);

} // namespace app
