// Drawing a symbol: one filled polygon per element, turned by Angle, or
// its elements as boxes, unturned; then the caption.
#include "Barcode.h"

#include "platform/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace barcode {

namespace {

using vcl::TPoint;

int R(long double v) { return static_cast<int>(vcl::RoundHalfEven(v)); }

struct Turn {
    long double sin;
    long double cos;
    bool quarter; // a multiple of 90 degrees: sin and cos are 0, 1 or -1
    // The same as whole numbers, for quarter turns: converting long doubles
    // per corner would cost more than the rest of the drawing.
    int isin = 0;
    int icos = 1;
};

// Multiples of 90 degrees get exact values, so no residue decides a rounding.
Turn TurnOf(double angle) {
    if (std::isfinite(angle) && std::fmod(angle, 90.0) == 0.0) {
        const long long quarter = (static_cast<long long>(std::fmod(angle, 360.0) / 90.0) + 4) % 4;
        static constexpr int s[] = {0, 1, 0, -1}, c[] = {1, 0, -1, 0};
        return {static_cast<long double>(s[quarter]), static_cast<long double>(c[quarter]), true, s[quarter],
                c[quarter]};
    }
    const long double a = angle / 180.0L * std::numbers::pi_v<long double>;
    return {std::sin(a), std::cos(a), false};
}

TPoint Rotate(const TPoint& p, const Turn& t) {
    if (t.quarter) {
        // Whole numbers need no rounding; the same 32-bit wrap as R.
        const std::int64_t s = t.isin, c = t.icos;
        return {static_cast<int>(p.x * c + p.y * s), static_cast<int>(-p.x * s + p.y * c)};
    }
    return {R(p.x * t.cos + p.y * t.sin), R(-p.x * t.sin + p.y * t.cos)};
}

// Brings the bounding box of the turned W x H rectangle back to (0, 0). Height
// is the caller's: the sums are taken in 64 bits and wrap to 32 as R does.
TPoint Offset(int W, int H, const Turn& t) {
    auto pt = [](std::int64_t x, std::int64_t y) { return TPoint{static_cast<int>(x), static_cast<int>(y)}; };
    using vcl::RoundHalfEven;
    if (t.sin >= 0 && t.cos >= 0) return pt(0, RoundHalfEven(W * t.sin));
    if (t.sin >= 0) return pt(-RoundHalfEven(W * t.cos), RoundHalfEven(W * t.sin - H * t.cos));
    if (t.cos >= 0) return pt(-RoundHalfEven(H * t.sin), 0);
    return pt(-RoundHalfEven(W * t.cos) - RoundHalfEven(H * t.sin), -RoundHalfEven(H * t.cos));
}

} // namespace

void TKvBarcode::DrawBarcode(TCanvas& canvas) {
    // Made first: if it raises, nothing is drawn.
    const std::string pattern = MakeData();
    DrawBarcode(canvas, pattern, PatternWidth(pattern));
}

template <class F> void TKvBarcode::Drawing(TCanvas& canvas, F&& draw) {
    const TFont font = canvas.Font();
    const vcl::TPen pen = canvas.Pen();
    const vcl::TBrush brush = canvas.Brush();
    draw();
    canvas.Font().Assign(font);
    canvas.Pen().Assign(pen);
    canvas.Brush().Assign(brush);
}

void TKvBarcode::DrawBarcode(TCanvas& canvas, const std::string& pattern, int width) {
    Drawing(canvas, [&] {
        DoLines(pattern, width, canvas);
        if (FShowText != bcoNone) DrawText(canvas, width);
    });
}

void TKvBarcode::DrawUpright(TCanvas& canvas, const std::string& pattern, int width) {
    Drawing(canvas, [&] {
        // Room for the spaces and, after it, for the bars, as many as the
        // pattern has elements each; kept from symbol to symbol, so a label
        // allocates none and its elements are written without a check each.
        thread_local std::vector<vcl::TRect> room;
        const std::size_t most = pattern.size();
        if (room.size() < 2 * most) room.resize(2 * most);
        vcl::TRect* const spaces = room.data();
        vcl::TRect* const bars = spaces + most;
        vcl::TRect *space = spaces, *bar = bars;
        // Copies: the fields would be read again after every element
        // written, which might have changed them for all the compiler knows.
        const int x0 = FLeft, y0 = FTop, bottom = vcl::WrapAdd32(FTop, FHeight);
        ForEachElement(pattern, [&](int left, int right, int top, TBarLineType kind) {
            *(kind == white ? space : bar)++ = {vcl::WrapAdd32(x0, left), vcl::WrapAdd32(y0, top),
                                                vcl::WrapAdd32(x0, right), bottom};
        });
        canvas.FillBoxes(std::span<const vcl::TRect>(spaces, space), FColor);
        canvas.FillBoxes(std::span<const vcl::TRect>(bars, bar), FColorBar);
        if (FShowText != bcoNone) DrawText(canvas, width);
    });
}

