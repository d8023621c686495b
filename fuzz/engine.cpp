// Drives the barcode component through arbitrary settings and texts.
//
// Input layout (missing bytes read as 0):
//   [0]      Typ, any byte (23..255 are outside the table)
//   [1]      bit 0 Checksum
//   [2]      CheckSumMethod, any byte
//   [3]      ShowText, any byte
//   [4]      ShowTextPosition, any byte
//   [5]      Modul, signed byte (SetModul refuses what lies outside 1..49)
//   [6..13]  Ratio, raw IEEE double (NaN, infinities, negatives, huge)
//   [14..15] Height, signed 16-bit little-endian
//   [16..23] Angle, raw IEEE double
//   [24..27] wanted width for SetWidth, signed 32-bit little-endian
//   [28..]   Text, arbitrary bytes
//
// Aborts when WhatBarsCarry raises or calls carried a text whose pattern run
// fails, when MakeData returns a character outside the pattern alphabet,
// when a second run on the text the first left measures otherwise, or when
// anything other than a vcl::Exception is thrown.
#include "barcode/Barcode.h"
#include "fuzz/FuzzChecks.h"
#include "platform/RecordingCanvas.h"
#include "platform/SysUtils.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using fuzzchecks::Guarded;

namespace {

constexpr std::size_t HeaderSize = 28;

bool InAlphabet(char c) { return (c >= '0' && c <= '3') || (c >= '5' && c <= '8') || (c >= 'A' && c <= 'D'); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t header[HeaderSize] = {};
    std::memcpy(header, data, size < HeaderSize ? size : HeaderSize);
    const std::string text = size > HeaderSize
                                 ? std::string(reinterpret_cast<const char*>(data) + HeaderSize, size - HeaderSize)
                                 : std::string();
    double ratio = 0, angle = 0;
    std::memcpy(&ratio, header + 6, sizeof ratio);
    std::memcpy(&angle, header + 16, sizeof angle);
    const auto height = static_cast<std::int16_t>(header[14] | header[15] << 8);
    const auto wanted = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(header[24]) | static_cast<std::uint32_t>(header[25]) << 8 |
        static_cast<std::uint32_t>(header[26]) << 16 | static_cast<std::uint32_t>(header[27]) << 24);

    barcode::TKvBarcode bc;
    bc.SetTyp(static_cast<barcode::TBarcodeType>(header[0]));
    bc.SetCheckSum(header[1] & 1);
    bc.SetCheckSumMethod(static_cast<barcode::TCheckSumMethod>(header[2]));
    bc.SetShowText(static_cast<barcode::TBarcodeOption>(header[3]));
    bc.SetShowTextPosition(static_cast<barcode::TShowTextPosition>(header[4]));
    bc.SetModul(static_cast<std::int8_t>(header[5]));
    bc.SetRatio(ratio);
    bc.SetHeight(height);
    bc.SetAngle(angle);
    bc.SetText(text);

    // Asked before anything else, as a label run asks: it never raises, and
    // a text it says is carried makes its pattern.
    barcode::TCarried what;
    try {
        what = bc.WhatBarsCarry();
    } catch (...) {
        std::fprintf(stderr, "WhatBarsCarry raised (Typ %d)\n", header[0]);
        std::abort();
    }
    if (what.Carried != what.Message.empty()) {
        std::fprintf(stderr, "carried %d with the message '%s'\n", what.Carried, what.Message.c_str());
        std::abort();
    }
    if (what.Carried) {
        barcode::TKvBarcode copy;
        copy.Assign(&bc);
        copy.SetOnChange({});
        try {
            copy.MakeData();
        } catch (const vcl::Exception& e) {
            std::fprintf(stderr, "carried, yet the pattern run fails: %s\n", e.Message().c_str());
            std::abort();
        }
    }

    Guarded("MakeData", [&] {
        const std::string pattern = bc.MakeData();
        for (char c : pattern) {
            if (!InAlphabet(c)) {
                std::fprintf(stderr, "pattern character 0x%02x outside the alphabet (Typ %d)\n",
                             static_cast<unsigned char>(c), header[0]);
                std::abort();
            }
        }
        // The pattern made once and drawn by the caller, as a label run does.
        const int width = bc.PatternWidth(pattern);
        vcl::RecordingCanvas canvas;
        bc.DrawBarcode(canvas, pattern, width);
        if (bc.GetWidth() != width) {
            std::fprintf(stderr, "a second run measures %d, the first %d (Typ %d)\n", bc.GetWidth(), width, header[0]);
            std::abort();
        }
    });
    Guarded("GetWidth", [&] { bc.GetWidth(); });
    Guarded("GetCanvasWidth", [&] { bc.GetCanvasWidth(); });
    Guarded("GetCanvasHeight", [&] { bc.GetCanvasHeight(); });
    Guarded("DrawBarcode", [&] {
        vcl::RecordingCanvas canvas;
        bc.DrawBarcode(canvas);
    });
    Guarded("SetWidth", [&] { bc.SetWidth(wanted); });
    return 0;
}
