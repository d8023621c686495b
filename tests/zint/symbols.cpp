// The libzint symbols without Qt: names, levels, libzint's refusals, sizes and
// quiet zones, and the drawing held against libzint's own raster output.
#include "zint/ZintSymbol.h"

#include "barcode/Barcode.h"
#include "platform/RecordingCanvas.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <set>

using namespace zint;

namespace {

// Throws on an unknown name, so a misspelt one ends the test with a message instead of a null
// dereference. The reference is to the catalogue's own entry, not to a copy.
const TZintSymbology& Sym(const char* name) {
    const TZintSymbology* sym = FindZintSymbology(name);
    if (!sym) throw std::runtime_error(std::string("no symbology ") + name);
    return *sym;
}

// Lower case without spaces, hyphens and underscores, so that spellings of one name compare equal:
// "GS1-128" and "gs1_128" both become "gs1128".
std::string Folded(std::string_view name) {
    std::string out;
    for (char c : name)
        if (c != ' ' && c != '-' && c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

TZintOptions WithEcc(std::string ecc) {
    TZintOptions o;
    o.Ecc = std::move(ecc);
    return o;
}
TZintOptions WithBarHeight(double modules) {
    TZintOptions o;
    o.BarHeight = modules;
    return o;
}
TZintOptions WithModuleMm(double mm) {
    TZintOptions o;
    o.ModuleMm = mm;
    return o;
}

// Raises with a message containing part.
void ExpectRefused(const std::function<void()>& f, const std::string& part) {
    // Only vcl::Exception counts as a refusal; another exception type passes through and fails the
    // test. The failures recorded here are not fatal, so a loop over cases goes on to the next
    // one.
    try {
        f();
        ADD_FAILURE() << "not refused; expected '" << part << "'";
    } catch (const vcl::Exception& e) {
        EXPECT_NE(e.Message().find(part), std::string::npos) << e.Message();
    }
}

// A sample text per symbology.
const struct {
    const char* name;
    // GS1 element strings carry their AIs in parentheses, which libzint reads only with
    // GS1PARENS_MODE. The 13-digit numbers leave out the check digit, which the encoder adds.
    const char* text;
} Samples[] = {
    {"QR Code", "https://example.com/asset/000123"},
    {"Micro QR", "KORVA-1"},
    {"Data Matrix", "KORVA-0010"},
    {"GS1 DataMatrix", "(01)09501101530003(10)ABC123"},
    {"PDF417", "KORVA-0010"},
    {"Aztec", "KORVA-0010"},
    {"GS1-128", "(01)09501101530003(10)ABC123"},
    {"GS1 DataBar Omnidirectional", "0950110153000"},
    {"GS1 DataBar Limited", "0950110153000"},
    {"GS1 DataBar Expanded", "(01)09501101530003(10)ABC123"},
    {"ITF-14", "0950110153000"},
};

// The dots a recording covers, by the canvas's rule: minX..maxX, minY..maxY.
struct Coverage {
    int width, height;
    std::vector<char> dark;
    // Marks the dots of every polygon and skips other calls such as texts. Each polygon is taken
    // as the box around its four corners, so their order does not matter.
    Coverage(const vcl::RecordingCanvas& rec, int w, int h) : width(w), height(h), dark(std::size_t(w) * h, 0) {
        for (const vcl::CanvasCall& call : rec.Calls()) {
            const auto* p = std::get_if<vcl::PolygonCall>(&call);
            if (!p) continue;
            const auto pts = rec.PointsOf(*p);
            EXPECT_EQ(pts.size(), 4u);
            auto [x0, x1] = std::minmax({pts[0].x, pts[1].x, pts[2].x, pts[3].x});
            auto [y0, y1] = std::minmax({pts[0].y, pts[1].y, pts[2].y, pts[3].y});
            // Both ends are inclusive: corners at x 5 and 7 cover three columns. What lies off the
            // bitmap is clipped without a failure, so a test that looks for stray ink has to leave
            // a margin around the symbol.
            for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y)
                for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x) dark[std::size_t(y) * w + x] = 1;
        }
    }
    // Does no range check; callers keep x and y inside width and height.
    bool at(int x, int y) const { return dark[std::size_t(y) * width + x] != 0; }
};

// libzint's own raster of the same symbol, one pixel per module.
struct Raster {
    int width = 0, height = 0;
    std::vector<char> dark;
};
// The reference for the drawing tests, made by calling libzint directly. It includes the quiet
// zones, so module (c, r) of the ink box is found at column Left + c and row Top + r.
Raster LibzintRaster(const TZintSymbology& sym, const std::string& text) {
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
    s->symbology = sym.Id;
    s->input_mode = sym.Data == TZintData::Gs1 ? GS1_MODE | GS1PARENS_MODE : UNICODE_MODE;
    // Keeps libzint's automatic choice to square sizes, leaving out the rectangular ones.
    if (sym.Id == BARCODE_DATAMATRIX) s->option_3 = DM_SQUARE;
    // At scale 1 libzint's raster has two pixels to a module; half of that makes one pixel one
    // module, which lets the tests index it by module.
    s->scale = 0.5f;
    s->output_options = BARCODE_QUIET_ZONES | COMPLIANT_HEIGHT;
    // Codes below ZINT_ERROR are success or warnings, which still give a symbol. Length 0 tells
    // libzint to measure the text up to its terminating null; the last 0 is the rotation.
    EXPECT_LT(ZBarcode_Encode_and_Buffer(s.get(), reinterpret_cast<const unsigned char*>(text.c_str()), 0, 0),
              ZINT_ERROR);
    Raster r{s->bitmap_width, s->bitmap_height, {}};
    // The bitmap has three bytes a pixel, and for black on white the first one is enough to tell
    // dark from light.
    for (int i = 0; i < r.width * r.height; ++i) r.dark.push_back(s->bitmap[3 * i] == 0 ? 1 : 0);
    return r;
}

} // namespace

