// Symbols per second for the engine's GetWidth on label texts, and, when
// libzint is available, its ZBarcode_Encode on the same texts in the same run.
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

void BM_Vantrel(benchmark::State& state, const Case& c) {
    const std::vector<std::string> texts = Texts(c.numeric);
    TKvBarcode bc;
    bc.SetTyp(c.typ);
    bc.SetCheckSum(c.checksum);
    std::size_t i = 0;
    for (auto _ : state) {
        bc.SetText(texts[i]);
        benchmark::DoNotOptimize(bc.GetWidth());
        i = (i + 1) % texts.size();
    }
    state.SetItemsProcessed(state.iterations());
}

#ifdef VANTREL_HAVE_ZINT
void BM_Zint(benchmark::State& state, const Case& c) {
    const std::vector<std::string> texts = Texts(c.numeric);
    zint_symbol* symbol = ZBarcode_Create();
    std::size_t i = 0;
    for (auto _ : state) {
        ZBarcode_Clear(symbol);
        symbol->symbology = c.zintSymbology;
        const std::string& t = texts[i];
        const int rc =
            ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()));
        if (rc >= ZINT_ERROR) state.SkipWithError(symbol->errtxt);
        benchmark::DoNotOptimize(symbol->width);
        i = (i + 1) % texts.size();
    }
    ZBarcode_Delete(symbol);
    state.SetItemsProcessed(state.iterations());
}
#endif

int Register() {
    for (const Case& c : Cases) {
        benchmark::RegisterBenchmark((std::string("vantrel/") + c.name).c_str(), BM_Vantrel, c);
#ifdef VANTREL_HAVE_ZINT
        benchmark::RegisterBenchmark((std::string("zint/") + c.name).c_str(), BM_Zint, c);
#endif
    }
    return 0;
}
const int registered = Register();

} // namespace

BENCHMARK_MAIN();
