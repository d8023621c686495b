// The settings record: every value of the window that describes a sheet, in
// the fixed 272-byte little-endian layout of the settings file.
#pragma once

#include "platform/Graphics.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace app {

static_assert(std::endian::native == std::endian::little, "the record is stored as held in memory");

struct SheetSettings {
    char barcodeText[24];     // label prefix, NUL-padded; no terminator at 24 characters
    std::int32_t value;       // number of the first label
    std::int32_t increment;   // added after every label
    std::uint8_t displayText; // nonzero: caption shown
    std::uint8_t reserved33[3];
    std::int32_t barHeight; // millimetres
    std::uint8_t reserved40[4];
    std::int32_t pageSize; // paper-size list item, 0..7, -1 none
    double pageHeight;     // millimetres, as are all lengths below
    double pageWidth;
    std::int32_t pageNo; // sheets a print run prints
    std::uint8_t reserved68[4];
    double topMargin;
    double leftMargin;
    double rightMargin;
    double bottomMargin;
    double cellHeight;
    double cellWidth;
    std::int32_t col;
    std::uint8_t reserved124[12];
    std::int32_t row;
    std::uint8_t reserved140[12];
    std::int32_t length;     // digit count of the number
    std::int16_t codeFormat; // symbology list item, 0..3, -1 none
    std::uint8_t reserved158[114];

    // The prefix: up to the first NUL or 24 characters.
    std::string Prefix() const;
    // Stores the first 24 characters, NUL-padded.
    void SetPrefix(const std::string& text);
};

// What the window starts with when there is no settings file: the record of
// its design defaults (A4, "Code 128") and the initial-string box's font.
SheetSettings DefaultSheetSettings();
vcl::TFont DefaultBoxFont();

static_assert(sizeof(SheetSettings) == 272);
static_assert(offsetof(SheetSettings, value) == 24);
static_assert(offsetof(SheetSettings, increment) == 28);
static_assert(offsetof(SheetSettings, displayText) == 32);
static_assert(offsetof(SheetSettings, barHeight) == 36);
static_assert(offsetof(SheetSettings, pageSize) == 44);
static_assert(offsetof(SheetSettings, pageHeight) == 48);
static_assert(offsetof(SheetSettings, pageWidth) == 56);
static_assert(offsetof(SheetSettings, pageNo) == 64);
static_assert(offsetof(SheetSettings, topMargin) == 72);
static_assert(offsetof(SheetSettings, leftMargin) == 80);
static_assert(offsetof(SheetSettings, rightMargin) == 88);
static_assert(offsetof(SheetSettings, bottomMargin) == 96);
static_assert(offsetof(SheetSettings, cellHeight) == 104);
static_assert(offsetof(SheetSettings, cellWidth) == 112);
static_assert(offsetof(SheetSettings, col) == 120);
static_assert(offsetof(SheetSettings, row) == 136);
static_assert(offsetof(SheetSettings, length) == 152);
static_assert(offsetof(SheetSettings, codeFormat) == 156);

} // namespace app