TEST(ZintCatalogue, NamesAreFoundInEverySpelling) {
    const struct {
        const char* name;
        const char* found; // nullptr: no symbology
    } cases[] = {
        {"QR Code", "QR Code"},
        {"qrcode", "QR Code"},
        {"QR", "QR Code"},
        {"micro-qr", "Micro QR"},
        {"Micro QR Code", "Micro QR"},
        {"Data Matrix", "Data Matrix"},
        {"DATAMATRIX", "Data Matrix"},
        {"GS1 Data Matrix", "GS1 DataMatrix"},
        {"pdf 417", "PDF417"},
        {"Aztec Code", "Aztec"},
        {"GS1-128", "GS1-128"},
        {"gs1_128", "GS1-128"},
        {"DataBar", "GS1 DataBar Omnidirectional"},
        {"gs1 databar limited", "GS1 DataBar Limited"},
        {"DataBar Expanded", "GS1 DataBar Expanded"},
        {"RSS-14", "GS1 DataBar Omnidirectional"},
        {"ITF14", "ITF-14"},
        {"", nullptr},
        {" - _", nullptr},
        {"Code 128", nullptr},
        {"EAN-128", nullptr}, // the engine's EAN128 types keep the name
        {"ITF", nullptr},
        {"QR Code 2", nullptr},
    };
    // EXPECT_STREQ takes two null pointers as equal and null as different from any string, so the
    // rows that expect no symbology need no branch of their own.
    for (const auto& c : cases) {
        const TZintSymbology* sym = FindZintSymbology(c.name);
        EXPECT_STREQ(sym ? sym->Name : nullptr, c.found) << c.name;
    }
}

