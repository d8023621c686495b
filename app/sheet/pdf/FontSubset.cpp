/*
 * Builds a smaller TrueType file from the tables a reader hands over. It first gathers the wanted
 * glyphs and the parts of composites, then rewrites the outlines and their offsets, and last lays
 * out the table directory, the tables and the checksums. Glyphs left out keep their place with
 * zero length, which is why the advances and the glyph count can be copied unchanged. If an
 * outline cannot be followed, the outline tables are copied whole instead.
 */
#include "app/sheet/pdf/FontSubset.h"

#include <array>
#include <map>
#include <vector>

namespace app {

namespace {

// Font numbers are big-endian. These readers do not check the range, so callers compare sizes
// first.
std::uint32_t U16(const std::string& s, std::size_t at) {
    return static_cast<std::uint32_t>((static_cast<unsigned char>(s[at]) << 8) | static_cast<unsigned char>(s[at + 1]));
}
std::uint32_t U32(const std::string& s, std::size_t at) { return (U16(s, at) << 16) | U16(s, at + 2); }
int S16(const std::string& s, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(U16(s, at)));
}

void Put16(std::string& s, std::size_t at, std::uint32_t v) {
    s[at] = static_cast<char>((v >> 8) & 0xFF);
    s[at + 1] = static_cast<char>(v & 0xFF);
}
void Put32(std::string& s, std::size_t at, std::uint32_t v) {
    Put16(s, at, v >> 16);
    Put16(s, at + 2, v & 0xFFFF);
}
void Append16(std::string& s, std::uint32_t v) {
    s += static_cast<char>((v >> 8) & 0xFF);
    s += static_cast<char>(v & 0xFF);
}
void Append32(std::string& s, std::uint32_t v) {
    Append16(s, v >> 16);
    Append16(s, v & 0xFFFF);
}

// The sum of the big-endian 32-bit words, wrapping on overflow; a last partial word counts as if
// filled up with zeros.
std::uint32_t CheckSum(const std::string& data) {
    std::uint32_t sum = 0;
    std::string padded = data;
    padded.resize((padded.size() + 3) & ~std::size_t{3}, '\0');
    for (std::size_t i = 0; i < padded.size(); i += 4) sum += U32(padded, i);
    return sum;
}

// The glyphs a composite glyph is built of; empty for a simple one.
std::optional<std::vector<std::uint16_t>> Components(const std::string& glyph) {
    std::vector<std::uint16_t> parts;
    // A negative contour count marks a composite. Data shorter than the 10-byte glyph header, such
    // as an empty glyph's, has no parts.
    if (glyph.size() < 10 || S16(glyph, 0) >= 0) return parts;
    constexpr std::uint32_t ArgsAreWords = 0x0001, HaveScale = 0x0008, MoreComponents = 0x0020, HaveXYScale = 0x0040,
                            HaveTwoByTwo = 0x0080;
    std::size_t at = 10;
    for (;;) {
        // A record cut short gives no value at all, unlike the empty list of a simple glyph, and
        // makes the caller keep the outlines whole.
        if (at + 4 > glyph.size()) return std::nullopt;
        const std::uint32_t flags = U16(glyph, at);
        parts.push_back(static_cast<std::uint16_t>(U16(glyph, at + 2)));
        // Flags and glyph id take 4 bytes, the arguments 4 or 2, and a scale follows if flagged:
        // word arguments with a single scale make a record of 10 bytes.
        at += 4 + ((flags & ArgsAreWords) ? 4 : 2);
        if (flags & HaveScale)
            at += 2;
        else if (flags & HaveXYScale)
            at += 4;
        else if (flags & HaveTwoByTwo)
            at += 8;
        if (!(flags & MoreComponents)) return parts;
    }
}

} // namespace

bool HasTrueTypeOutlines(const FontTableReader& table) {
    // Version 1 of maxp goes with glyf and loca, 0.5 with CFF.
    const std::string head = table("head"), maxp = table("maxp"), hhea = table("hhea");
    // The sizes are tested before the fields are read, and they also cover the fixed offsets
    // SubsetTrueType reads later. Zero units per em is refused because metrics are divided by it.
    return head.size() >= 54 && maxp.size() >= 32 && U32(maxp, 0) == 0x00010000 && hhea.size() >= 36 &&
           U16(head, 18) > 0;
}

