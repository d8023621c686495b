#include "Graphics.h"

#include <cmath>

namespace vcl {

namespace {
// a * b / c rounded half away from zero, as the platform's MulDiv does.
int MulDiv(int a, int b, int c) { return static_cast<int>(std::lround(static_cast<double>(a) * b / c)); }
} // namespace

int TFont::Size() const { return -MulDiv(Height, 72, FontPixelsPerInch); }

void TFont::SetSize(int points) { Height = -MulDiv(points, FontPixelsPerInch, 72); }

} // namespace vcl