// Checks the catalogue against three things: libzint's valid ids, the help list, which runs
// parallel to the catalogue, and the names of the engine. Names are compared folded, so a clash
// that differs only in case or hyphens is found too.
TEST(ZintCatalogue, EveryEntryIsLibzintsAndNoNameIsTheEngines) {
    std::set<std::string> engine;
    for (const barcode::TBCdata& row : barcode::BCdata) engine.insert(Folded(row.Name));
    const std::vector<std::string> help = ZintSymbologyNames();
    // Fatal on a mismatch, since the loop below indexes help by catalogue position.
    ASSERT_EQ(help.size(), ZintSymbologies().size());
    std::set<std::string> seen;
    for (std::size_t i = 0; i < ZintSymbologies().size(); ++i) {
        const TZintSymbology& sym = ZintSymbologies()[i];
        EXPECT_TRUE(ZBarcode_ValidID(sym.Id)) << sym.Name;
        EXPECT_EQ(help[i].rfind(sym.Name, 0), 0u) << help[i];
        EXPECT_EQ(FindZintSymbology(sym.Name), &sym);
        std::vector<const char*> names{sym.Name};
        names.insert(names.end(), sym.Aliases.begin(), sym.Aliases.end());
        for (const char* name : names) {
            EXPECT_EQ(FindZintSymbology(name), &sym) << name;
            EXPECT_EQ(engine.count(Folded(name)), 0u) << name << " is an engine name";
            // The set spans all entries, so a folded name used twice is caught both within one
            // symbology and between two of them.
            EXPECT_TRUE(seen.insert(Folded(name)).second) << name << " twice";
            // Compares pointers: the first element is sym.Name itself, so only the aliases are
            // looked up inside the help line. The name has already been checked at the line's
            // start.
            if (name != sym.Name) {
                EXPECT_NE(help[i].find(name), std::string::npos) << help[i];
            }
        }
        // Linear GS1 symbols have no level; 2D ones size by the module.
        EXPECT_EQ(sym.TwoD, sym.Id != BARCODE_GS1_128 && sym.Id != BARCODE_DBAR_OMN && sym.Id != BARCODE_DBAR_LTD &&
                                sym.Id != BARCODE_DBAR_EXP && sym.Id != BARCODE_ITF14)
            << sym.Name;
    }
}

TEST(ZintCatalogue, ErrorCorrectionLevelsReachLibzint) {
    // The level is asked for in lower case, so this also holds the lookup to ignoring case.
    EXPECT_EQ(FindZintEcc(Sym("QR Code"), "m").Value, 2);
    EXPECT_EQ(FindZintEcc(Sym("Aztec"), "50%").Value, 4);
    ExpectRefused([] { FindZintEcc(Sym("QR Code"), "X"); }, "QR Code has no error-correction level 'X' (L, M, Q, H)");
    ExpectRefused([] { FindZintEcc(Sym("Micro QR"), "H"); }, "(L, M, Q)");
    ExpectRefused([] { EncodeZint("A", Sym("Data Matrix"), WithEcc("L")); },
                  "Data Matrix has no error-correction level to choose");
    // More correction, more modules for the same text.
    const std::string text = "https://example.com/asset/000123";
    for (const char* name : {"QR Code", "PDF417", "Aztec"}) {
        const TZintSymbology& sym = Sym(name);
        // Relies on each symbology listing its levels from weakest to strongest: front() must be
        // the lowest and back() the highest. The area in modules is compared because more
        // correction may add rows, columns or both.
        const TZintSymbol low = EncodeZint(text, sym, WithEcc(sym.EccLevels.front().Name));
        const TZintSymbol high = EncodeZint(text, sym, WithEcc(sym.EccLevels.back().Name));
        EXPECT_LT(low.Width() * low.Height(), high.Width() * high.Height()) << name;
    }
}

