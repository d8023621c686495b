// The operating system's logical-font record, as the settings file stores
// the initial-string box's font after the settings record.
#pragma once

#include "platform/Graphics.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace app {

static_assert(std::endian::native == std::endian::little, "the record is stored as held in memory");

struct LOGFONTA {
    std::int32_t lfHeight; // negative: character height in pixels
    std::int32_t lfWidth;
    std::int32_t lfEscapement;
    std::int32_t lfOrientation;
    std::int32_t lfWeight; // 400 normal, 700 bold
    std::uint8_t lfItalic;
    std::uint8_t lfUnderline;
    std::uint8_t lfStrikeOut;
    std::uint8_t lfCharSet;
    std::uint8_t lfOutPrecision;
    std::uint8_t lfClipPrecision;
    std::uint8_t lfQuality;
    std::uint8_t lfPitchAndFamily; // low two bits: 0 default, 1 fixed, 2 variable
    char lfFaceName[32];           // NUL-terminated when written by us; may lack it when read
};

static_assert(sizeof(LOGFONTA) == 60);
static_assert(offsetof(LOGFONTA, lfWeight) == 16);
static_assert(offsetof(LOGFONTA, lfItalic) == 20);
static_assert(offsetof(LOGFONTA, lfCharSet) == 23);
static_assert(offsetof(LOGFONTA, lfPitchAndFamily) == 27);
static_assert(offsetof(LOGFONTA, lfFaceName) == 28);

// The record that describes font; the colour has no place in it. A face name
// longer than 31 characters is cut so that the terminator fits.
LOGFONTA LogFontOf(const vcl::TFont& font);

// The font a record describes, in black. Reads the face name up to its first
// NUL or its 32nd byte; a weight of 600 or more is bold.
vcl::TFont FontOfLogFont(const LOGFONTA& record);

} // namespace app
