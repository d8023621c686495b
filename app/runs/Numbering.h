// The serial numbering of a run: a prefix and a running number that grows
// by the increment from label to label; when the number outgrows its digit
// count, the prefix's first character advances and the number starts again
// at 1.
#pragma once

#include <cstdint>
#include <string>

namespace app {

class TSerialNumbering {
public:
    TSerialNumbering() = default;
    // length is the stored digit count: the zero padding and the overflow
    // test both follow it (a count of 0 or less overflows every label).
    TSerialNumbering(std::string prefix, std::int32_t first, std::int32_t increment, std::int32_t length);

    // The next label's text, with the overflow applied to the state (which
    // may advance the prefix and restart the number).
    std::string Take();
    // Past the label Take gave: the number grows by the increment.
    void Advance();
    // As Take and Advance labels times, without making the texts.
    void Skip(std::int64_t labels);
    // Why the next Take would give a text the series gave before, or ""
    // when it gives a new one: its number has outgrown the digit count and
    // the prefix cannot advance (there is none, or its first character is
    // ISO 8859-1's last), so the series would start its numbers over.
    std::string WhyNextRepeats() const;

    // The state: what the next label starts from.
    const std::string& Prefix() const { return FPrefix; }
    std::int32_t Number() const { return FNumber; }

private:
    bool Overflows(std::int32_t number) const { return number < FLowest || number > FHighest; }
    void Overflow();

    std::string FPrefix;
    std::int32_t FNumber = 0;
    std::int32_t FIncrement = 1;
    int FPadWidth = 0;
    // The numbers whose text stays within the digit count; FLowest above
    // FHighest when none does.
    std::int32_t FLowest = 0;
    std::int32_t FHighest = -1;
};

// Decimal digits, a minus sign first when negative, zeros between the sign
// and the digits up to at least padWidth characters in all (as "%0Nd").
std::string FormatNumber(std::int32_t number, int padWidth);

} // namespace app
