// Encoding through libzint's vector output and drawing the result in whole
// canvas units per module.
#include "ZintSymbol.h"

#include "platform/SysUtils.h"
#include "platform/Units.h"
#include "platform/Utf8.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace zint {

namespace {

using vcl::Exception;
using vcl::Format;

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolDeleter>;

SymbolPtr NewSymbol() {
    SymbolPtr s(ZBarcode_Create());
    if (!s) throw Exception("libzint: out of memory");
    return s;
}

bool HasNonAscii(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// One call per encode: the same settings for the symbol and for a check of its GS1 data.
void Configure(zint_symbol& s, const TZintSymbology& sym, const TZintEcc* ecc) {
    s.symbology = sym.Id;
    switch (sym.Data) {
    case TZintData::Text: s.input_mode = UNICODE_MODE; break;
    case TZintData::Gs1: s.input_mode = GS1_MODE | GS1PARENS_MODE; break;
    case TZintData::Digits: s.input_mode = DATA_MODE; break;
    }
    // Square sizes only: a label's cell is laid out for a square.
    if (sym.Id == BARCODE_DATAMATRIX) s.option_3 = DM_SQUARE;
    if (ecc) s.option_1 = ecc->Value;
}

[[noreturn]] void Refuse(const TZintSymbology& sym, const zint_symbol& s) {
    throw Exception(Format("%s: %s", sym.Name, s.errtxt));
}

void ReadVector(const zint_vector& v, std::vector<TZintRect>& rects, std::vector<TZintHexagon>& hexagons,
                std::vector<TZintCircle>& circles, std::vector<TZintString>& strings) {
    for (const zint_vector_rect* r = v.rectangles; r; r = r->next) {
        // Colours other than the foreground are Ultracode's; white is no ink.
        if (r->colour == 8) continue;
        rects.push_back({r->x, r->y, r->width, r->height});
    }
    for (const zint_vector_hexagon* h = v.hexagons; h; h = h->next)
        hexagons.push_back({h->x, h->y, h->diameter, h->rotation});
    for (const zint_vector_circle* c = v.circles; c; c = c->next)
        circles.push_back({c->x, c->y, c->diameter, c->width, c->colour != 0});
    for (const zint_vector_string* t = v.strings; t; t = t->next)
        strings.push_back({t->x, t->y, t->fsize, t->halign,
                           vcl::Utf8ToLatin1Lossy(std::string_view(reinterpret_cast<const char*>(t->text),
                                                                   static_cast<std::size_t>(t->length)))});
}

// Rectangles of one row band (same top, same height) that touch become one:
// fewer shapes to record and replay, the same dots covered.
std::vector<TZintRect> Merged(std::vector<TZintRect> rects) {
    std::sort(rects.begin(), rects.end(), [](const TZintRect& a, const TZintRect& b) {
        if (a.Y != b.Y) return a.Y < b.Y;
        if (a.Height != b.Height) return a.Height < b.Height;
        return a.X < b.X;
    });
    std::vector<TZintRect> out;
    for (const TZintRect& r : rects) {
        if (!out.empty()) {
            TZintRect& last = out.back();
            if (last.Y == r.Y && last.Height == r.Height && last.X + last.Width >= r.X) {
                last.Width = std::max(last.Width, r.X + r.Width - last.X);
                continue;
            }
        }
        out.push_back(r);
    }
    return out;
}

int Whole(float modules) { return static_cast<int>(std::lround(modules)); }

void CheckModule(int module) {
    if (module < 1 || module > MaxModuleUnits)
        throw Exception(Format("Module of %d units is out of range (1 to %d)", module, MaxModuleUnits));
}

// modules x module canvas units, rounded to the unit grid. Most are whole
// already (libzint places modules on whole module units): those need no
// rounding, which costs a fifth of a sheet of QR codes.
std::int64_t Units(double modules, int module) {
    const double units = modules * module;
    if (units == std::floor(units) && std::abs(units) < 9e15) return static_cast<std::int64_t>(units);
    return vcl::RoundHalfEven(units);
}

int ToInt(std::int64_t v) {
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw Exception("The symbol lies beyond the canvas's coordinates");
    return static_cast<int>(v);
}

} // namespace

int ModuleDots(double mm, int dpi) {
    if (!(mm >= MinModuleMm && mm <= MaxModuleMm))
        throw Exception(Format("Module size %s mm is out of range (%s to %s mm)", vcl::FloatToStr(mm).c_str(),
                               vcl::FloatToStr(MinModuleMm).c_str(), vcl::FloatToStr(MaxModuleMm).c_str()));
    if (dpi < 1 || dpi > 100000) throw Exception(Format("Resolution of %d dpi is out of range (1 to 100000)", dpi));
    return static_cast<int>(std::max<std::int64_t>(1, static_cast<std::int64_t>(vcl::MmToDots(mm, dpi))));
}

TZintSymbol EncodeZint(const std::string& text, const TZintSymbology& sym, const TZintOptions& options) {
    if (!(options.ModuleMm >= MinModuleMm && options.ModuleMm <= MaxModuleMm))
        throw Exception(Format("%s: module size %s mm is out of range (%s to %s mm)", sym.Name,
                               vcl::FloatToStr(options.ModuleMm).c_str(), vcl::FloatToStr(MinModuleMm).c_str(),
                               vcl::FloatToStr(MaxModuleMm).c_str()));
    if (!sym.TwoD && !(std::isfinite(options.BarHeight) && options.BarHeight >= 0))
        throw Exception(Format("%s: bar height %s is no height", sym.Name, vcl::FloatToStr(options.BarHeight).c_str()));
    const TZintEcc* ecc = options.Ecc.empty() ? nullptr : &FindZintEcc(sym, options.Ecc);

    // QR and the other text symbologies take UTF-8 and write ISO 8859-1,
    // their default character set, where every character fits it. PDF417's
    // default is code page 437, so its non-ASCII texts say ISO 8859-1 (ECI 3).
    const std::string data = sym.Data == TZintData::Text ? vcl::Latin1ToUtf8(text) : text;
    if (data.size() > 4 * ZINT_MAX_DATA_LEN)
        throw Exception(Format("%s: input too long (%zu bytes)", sym.Name, data.size()));
    const auto length = static_cast<int>(data.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());

    SymbolPtr s = NewSymbol();
    Configure(*s, sym, ecc);
    if (sym.Id == BARCODE_PDF417 && HasNonAscii(text)) s->eci = 3;
    s->scale = 0.5f; // one vector unit per module
    s->output_options = BARCODE_QUIET_ZONES | COMPLIANT_HEIGHT;
    s->show_hrt = sym.TwoD ? 0 : 1;
    if (!sym.TwoD && options.BarHeight > 0) s->height = static_cast<float>(options.BarHeight);

    const int rc = ZBarcode_Encode_and_Buffer_Vector(s.get(), bytes, length, 0);
    if (rc >= ZINT_ERROR) Refuse(sym, *s);
    if (rc != 0 && sym.Data != TZintData::Text) {
        // libzint only warns about GS1 data it finds wrong, a check digit
        // say; printed, such a label carries a number that is not the
        // product's. The same data again with warnings as errors, and no
        // height of ours that could be the warning instead.
        SymbolPtr check = NewSymbol();
        Configure(*check, sym, ecc);
        check->warn_level = WARN_FAIL_ALL;
        if (ZBarcode_Encode(check.get(), bytes, length) >= ZINT_ERROR) Refuse(sym, *check);
    }
    if (!s->vector) throw Exception(Format("%s: libzint made no drawing", sym.Name));

    TZintSymbol out;
    out.FSymbology = &sym;
    out.FModuleMm = options.ModuleMm;
    if (rc != 0) out.FWarning = s->errtxt;
    std::vector<TZintRect> rects;
    ReadVector(*s->vector, rects, out.FHexagons, out.FCircles, out.FStrings);
    if (rects.empty() && out.FHexagons.empty()) throw Exception(Format("%s: libzint drew nothing", sym.Name));

    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    auto extend = [&](float x0, float y0, float x1, float y1) {
        minX = std::min(minX, x0);
        minY = std::min(minY, y0);
        maxX = std::max(maxX, x1);
        maxY = std::max(maxY, y1);
    };
    for (const TZintRect& r : rects) extend(r.X, r.Y, r.X + r.Width, r.Y + r.Height);
    for (const TZintHexagon& h : out.FHexagons)
        extend(h.X - h.Diameter / 2, h.Y - h.Diameter / 2, h.X + h.Diameter / 2, h.Y + h.Diameter / 2);
    for (const TZintCircle& c : out.FCircles)
        if (!c.Light) extend(c.X - c.Diameter / 2, c.Y - c.Diameter / 2, c.X + c.Diameter / 2, c.Y + c.Diameter / 2);

    // libzint's compliant layout puts the required light margins around the
    // ink (inside the bearer bars for ITF-14). Below a linear symbol's bars
    // comes its text; its vertical margins are even, as libzint makes them.
    const zint_vector& v = *s->vector;
    out.FQuiet.Left = Whole(minX);
    out.FQuiet.Top = Whole(minY);
    out.FQuiet.Right = Whole(v.width - maxX);
    out.FQuiet.Bottom = out.FStrings.empty() ? Whole(v.height - maxY) : out.FQuiet.Top;
    out.FWidth = maxX - minX;
    out.FHeight = maxY - minY;

    for (TZintRect& r : rects) {
        r.X -= minX;
        r.Y -= minY;
    }
    out.FRects = Merged(std::move(rects));
    for (TZintHexagon& h : out.FHexagons) h.X -= minX, h.Y -= minY;
    for (TZintCircle& c : out.FCircles) c.X -= minX, c.Y -= minY;
    for (TZintString& t : out.FStrings) t.X -= minX, t.Y -= minY;
    return out;
}

TZintSize TZintSymbol::Size(int module) const {
    CheckModule(module);
    return {ToInt(Units(FWidth, module)), ToInt(Units(FHeight, module))};
}

TZintSize TZintSymbol::SizeWithQuietZones(int module) const {
    const TZintSize ink = Size(module);
    return {ToInt(std::int64_t{ink.Width} + std::int64_t{FQuiet.Left + FQuiet.Right} * module),
            ToInt(std::int64_t{ink.Height} + std::int64_t{FQuiet.Top + FQuiet.Bottom} * module)};
}

int TZintSymbol::TextTop(int module) const { return ToInt(std::int64_t{Size(module).Height} + module); }

std::vector<TZintSymbol::TDarkBox> TZintSymbol::DarkBoxes(int module, int reduction) const {
    std::vector<TDarkBox> boxes;
    boxes.reserve(FRects.size());
    for (const TZintRect& r : FRects)
        boxes.push_back({Units(r.X, module), Units(r.Y, module), Units(double{r.X} + r.Width, module),
                         Units(double{r.Y} + r.Height, module)});
    if (reduction <= 0) return boxes;
    // Less ink where it spreads: each dark run loses the reduction at its
    // right edge, and a 2D symbol's at its bottom edge too, every module
    // keeping its place on the grid. A linear symbol's bearer bars, wider
    // than tall, are no bars to narrow. Nothing vanishes: a box keeps a unit.
    auto cut = [reduction](std::int64_t from, std::int64_t to) {
        return std::clamp<std::int64_t>(to - from - 1, 0, reduction);
    };
    if (!FSymbology->TwoD) {
        for (TDarkBox& b : boxes)
            if (b.y1 - b.y0 >= b.x1 - b.x0) b.x1 -= cut(b.x0, b.x1);
        return boxes;
    }
    // The boxes by their top edge, left to right: what lies below a box.
    std::map<std::int64_t, std::vector<const TDarkBox*>> byTop;
    for (const TDarkBox& b : boxes) byTop[b.y0].push_back(&b);
    for (auto& [y, row] : byTop)
        std::sort(row.begin(), row.end(), [](const TDarkBox* a, const TDarkBox* b) { return a->x0 < b->x0; });
    std::vector<TDarkBox> out;
    out.reserve(boxes.size() * 2);
    for (const TDarkBox& b : boxes) {
        const std::int64_t right = b.x1 - cut(b.x0, b.x1), bottom = b.y1 - cut(b.y0, b.y1);
        // Left to right: full height where dark lies below, shortened where light does.
        std::int64_t x = b.x0;
        auto piece = [&](std::int64_t to, std::int64_t y1) {
            to = std::min(to, right);
            if (to <= x) return;
            if (!out.empty() && out.back().y0 == b.y0 && out.back().y1 == y1 && out.back().x1 == x)
                out.back().x1 = to;
            else
                out.push_back({x, b.y0, to, y1});
            x = to;
        };
        if (const auto below = byTop.find(b.y1); below != byTop.end())
            for (const TDarkBox* c : below->second) {
                if (c->x1 <= x) continue;
                if (c->x0 >= right) break;
                piece(c->x0, bottom);
                piece(c->x1, b.y1);
            }
        piece(right, bottom);
    }
    return out;
}

void TZintSymbol::Draw(vcl::TCanvas& canvas, int left, int top, int module, bool showText, vcl::TColor color,
                       int reduction) const {
    CheckModule(module);
    if (!FHexagons.empty() || !FCircles.empty())
        throw Exception(Format("%s: hexagons and circles cannot be drawn", FSymbology->Name));
    // Checked before anything is drawn: a refusal leaves no half symbol.
    const TZintSize size = Size(module);
    ToInt(std::int64_t{left} + size.Width);
    ToInt(std::int64_t{top} + TextTop(module));

    const vcl::TFont font = canvas.Font();
    const vcl::TPen pen = canvas.Pen();
    const vcl::TBrush brush = canvas.Brush();
    canvas.Pen().Width = 1;
    canvas.Pen().Color = color;
    canvas.Brush().Color = color;
    vcl::TPoint corners[4];
    for (const TDarkBox& b : DarkBoxes(module, reduction)) {
        if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;
        corners[0] = {static_cast<int>(left + b.x0), static_cast<int>(top + b.y0)};
        corners[1] = {static_cast<int>(left + b.x0), static_cast<int>(top + b.y1 - 1)};
        corners[2] = {static_cast<int>(left + b.x1 - 1), static_cast<int>(top + b.y1 - 1)};
        corners[3] = {static_cast<int>(left + b.x1 - 1), static_cast<int>(top + b.y0)};
        canvas.Polygon(corners);
    }
    if (showText && !FStrings.empty()) {
        canvas.Brush().Color = vcl::clWhite;
        const int y = top + TextTop(module);
        for (const TZintString& t : FStrings) {
            const std::int64_t anchor = left + Units(t.X, module);
            const int width = t.HAlign == 1 ? 0 : canvas.TextWidth(t.Text);
            const std::int64_t x = t.HAlign == 0 ? anchor - width / 2 : anchor - width;
            canvas.TextOut(ToInt(x), y, t.Text);
        }
    }
    canvas.Font().Assign(font);
    canvas.Pen().Assign(pen);
    canvas.Brush().Assign(brush);
}

} // namespace zint
