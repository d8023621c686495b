/*
 * Converts between the drawing font and the 60-byte logical-font record, one function for each
 * direction. The colour is not carried and comes back black; record fields without a counterpart
 * in the font are written as zero and ignored on reading.
 */
#include "app/settings/LogFont.h"

#include <algorithm>
#include <cstring>

namespace app {

namespace {
constexpr std::int32_t FW_NORMAL = 400;
constexpr std::int32_t FW_BOLD = 700;
constexpr std::uint8_t DEFAULT_PITCH = 0;
constexpr std::uint8_t FIXED_PITCH = 1;
constexpr std::uint8_t VARIABLE_PITCH = 2;
} // namespace

LOGFONTA LogFontOf(const vcl::TFont& font) {
    LOGFONTA lf{};
    lf.lfHeight = font.Height;
    lf.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.Italic ? 1 : 0;
    lf.lfUnderline = font.Underline ? 1 : 0;
    lf.lfStrikeOut = font.StrikeOut ? 1 : 0;
    lf.lfCharSet = font.Charset;
    switch (font.Pitch) {
    case vcl::TFontPitch::fpFixed: lf.lfPitchAndFamily = FIXED_PITCH; break;
    case vcl::TFontPitch::fpVariable: lf.lfPitchAndFamily = VARIABLE_PITCH; break;
    default: lf.lfPitchAndFamily = DEFAULT_PITCH; break;
    }
    // lf starts out zeroed, so copying at most 31 bytes leaves a NUL behind the name without
    // writing one.
    std::memcpy(lf.lfFaceName, font.Name.data(), std::min(font.Name.size(), sizeof lf.lfFaceName - 1));
    return lf;
}

vcl::TFont FontOfLogFont(const LOGFONTA& lf) {
    vcl::TFont font;
    const char* end = std::find(lf.lfFaceName, lf.lfFaceName + sizeof lf.lfFaceName, '\0');
    font.Name.assign(lf.lfFaceName, end);
    font.Height = lf.lfHeight;
    font.Bold = lf.lfWeight >= 600;
    font.Italic = lf.lfItalic != 0;
    font.Underline = lf.lfUnderline != 0;
    font.StrikeOut = lf.lfStrikeOut != 0;
    font.Charset = lf.lfCharSet;
    // The mask drops the bits above the pitch: 49 (binary 110001) gives 1, fixed. The remaining
    // value 3 falls to the default.
    switch (lf.lfPitchAndFamily & 3) {
    case FIXED_PITCH: font.Pitch = vcl::TFontPitch::fpFixed; break;
    case VARIABLE_PITCH: font.Pitch = vcl::TFontPitch::fpVariable; break;
    default: font.Pitch = vcl::TFontPitch::fpDefault; break;
    }
    font.Color = vcl::clBlack;
    return font;
}

} // namespace app