template <class F> void TKvBarcode::ForEachElement(const std::string& pattern, F&& f) const {
    // Height is the caller's: two fifths of it are taken in 64 bits.
    const int half = static_cast<int>(std::int64_t{FHeight} * 2 / 5);
    int x = 0;
    // Pixels the bar reduction took off the last bar, which the space after
    // it paints: every element keeps its place.
    int cut = 0;
    for (char c : pattern) {
        int w = 0;
        TBarLineType kind{};
        OneBarProps(c, w, kind);
        int left = x, drawn = w;
        if (kind == white) {
            left -= cut;
            drawn += cut;
            cut = 0;
        } else {
            cut = std::clamp(FBarWidthReduction, 0, std::max(w - 1, 0));
            drawn -= cut;
        }
        // A short bar stands on the full bars' baseline, as POSTNET readers
        // expect: hung from the top, it reads as another valid number turned.
        f(left, left + drawn - 1, kind == black_half ? FHeight - half : 0, kind);
        x += w;
    }
}

void TKvBarcode::DoLines(const std::string& pattern, int width, TCanvas& canvas) {
    const Turn t = TurnOf(FAngle);
    const TPoint off = Offset(width, FHeight, t);
    const TPoint origin{vcl::WrapAdd32(FLeft, off.x), vcl::WrapAdd32(FTop, off.y)};
    canvas.Pen().Width = 1;
    std::vector<TPoint> corners(4);
    ForEachElement(pattern, [&](int left, int right, int top, TBarLineType kind) {
        const TColor color = kind == white ? FColor : FColorBar;
        canvas.Pen().Color = color;
        canvas.Brush().Color = color;
        const TPoint raw[4] = {{left, top}, {left, FHeight}, {right, FHeight}, {right, top}};
        for (int i = 0; i < 4; ++i) {
            const TPoint p = Rotate(raw[i], t);
            corners[i] = {vcl::WrapAdd32(p.x, origin.x), vcl::WrapAdd32(p.y, origin.y)};
        }
        canvas.Polygon(corners);
    });
}

void TKvBarcode::DrawText(TCanvas& canvas, int width) {
    canvas.Font().Assign(*FShowTextFont);
    canvas.Brush().Color = vcl::clWhite;
    int x = FLeft;
    const bool right = FShowTextPosition == stpTopRight || FShowTextPosition == stpBottomRight;
    const bool centre = FShowTextPosition == stpTopCenter || FShowTextPosition == stpBottomCenter;
    if (right || centre) {
        // The canvas measures the text: its width is not the engine's to bound.
        const std::int64_t free = std::int64_t{width} - canvas.TextWidth(CaptionText());
        x = vcl::WrapAdd32(FLeft, static_cast<int>(right ? free : free / 2));
    }
    const bool bottom = FShowTextPosition == stpBottomLeft || FShowTextPosition == stpBottomRight ||
                        FShowTextPosition == stpBottomCenter;
    const int y = bottom ? vcl::WrapAdd32(FTop, vcl::WrapAdd32(FHeight, 1)) : FTop;
    if (FShowText == bcoCode || FShowText == bcoBoth) canvas.TextOut(x, y, CaptionText());
    if (FShowText == bcoTyp || FShowText == bcoBoth)
        canvas.TextOut(FLeft, vcl::WrapAdd32(FTop, R(2.5L * canvas.Font().Height)), GetTypText());
}

void TKvBarcode::DrawText(TCanvas& canvas) {
    const bool measured = FShowTextPosition == stpTopRight || FShowTextPosition == stpBottomRight ||
                          FShowTextPosition == stpTopCenter || FShowTextPosition == stpBottomCenter;
    DrawText(canvas, measured ? GetWidth() : 0);
}

int TKvBarcode::GetCanvasWidth() {
    const Turn t = TurnOf(FAngle);
    const int W = GetWidth();
    return R(W * std::fabs(t.cos) + FHeight * std::fabs(t.sin) + 0.5L);
}

int TKvBarcode::GetCanvasHeight() {
    const Turn t = TurnOf(FAngle);
    const int W = GetWidth();
    return R(W * std::fabs(t.sin) + FHeight * std::fabs(t.cos) + 0.5L);
}

} // namespace barcode
