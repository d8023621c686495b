// Text to modules, symbols per second: the modules of one symbol as a row of
// 0 (space) and 1 (bar), the form `zint --dump` prints. Ours: MakeData, then
// the pattern expanded at Modul 1, Ratio 2 (one pixel a module). libzint's,
// when it is installed: ZBarcode_Encode, then its encoded_data row read out.
// Both sides are checked once, before timing, to give the same modules for
// every benchmark text; the outcome is the benchmark's label.
#include "barcode/Barcode.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#ifdef VANTREL_HAVE_ZINT
#include <zint.h>
#endif

namespace {

using namespace barcode;

struct Case {
    const char* name;
    TBarcodeType typ;
    bool checksum;
    int zintSymbology;
    bool numeric; // EAN-13 takes twelve digits, the others the label text
};

#ifdef VANTREL_HAVE_ZINT
// Code 128 in code set B alone, as our Code 128 B: libzint's BARCODE_CODE128
// would choose code set C for the digits.
constexpr int ZintCode128B = BARCODE_CODE128B, ZintCode39 = BARCODE_CODE39, ZintCode93 = BARCODE_CODE93,
              ZintEan13 = BARCODE_EANX;
#else
constexpr int ZintCode128B = 0, ZintCode39 = 0, ZintCode93 = 0, ZintEan13 = 0;
#endif

const Case Cases[] = {
    {"Code128B", bcCode128B, false, ZintCode128B, false},
    {"Code39", bcCode39, false, ZintCode39, false},
    {"Code93", bcCode93, false, ZintCode93, false},
    {"EAN13", bcCodeEAN13, true, ZintEan13, true},
};

// 10,000 texts: KORVA-0000 .. KORVA-9999, or 40063813nnnn for EAN-13.
std::vector<std::string> Texts(bool numeric) {
    std::vector<std::string> texts;
    char buf[32];
    for (int n = 0; n < 10000; ++n) {
        std::snprintf(buf, sizeof buf, numeric ? "40063813%04d" : "KORVA-%04d", n);
        texts.emplace_back(buf);
    }
    return texts;
}

std::string OurModules(TKvBarcode& bc, const std::string& text) {
    bc.SetText(text);
    const std::string pattern = bc.MakeData();
    std::string modules;
    for (char c : pattern) {
        int width = 0;
        TBarLineType kind{};
        bc.OneBarProps(c, width, kind);
        modules.append(static_cast<std::size_t>(width), kind == white ? '0' : '1');
    }
    return modules;
}

TKvBarcode& Prepared(TKvBarcode& bc, const Case& c) {
    bc.SetTyp(c.typ);
    bc.SetCheckSum(c.checksum);
    return bc;
}

void BM_Vantrel(benchmark::State& state, const Case& c, const std::string& label) {
    const std::vector<std::string> texts = Texts(c.numeric);
    TKvBarcode bc;
    Prepared(bc, c);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(OurModules(bc, texts[i]));
        i = (i + 1) % texts.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(label);
}

#ifdef VANTREL_HAVE_ZINT
// Row 0 of the symbol, one bit a module, the first module in the lowest bit.
std::string ZintModules(zint_symbol* symbol, int symbology, const std::string& text) {
    ZBarcode_Clear(symbol);
    symbol->symbology = symbology;
    const int rc =
        ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (rc >= ZINT_ERROR) return std::string("error: ") + symbol->errtxt;
    std::string modules;
    for (int x = 0; x < symbol->width; ++x) modules += (symbol->encoded_data[0][x >> 3] >> (x & 7)) & 1 ? '1' : '0';
    return modules;
}

void BM_Zint(benchmark::State& state, const Case& c, const std::string& label) {
    const std::vector<std::string> texts = Texts(c.numeric);
    zint_symbol* symbol = ZBarcode_Create();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ZintModules(symbol, c.zintSymbology, texts[i]));
        i = (i + 1) % texts.size();
    }
    ZBarcode_Delete(symbol);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(label);
}

// Whether both sides give the same modules for every text, and where not.
std::string Agreement(const Case& c) {
    TKvBarcode bc;
    Prepared(bc, c);
    zint_symbol* symbol = ZBarcode_Create();
    int differing = 0;
    std::string first;
    const std::vector<std::string> texts = Texts(c.numeric);
    for (const std::string& t : texts) {
        const std::string ours = OurModules(bc, t), theirs = ZintModules(symbol, c.zintSymbology, t);
        if (ours != theirs && differing++ == 0) first = "first '" + t + "': " + ours + " vs " + theirs;
    }
    ZBarcode_Delete(symbol);
    const std::string total = std::to_string(texts.size());
    return differing == 0
               ? "same modules as libzint for all " + total + " texts"
               : "modules differ from libzint for " + std::to_string(differing) + " of " + total + " texts; " + first;
}
#endif

int Register() {
    for (const Case& c : Cases) {
#ifdef VANTREL_HAVE_ZINT
        const std::string label = Agreement(c);
        std::fprintf(stderr, "%s: %s\n", c.name, label.c_str());
        benchmark::RegisterBenchmark((std::string("zint/") + c.name).c_str(), BM_Zint, c, label);
#else
        const std::string label = "libzint not installed: not compared";
#endif
        benchmark::RegisterBenchmark((std::string("vantrel/") + c.name).c_str(), BM_Vantrel, c, label);
    }
    return 0;
}
const int registered = Register();

} // namespace

BENCHMARK_MAIN();