TEST(ZintEncode, LibzintsRefusalsArePassedOn) {
    const struct {
        const char* symbology;
        std::string text;
        const char* message; // part of the exception's message
    } cases[] = {
        // GS1 validation: AI syntax, lengths, check digits (the last only a
        // warning in libzint, refused here).
        {"GS1-128", "(01)0950110153000", "GS1-128: Error 259: Invalid data length for AI (01)"},
        {"GS1-128", "0109501101530003", "Data does not start with an AI"},
        {"GS1-128", "(23)ABC", "Invalid AI (23)"},
        {"GS1-128", "(01)09501101530004", "GS1-128: Error 261: AI (01) position 14: Bad checksum '4', expected '3'"},
        {"GS1 DataMatrix", "(01)09501101530004(10)ABC", "Bad checksum '4', expected '3'"},
        {"GS1 DataBar Expanded", "(01)09501101530004", "Bad checksum '4', expected '3'"},
        {"GS1-128", "(10)AB\xe9", "Extended ASCII characters are not supported by GS1"},
        {"GS1 DataBar Omnidirectional", "09501101530004", "Invalid check digit '4', expecting '3'"},
        {"GS1 DataBar Limited", "2950110153000", "Input out of range"},
        {"ITF-14", "12A", "Invalid character in data (digits only)"},
        // Too long for the symbology.
        {"ITF-14", "09501101530003", "ITF-14: Error 311: Input too long (13 character maximum)"},
        {"GS1 DataBar Omnidirectional", "095011015300031", "Input too long (14 character maximum)"},
        {"Micro QR", std::string(40, 'A'), "Micro QR: Error 562: Input data too long"},
        {"QR Code", std::string(8000, 'A'), "QR Code: Error 561: Input too long"},
        {"Data Matrix", std::string(4000, 'A'), "Data Matrix: Error 760: Data too long to fit in symbol"},
        {"Aztec", std::string(4000, 'A'), "Aztec: Error 502: Input too long"},
        {"PDF417", std::string(4000, 'A'), "PDF417: Error 463: Input string too long"},
    };
    for (const auto& c : cases) ExpectRefused([&] { EncodeZint(c.text, Sym(c.symbology)); }, c.message);
    // Word for word what libzint says, behind the symbology's name.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> direct(ZBarcode_Create(), ZBarcode_Delete);
    // The same faulty text goes straight to libzint, so the expected wording comes from the linked
    // library and not from a string fixed here. The assertion below makes sure that errtxt holds
    // an error before it is compared.
    direct->symbology = BARCODE_GS1_128;
    direct->input_mode = GS1_MODE | GS1PARENS_MODE;
    ASSERT_GE(ZBarcode_Encode(direct.get(), reinterpret_cast<const unsigned char*>("(01)0950110153000"), 0),
              ZINT_ERROR);
    try {
        EncodeZint("(01)0950110153000", Sym("GS1-128"));
        ADD_FAILURE() << "not refused";
    } catch (const vcl::Exception& e) {
        EXPECT_EQ(e.Message(), std::string("GS1-128: ") + direct->errtxt);
    }
    // Empty text has to be refused by every entry, so a symbology added to the catalogue is
    // covered without a new case.
    for (const TZintSymbology& sym : ZintSymbologies())
        ExpectRefused([&] { EncodeZint("", sym); }, std::string(sym.Name) + ": Error");
    ExpectRefused([] { EncodeZint("A", Sym("QR Code"), WithModuleMm(0)); }, "module size 0 mm is out of range");
    ExpectRefused([] { EncodeZint("123", Sym("ITF-14"), WithBarHeight(-1)); }, "bar height -1 is no height");
    ExpectRefused([] { EncodeZint("123", Sym("ITF-14"), WithBarHeight(5000)); }, "Height out of range");
}

TEST(ZintEncode, WarningsComeBackWithTheSymbol) {
    // Below the standard's height: libzint warns and makes it all the same.
    const TZintSymbol low = EncodeZint("0950110153000", Sym("GS1 DataBar Omnidirectional"), WithBarHeight(10));
    // The height asked for is 10 modules and the standard one 33, as the second symbol shows. The
    // warning must not change the result: the height stays 10 and is not raised.
    EXPECT_NE(low.Warning().find("Height not compliant with standards"), std::string::npos) << low.Warning();
    EXPECT_EQ(low.Height(), 10);
    const TZintSymbol standard = EncodeZint("0950110153000", Sym("GS1 DataBar Omnidirectional"));
    EXPECT_EQ(standard.Warning(), "");
    EXPECT_EQ(standard.Height(), 33);
}