std::optional<TTrueTypeSubset> SubsetTrueType(const FontTableReader& table, const std::set<std::uint16_t>& glyphs) {
    if (!HasTrueTypeOutlines(table)) return std::nullopt;
    std::string head = table("head");
    const std::string maxp = table("maxp"), hhea = table("hhea"), hmtx = table("hmtx"), loca = table("loca"),
                      glyf = table("glyf");
    if (hmtx.empty() || glyf.empty()) return std::nullopt;
    const std::size_t count = U16(maxp, 4);
    const bool longOffsets = S16(head, 50) == 1;
    // One entry more than there are glyphs, as a glyph ends where the next begins.
    if (loca.size() < (count + 1) * (longOffsets ? 4 : 2)) return std::nullopt;
    // Short entries hold half the offset: 16 stands for byte 32.
    auto offset = [&](std::size_t g) -> std::size_t { return longOffsets ? U32(loca, 4 * g) : 2 * U16(loca, 2 * g); };
    auto glyphData = [&](std::size_t g) -> std::optional<std::string> {
        const std::size_t from = offset(g), to = offset(g + 1);
        if (from > to || to > glyf.size()) return std::nullopt;
        return glyf.substr(from, to - from);
    };

    // The glyphs shown and every glyph a kept composite is built of.
    std::set<std::uint16_t> keep;
    std::vector<std::uint16_t> todo(glyphs.begin(), glyphs.end());
    bool whole = false;
    while (!todo.empty() && !whole) {
        const std::uint16_t g = todo.back();
        todo.pop_back();
        // Ids past the font's count are dropped. A glyph already kept is not followed again, so
        // composites that name each other cannot loop forever.
        if (g >= count || !keep.insert(g).second) continue;
        const std::optional<std::string> data = glyphData(g);
        const std::optional<std::vector<std::uint16_t>> parts =
            data ? Components(*data) : std::optional<std::vector<std::uint16_t>>();
        if (!parts)
            whole = true;
        else
            todo.insert(todo.end(), parts->begin(), parts->end());
    }

    std::string newGlyf, newLoca;
    if (whole) {
        newGlyf = glyf;
        newLoca = loca;
    } else {
        for (std::size_t g = 0; g < count; ++g) {
            // Written for dropped glyphs too: two equal offsets in a row mean an empty glyph.
            Append32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));
            if (!keep.contains(static_cast<std::uint16_t>(g))) continue;
            // There is a value here, since a kept glyph without readable data would have set
            // whole.
            newGlyf += *glyphData(g);
            newGlyf.resize((newGlyf.size() + 3) & ~std::size_t{3}, '\0');
        }
        Append32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));
        // The new offsets are 32-bit, so head must say so. With the old loca copied whole, its own
        // format flag stays.
        Put16(head, 50, 1);
    }
    Put32(head, 8, 0); // the adjustment, set once the file is whole

    // The tables a rasteriser reads, sorted by tag; the hinting programs go
    // along, as the glyphs' instructions may call them.
    std::map<std::string, std::string> tables{{"glyf", newGlyf}, {"head", head},    {"hhea", hhea},
                                              {"hmtx", hmtx},    {"loca", newLoca}, {"maxp", maxp}};
    for (const char* tag : {"cvt ", "fpgm", "prep"})
        if (std::string t = table(tag); !t.empty()) tables.emplace(tag, std::move(t));

    const auto n = static_cast<std::uint32_t>(tables.size());
    // The directory's binary search fields, from the largest power of two within n: nine tables
    // give 128, 3 and 16.
    std::uint32_t power = 1, log = 0;
    while (power * 2 <= n) power *= 2, ++log;
    std::string file;
    Append32(file, 0x00010000);
    Append16(file, n);
    Append16(file, power * 16);
    Append16(file, log);
    Append16(file, n * 16 - power * 16);
    // The first table follows the 12-byte header and 16 bytes for each directory entry: byte 156
    // with nine tables.
    std::size_t at = 12 + 16 * tables.size();
    std::size_t headAt = 0;
    for (const auto& [tag, data] : tables) {
        file += tag;
        Append32(file, CheckSum(data));
        Append32(file, static_cast<std::uint32_t>(at));
        // The true length goes in the entry, while the next offset counts the padding.
        Append32(file, static_cast<std::uint32_t>(data.size()));
        if (tag == "head") headAt = at;
        at += (data.size() + 3) & ~std::size_t{3};
    }
    // Same order and same padding as in the loop above, or the offsets just written would point
    // elsewhere.
    for (const auto& entry : tables) {
        file += entry.second;
        file.resize((file.size() + 3) & ~std::size_t{3}, '\0');
    }
    // Chosen so that the 32-bit words of the finished file add up to the constant. It must come
    // last, with the field still zero while the sum is taken.
    Put32(file, headAt + 8, 0xB1B0AFBAu - CheckSum(file));

    TTrueTypeSubset subset;
    subset.file = std::move(file);
    subset.unitsPerEm = static_cast<int>(U16(head, 18));
    if (subset.unitsPerEm <= 0) return std::nullopt;
    // The box is the source font's own, not measured again for the kept glyphs.
    subset.xMin = S16(head, 36);
    subset.yMin = S16(head, 38);
    subset.xMax = S16(head, 40);
    subset.yMax = S16(head, 42);
    subset.ascent = S16(hhea, 4);
    subset.descent = S16(hhea, 6);
    return subset;
}

} // namespace app
