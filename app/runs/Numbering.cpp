#include "app/runs/Numbering.h"

#include "app/i18n/Translators.h"
#include "platform/SysUtils.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace app {

namespace {

// The widest zero padding a number gets. A digit count outside what the
// window offers can only come from a damaged settings file; 32 already holds
// any 32-bit number with room to spare.
constexpr int MaxPadWidth = 32;

} // namespace

std::string FormatNumber(std::int32_t number, int padWidth) {
    const bool negative = number < 0;
    std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::string text;
    if (negative) text += '-';
    const int used = count + (negative ? 1 : 0);
    if (padWidth > used) text.append(static_cast<std::size_t>(padWidth - used), '0');
    while (count > 0) text += digits[--count];
    return text;
}

TSerialNumbering::TSerialNumbering(std::string prefix, std::int32_t first, std::int32_t increment, std::int32_t length)
    : FPrefix(std::move(prefix)), FNumber(first), FIncrement(increment),
      FPadWidth(std::clamp<std::int32_t>(length, 0, MaxPadWidth)) {
    // A text is longer than the count only by its own digits and sign (the
    // padding never passes the count), so the numbers that fit form one
    // range: up to 10^length - 1, down to -(10^(length-1) - 1).
    constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    if (length <= 0) return; // every number is longer than that
    std::int64_t power = 1;
    for (std::int32_t i = 0; i < std::min(length, 11); ++i) power *= 10;
    FHighest = static_cast<std::int32_t>(std::min<std::int64_t>(power - 1, Max));
    FLowest = length > 10 ? Min : static_cast<std::int32_t>(-(power / 10 - 1));
}

void TSerialNumbering::Overflow() {
    if (!FPrefix.empty()) FPrefix[0] = static_cast<char>(static_cast<unsigned char>(FPrefix[0]) + 1u);
    FNumber = 1;
}

std::string TSerialNumbering::Take() {
    // The restart is not tested again: with a count of 0 or less every
    // label overflows once.
    if (Overflows(FNumber)) Overflow();
    return FPrefix + FormatNumber(FNumber, FPadWidth);
}

std::string TSerialNumbering::WhyNextRepeats() const {
    if (!Overflows(FNumber)) return {};
    if (FPrefix.empty())
        return Message(QCoreApplication::translate(
                           "app::TLabelRun", "the number %1 has outgrown its digits and there is no initial string to "
                                             "advance, so the numbers would start again"),
                       FNumber);
    if (static_cast<unsigned char>(FPrefix[0]) == 0xFF)
        return Message(
            QCoreApplication::translate("app::TLabelRun",
                                        "the number %1 has outgrown its digits and the first character of \"%2\" is "
                                        "the last there is, so the initial string cannot advance"),
            FNumber, vcl::TLatin1(FPrefix));
    return {};
}

void TSerialNumbering::Advance() { FNumber = vcl::WrapAdd32(FNumber, FIncrement); }

void TSerialNumbering::Skip(std::int64_t labels) {
    for (std::int64_t i = 0; i < labels; ++i) {
        if (Overflows(FNumber)) Overflow();
        Advance();
    }
}

} // namespace app