TEST(ZintSize, ModuleSizeAndQuietZonesShowInTheSize) {
    const struct {
        const char* symbology;
        const char* text;
        // A height of 0 means that it is not checked, for symbols whose height libzint decides.
        float width, height; // modules of the ink box
        TZintQuietZones quiet;
    } cases[] = {
        {"QR Code", "HELLO", 21, 21, {4, 4, 4, 4}},
        {"Micro QR", "1", 11, 11, {2, 2, 2, 2}},
        {"Data Matrix", "ABC", 10, 10, {1, 1, 1, 1}},
        {"PDF417", "ABC", 103, 0, {2, 2, 2, 2}}, // rows of libzint's height
        {"Aztec", "ABC", 15, 15, {0, 0, 0, 0}},
        {"GS1-128", "(01)09501101530003", 134, 0, {10, 0, 10, 0}},
        {"ITF-14", "0950110153000", 165, 0, {0, 0, 0, 0}}, // the bearer bars enclose its quiet zones
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbology);
        const TZintSymbol s = EncodeZint(c.text, Sym(c.symbology));
        EXPECT_EQ(s.Width(), c.width);
        if (c.height) {
            EXPECT_EQ(s.Height(), c.height);
        }
        EXPECT_EQ(s.QuietZones().Left, c.quiet.Left);
        EXPECT_EQ(s.QuietZones().Top, c.quiet.Top);
        EXPECT_EQ(s.QuietZones().Right, c.quiet.Right);
        EXPECT_EQ(s.QuietZones().Bottom, c.quiet.Bottom);
        // Sizes scale with the module, quiet zones included: the QR Code of 21 modules at m = 3 is
        // 63 units wide, and 63 + (4 + 4) * 3 = 87 with its quiet zones. The height goes through
        // rounding because it may be a fraction of a module.
        for (const int m : {1, 3, 7}) {
            const TZintSize ink = s.Size(m);
            EXPECT_EQ(ink.Width, static_cast<int>(c.width) * m);
            EXPECT_EQ(ink.Height, vcl::RoundHalfEven(s.Height() * m));
            EXPECT_EQ(s.SizeWithQuietZones(m), (TZintSize{ink.Width + (c.quiet.Left + c.quiet.Right) * m,
                                                          ink.Height + (c.quiet.Top + c.quiet.Bottom) * m}));
        }
    }
    const TZintSymbol qr = EncodeZint("HELLO", Sym("QR Code"), WithModuleMm(0.25));
    EXPECT_EQ(qr.ModuleMm(), 0.25);
    ExpectRefused([&] { qr.Size(0); }, "out of range");
    ExpectRefused([&] { qr.SizeWithQuietZones(MaxModuleUnits + 1); }, "out of range");
}

