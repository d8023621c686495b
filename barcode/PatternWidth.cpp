// Measuring a pattern: how many of its characters stand for each module
// index, times the four module widths.
#include "Barcode.h"

#include "platform/SysUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace barcode {

namespace {

// Characters of module indexes 1, 2 and 3; index 0 is what they leave of a
// pattern inside the alphabet.
struct IndexCounts {
    std::uint64_t index1 = 0, index2 = 0, index3 = 0;
    bool outsideAlphabet = false;
};

#if defined(__SSE2__)

// Sixteen characters at a time, in 8-bit lanes. Every x86-64 processor has
// SSE2, so this needs no -march flag.
//
// Moving bars and half bars ('5' and up) down by one makes the low two bits
// of every character in the alphabet its module index: '0'..'3', '5'..'8'
// and 'A'..'D' each give 0..3. Taking that index off again leaves '0', '5'
// or 'A' exactly for the characters of the alphabet.
class LaneCounter {
public:
    void Count(__m128i chars) {
        // Bytes from 0x80 up compare as negative: they stay unmoved and
        // outside the alphabet.
        const __m128i barOrHalf = _mm_cmpgt_epi8(chars, _mm_set1_epi8('4'));
        const __m128i index = _mm_and_si128(_mm_add_epi8(chars, barOrHalf), _mm_set1_epi8(3));
        const __m128i first = _mm_sub_epi8(chars, index);
        const __m128i inAlphabet = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8('0')), _mm_cmpeq_epi8(first, _mm_set1_epi8('5'))),
            _mm_cmpeq_epi8(first, _mm_set1_epi8('A')));
        // A true comparison is -1 in its lane: subtracting it counts one.
        FIndex1 = _mm_sub_epi8(FIndex1, _mm_cmpeq_epi8(index, _mm_set1_epi8(1)));
        FIndex2 = _mm_sub_epi8(FIndex2, _mm_cmpeq_epi8(index, _mm_set1_epi8(2)));
        FIndex3 = _mm_sub_epi8(FIndex3, _mm_cmpeq_epi8(index, _mm_set1_epi8(3)));
        FAllInAlphabet = _mm_and_si128(FAllInAlphabet, inAlphabet);
    }

    // Adds the lanes to the totals and empties them. Each Count adds at most
    // one to a lane, so at least every 255 Counts.
    void Flush() {
        FTotal.index1 += SumOfLanes(FIndex1);
        FTotal.index2 += SumOfLanes(FIndex2);
        FTotal.index3 += SumOfLanes(FIndex3);
        FIndex1 = FIndex2 = FIndex3 = _mm_setzero_si128();
    }

    IndexCounts Total() {
        Flush();
        FTotal.outsideAlphabet = _mm_movemask_epi8(FAllInAlphabet) != 0xFFFF;
        return FTotal;
    }

private:
    static std::uint64_t SumOfLanes(__m128i lanes) {
        // Two sums of eight lanes, each at most 8 * 255.
        const __m128i halves = _mm_sad_epu8(lanes, _mm_setzero_si128());
        return static_cast<std::uint64_t>(_mm_cvtsi128_si32(halves)) +
               static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(halves, halves)));
    }

    __m128i FIndex1 = _mm_setzero_si128(), FIndex2 = _mm_setzero_si128(), FIndex3 = _mm_setzero_si128();
    __m128i FAllInAlphabet = _mm_set1_epi8(-1);
    IndexCounts FTotal;
};

__m128i Load16(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Lanes that hold '0' add to no count: index 0 is what the others leave.
constexpr char Padding = '0';

// Sixteen 0xFF then sixteen 0x00: read from offset r, the first 16 - r lanes
// are marked.
alignas(16) constexpr unsigned char LeadingLanes[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

IndexCounts CountIndexes(std::string_view pattern) {
    LaneCounter counter;
    const char* next = pattern.data();
    // Runs of whole blocks, one short of what fills a lane: the last run
    // leaves room for the rest.
    for (std::size_t blocks = pattern.size() / 16; blocks > 0;) {
        const std::size_t run = std::min<std::size_t>(blocks, 254);
        for (std::size_t b = 0; b < run; ++b, next += 16) counter.Count(Load16(next));
        blocks -= run;
        if (blocks > 0) counter.Flush();
    }
    const std::size_t rest = pattern.size() % 16;
    if (rest > 0 && pattern.size() >= 16) {
        // The last sixteen characters, with padding over the 16 - rest that
        // were counted already. One load: a copy into a buffer would be read
        // back before its small stores can be forwarded to a 16-byte load.
        const __m128i counted = Load16(reinterpret_cast<const char*>(LeadingLanes) + rest);
        const __m128i last = Load16(next + rest - 16);
        counter.Count(_mm_or_si128(_mm_andnot_si128(counted, last), _mm_and_si128(counted, _mm_set1_epi8(Padding))));
    } else if (rest > 0) {
        char last[16];
        std::memset(last, Padding, sizeof last);
        std::memcpy(last, next, rest);
        counter.Count(Load16(last));
    }
    return counter.Total();
}

#else

// One character at a time.
IndexCounts CountIndexes(std::string_view pattern) {
    IndexCounts counts;
    for (const char c : pattern) {
        const bool space = c >= '0' && c <= '3', bar = c >= '5' && c <= '8', half = c >= 'A' && c <= 'D';
        if (!space && !bar && !half) {
            counts.outsideAlphabet = true;
            continue;
        }
        const int index = c - (space ? '0' : bar ? '5' : 'A');
        counts.index1 += index == 1;
        counts.index2 += index == 2;
        counts.index3 += index == 3;
    }
    return counts;
}

#endif

} // namespace

// With every module width within 2^21, the 64-bit sum cannot overflow.
int TKvBarcode::PatternWidth(std::string_view pattern) const {
    const IndexCounts counts = CountIndexes(pattern);
    if (counts.outsideAlphabet) throw vcl::Exception(vcl::Format("%s: internal Error", ClassName()));
    const auto index0 = static_cast<std::int64_t>(pattern.size() - counts.index1 - counts.index2 - counts.index3);
    const std::int64_t sum = index0 * FModuleWidths[0] + static_cast<std::int64_t>(counts.index1) * FModuleWidths[1] +
                             static_cast<std::int64_t>(counts.index2) * FModuleWidths[2] +
                             static_cast<std::int64_t>(counts.index3) * FModuleWidths[3];
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace barcode
