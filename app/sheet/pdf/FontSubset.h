// A subset of a TrueType font for embedding in a PDF: the glyphs a document
// shows keep their outlines (and the glyphs their composites are built of),
// every other glyph is left empty. Glyph ids stay what they are, so the text
// can name glyphs by their ids (Identity) and no character map is needed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace app {

struct TTrueTypeSubset {
    std::string file; // a TrueType font file of its own
    int unitsPerEm = 1000;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0; // every glyph's box, font units
    int ascent = 0, descent = 0;
};

// The font's table of tag ("glyf", "head"...), empty when it has none.
using FontTableReader = std::function<std::string(const char* tag)>;

// Whether the font has TrueType outlines (not an OpenType font of
// PostScript outlines, say), from its small tables alone: every thread that
// writes text asks, and the outlines are a font's bulk.
bool HasTrueTypeOutlines(const FontTableReader& table);

// The subset of a font of TrueType outlines that keeps glyphs. Where its
// outlines do not hold together the subset keeps them all as they are, so
// that the glyph ids still name them; none without TrueType outlines.
std::optional<TTrueTypeSubset> SubsetTrueType(const FontTableReader& table, const std::set<std::uint16_t>& glyphs);

} // namespace app