TEST(ZintSize, ModuleInWholeDots) {
    const struct {
        // Dots are mm / 25.4 * dpi, rounded: 0.5 mm at 203 dpi is 3.996, so 4. At 96 dpi 0.05 mm
        // is only 0.19 and is raised to 1, since a module of no dots could not be drawn.
        double mm;
        int dpi, dots;
    } cases[] = {
        {0.5, 203, 4},
        {0.5, 300, 6},
        {0.5, 600, 12},
        {0.33, 300, 4},
        {0.25, 203, 2},
        {0.05, 96, 1}, // never 0
        // Two and a half dots: halves away from zero, as every length the
        // sheet puts on dots (vcl::MmToDots).
        {0.5, 127, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(ModuleDots(c.mm, c.dpi), c.dots) << c.mm << " mm at " << c.dpi;
    // 0.04 lies just under the 0.05 accepted above. NaN compares false with everything, so a check
    // that only asks whether the value is too small or too large would let it through.
    for (double mm : {0.0, -1.0, 0.04, 30.0, std::numeric_limits<double>::quiet_NaN()})
        ExpectRefused([&] { ModuleDots(mm, 300); }, "out of range");
    ExpectRefused([] { ModuleDots(0.5, 0); }, "Resolution of 0 dpi is out of range");
}

// Compares the drawing with libzint's raster unit by unit, at one and at three units a module, so
// a gap, an overlap into a light module or a shift by one unit shows up.
TEST(ZintDraw, EveryModuleCoversWholeUnitsAsLibzintsRasterHasIt) {
    for (const auto& sample : Samples) {
        const TZintSymbology& sym = Sym(sample.name);
        const TZintSymbol s = EncodeZint(sample.text, sym);
        const Raster raster = LibzintRaster(sym, sample.text);
        const TZintQuietZones& q = s.QuietZones();
        for (const int m : {1, 3}) {
            SCOPED_TRACE(std::string(sample.name) + " module " + std::to_string(m));
            // The two margins differ, so a mix-up of x and y shows. They also leave room around
            // the symbol in which stray ink can be seen.
            const int left = 5, top = 2;
            const TZintSize size = s.Size(m);
            vcl::RecordingCanvas rec;
            s.Draw(rec, left, top, m);
            const Coverage cover(rec, size.Width + 2 * left, size.Height + 2 * top);
            // Nothing outside the ink box.
            for (int y = 0; y < cover.height; ++y)
                for (int x = 0; x < cover.width; ++x)
                    if (x < left || y < top || x >= left + size.Width || y >= top + size.Height) {
                        ASSERT_FALSE(cover.at(x, y)) << x << "," << y;
                    }
            // Module rows of a 2D symbol, the middle row of a linear one's bars.
            std::vector<int> rows;
            if (sym.TwoD)
                for (int r = 0; r < static_cast<int>(s.Height()); ++r) rows.push_back(r);
            else
                rows.push_back(static_cast<int>(s.Height()) / 2);
            // A 2D symbol is compared in every row. A linear one is sampled once across the middle
            // of its bars, away from whatever runs along its top and bottom, such as the bearer
            // bars of ITF-14.
            for (const int r : rows) {
                for (int c = 0; c < static_cast<int>(s.Width()); ++c) {
                    // The raster carries quiet zones and the drawing does not, hence the offsets:
                    // module (0, 0) of a QR Code with zones of 4 is at row 4, column 4 of the
                    // raster.
                    const bool expected = raster.dark[std::size_t(q.Top + r) * raster.width + q.Left + c] != 0;
                    for (int dy = 0; dy < (sym.TwoD ? m : 1); ++dy)
                        for (int dx = 0; dx < m; ++dx) {
                            const int y = sym.TwoD ? top + r * m + dy : top + size.Height / 2;
                            ASSERT_EQ(cover.at(left + c * m + dx, y), expected) << "module " << c << "," << r;
                        }
                }
            }
        }
    }
}

// A bar width reduction of n units takes the last n units of every dark
// run off: a 2D symbol's at its right and bottom edges, a linear one's
// bars at their right; the modules keep their places, and a run too small
// for it keeps its first unit.
TEST(ZintDraw, AReductionThinsEveryDarkRunAtItsRightAndBottomEdges) {
    for (const auto& sample : Samples) {
        const TZintSymbology& sym = Sym(sample.name);
        const TZintSymbol s = EncodeZint(sample.text, sym);
        const Raster raster = LibzintRaster(sym, sample.text);
        const TZintQuietZones& q = s.QuietZones();
        const int columns = static_cast<int>(s.Width()), rows = static_cast<int>(s.Height());
        // Positions outside the symbol count as light, so a run that reaches the symbol's edge
        // ends there and is thinned like any other.
        auto dark = [&](int c, int r) {
            return c >= 0 && r >= 0 && c < columns && r < rows &&
                   raster.dark[std::size_t(q.Top + r) * raster.width + q.Left + c] != 0;
        };
        // The first two pairs cut less than a module and are checked unit by unit. In {1, 1} and
        // {2, 5} the cut is at least a whole module, so a short run would vanish without the rule
        // that its first unit stays.
        for (const auto& [m, n] : {std::pair{3, 1}, {3, 2}, {1, 1}, {2, 5}}) {
            SCOPED_TRACE(std::string(sample.name) + " module " + std::to_string(m) + " less " + std::to_string(n));
            const TZintSize size = s.Size(m);
            vcl::RecordingCanvas rec;
            s.Draw(rec, 0, 0, m, false, vcl::clBlack, n);
            const Coverage cover(rec, size.Width, size.Height);
            for (int r = 0; r < rows; ++r) {
                // A linear symbol's bars across their middle.
                const int y = sym.TwoD ? r * m : size.Height / 2;
                if (!sym.TwoD && r != rows / 2) continue;
                // For a linear symbol the sampled unit row is turned back into a module row, so
                // that the raster is read at the height at which the drawing is.
                const int rowOf = sym.TwoD ? r : y / m;
                for (int c = 0; c < columns; ++c) {
                    // A run's top-left unit stays however great the reduction.
                    if (dark(c, rowOf) && !dark(c - 1, rowOf) && !(sym.TwoD && dark(c, r - 1))) {
                        ASSERT_TRUE(cover.at(c * m, y)) << c << "," << r;
                    }
                    // From here on the cut has to stay within one module. With m = 2 and n = 5 it
                    // reaches into the modules further left, which the test by direct neighbours
                    // below cannot express.
                    if (n >= m) continue;
                    for (int dy = 0; dy < (sym.TwoD ? m : 1); ++dy)
                        for (int dx = 0; dx < m; ++dx) {
                            // Only a module with a light neighbour on the right loses units there:
                            // with m = 3 and n = 1, a run of two modules covers units 0 to 5 and
                            // gives up unit 5, while unit 2 stays.
                            const bool cutRight = dx >= m - n && !dark(c + 1, rowOf);
                            const bool cutBelow = sym.TwoD && dy >= m - n && !dark(c, r + 1);
                            ASSERT_EQ(cover.at(c * m + dx, y + dy), dark(c, rowOf) && !cutRight && !cutBelow)
                                << "module " << c << "," << r << " unit " << dx << "," << dy;
                        }
                }
            }
        }
    }
}

TEST(ZintDraw, AdjacentModulesOfARowAreOneRectangle) {
    for (const auto& sample : Samples) {
        SCOPED_TRACE(sample.name);
        const TZintSymbol s = EncodeZint(sample.text, Sym(sample.name));
        vcl::RecordingCanvas rec;
        s.Draw(rec, 0, 0, 2, false, 0x00123456);
        std::vector<std::array<int, 4>> boxes; // x0, y0, x1, y1
        for (const vcl::CanvasCall& call : rec.Calls()) {
            // std::get throws on another kind of call, so this also demands that nothing but
            // polygons is drawn when no text is asked for.
            const auto& p = std::get<vcl::PolygonCall>(call);
            EXPECT_EQ(p.penColor, 0x00123456u);
            EXPECT_EQ(p.brushColor, 0x00123456u);
            EXPECT_EQ(p.penWidth, 1);
            const auto pts = rec.PointsOf(p);
            // Takes corners 0 and 2 as top left and bottom right, so unlike Coverage this test
            // depends on the order in which Draw lists them.
            boxes.push_back({pts[0].x, pts[0].y, pts[2].x, pts[2].y});
        }
        // Corners are inclusive, so two boxes touch when one starts a unit after the other ends.
        // Boxes with the same top and bottom that touch should have been one.
        for (const auto& a : boxes)
            for (const auto& b : boxes)
                EXPECT_FALSE(a[1] == b[1] && a[3] == b[3] && a[2] + 1 == b[0])
                    << "rectangles at x " << a[0] << " and " << b[0] << " of one row band touch";
    }
    // A finder pattern's top edge: seven dark modules, one rectangle.
    const TZintSymbol qr = EncodeZint("HELLO", Sym("QR Code"));
    vcl::RecordingCanvas rec;
    qr.Draw(rec, 0, 0, 3);
    const auto& first = std::get<vcl::PolygonCall>(rec.Calls().front());
    const auto pts = rec.PointsOf(first);
    EXPECT_EQ(pts[0], (vcl::TPoint{0, 0}));
    // Seven modules of 3 units cover 0 to 20, so the last column is 20 and not 21.
    EXPECT_EQ(pts[2].x, 7 * 3 - 1);
}

TEST(ZintDraw, TextOfLinearSymbolsWhenAskedAndTheCanvasAsItWas) {
    const TZintSymbol s = EncodeZint("(01)09501101530003(10)ABC123", Sym("GS1-128"));
    vcl::RecordingCanvas rec;
    // Font, pen and brush get unusual values first, so that the checks at the end can tell whether
    // Draw put them back. The font is also the one the text has to be drawn in.
    rec.Font().Height = -20;
    rec.Pen().Color = 0x00FF0000;
    rec.Pen().Width = 3;
    rec.Brush().Color = 0x0000FF00;
    s.Draw(rec, 10, 20, 2, true);
    std::vector<vcl::TextCall> texts;
    for (const vcl::CanvasCall& call : rec.Calls())
        if (const auto* t = std::get_if<vcl::TextCall>(&call)) texts.push_back(*t);
    ASSERT_EQ(texts.size(), 1u);
    // The text keeps its parentheses and has 28 characters, the number used in the centring check
    // below.
    EXPECT_EQ(texts[0].text, "(01)09501101530003(10)ABC123");
    EXPECT_EQ(texts[0].font.Height, -20);
    EXPECT_EQ(texts[0].y, 20 + s.TextTop(2));
    EXPECT_EQ(s.TextTop(2), s.Size(2).Height + 2);
    // Centred under the bars (the recording's measure: 6 units a character).
    EXPECT_EQ(texts[0].x, 10 + (s.Size(2).Width - 6 * 28) / 2);
    EXPECT_EQ(rec.Font().Height, -20);
    EXPECT_EQ(rec.Pen().Color, 0x00FF0000u);
    EXPECT_EQ(rec.Pen().Width, 3);
    EXPECT_EQ(rec.Brush().Color, 0x0000FF00u);

    // Two ways to get no text: the linear symbol without asking for it, and the QR Code although
    // it is asked for, as twoD is also passed as the text flag.
    for (bool twoD : {false, true}) {
        vcl::RecordingCanvas plain;
        (twoD ? EncodeZint("HELLO", Sym("QR Code")) : s).Draw(plain, 0, 0, 2, twoD);
        for (const vcl::CanvasCall& call : plain.Calls()) EXPECT_TRUE(std::holds_alternative<vcl::PolygonCall>(call));
    }
}

TEST(ZintDraw, RefusesWhatTheCanvasCannotHoldBeforeDrawing) {
    const TZintSymbol s = EncodeZint("HELLO", Sym("QR Code"));
    vcl::RecordingCanvas rec;
    ExpectRefused([&] { s.Draw(rec, 0, 0, 0); }, "Module of 0 units is out of range (1 to 10000)");
    // The symbol is 21 modules wide, so starting 10 units before the largest int its far edge
    // would overflow. The same is tried downwards next.
    ExpectRefused([&] { s.Draw(rec, std::numeric_limits<int>::max() - 10, 0, 1); }, "beyond the canvas");
    ExpectRefused([&] { s.Draw(rec, 0, std::numeric_limits<int>::max() - 10, 1); }, "beyond the canvas");
    // Each refusal has to come before the first call, or a failed Draw would leave part of a
    // symbol on the canvas.
    EXPECT_TRUE(rec.Calls().empty());
}
