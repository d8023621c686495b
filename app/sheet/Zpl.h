// ZPL for label printers without a driver: each page becomes one label
// format holding the page's image at the printer's dots as a ^GF graphic of
// our own bars, so that what the printer burns is what we drew, dot for dot
// (not the printer's own barcode commands).
#pragma once

#include "app/sheet/Document.h"

#include <QImage>

#include <string>

namespace app {

// The page drawn in black and white on dotsPerInch's dots, antialiasing off.
QImage PageDots(const TZrPage& page, double widthMm, double heightMm, double dotsPerInch);

// One label format for an image of dots (dark pixels print): ^PW and ^LL
// give the label's size in dots, ^GFA its dots in ZPL's compressed hex.
std::string ZplLabel(const QImage& dots);

} // namespace app
