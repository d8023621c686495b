// Common sheets with the makers' published geometry, for a machine without
// the label database; the same format as the database's files, so one
// reader serves both.
#include "TemplateReader.h"

namespace app::templates::detail {

// The view points at a string literal, so it stays valid for the whole run and nobody frees it.
// ReadBuiltIn hands the text to the reader with an empty source name, which is why messages about
// these sheets begin with "built-in". Load uses the entries only when no system folder gave a
// template; otherwise it reads them into a list it throws away.
std::string_view BuiltInTemplatesXml() {
    // The XML declaration must be the first thing in the text, so it follows the opening
    // parenthesis with no line break. The delimiter "xml" is needed as well: the description
    // ending in "(small)" holds a parenthesis followed by a quote, which would end a raw string
    // without a delimiter. Each size must name an id of the paper table. Pitch runs from corner to
    // corner: for L7651 the last column ends at 4.7 + 4 x 40.64 + 38.1 = 205.36 mm, within the 210
    // mm of A4.
    return R"xml(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Avery" part="L7651" size="A4" description="Mini Address Labels">
    <Meta category="label"/>
    <Label-rectangle id="0" width="38.1mm" height="21.2mm" round="1.5mm">
      <Markup-margin size="1.5mm"/>
      <Layout nx="5" ny="13" x0="4.7mm" y0="10.7mm" dx="40.64mm" dy="21.2mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Avery" part="L7160" size="A4" description="Address Labels">
    <Meta category="label"/>
    <Label-rectangle id="0" width="63.5mm" height="38.1mm" round="1.5mm">
      <Markup-margin size="1.5mm"/>
      <Layout nx="3" ny="7" x0="7.25mm" y0="15.15mm" dx="66.04mm" dy="38.1mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Avery" part="L7163" size="A4" description="Address Labels">
    <Meta category="label"/>
    <Label-rectangle id="0" width="99.1mm" height="38.1mm" round="1.5mm">
      <Markup-margin size="1.5mm"/>
      <Layout nx="2" ny="7" x0="4.65mm" y0="15.15mm" dx="101.6mm" dy="38.1mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Avery" part="5160" size="US-Letter" description="Address Labels">
    <Meta category="label"/>
    <Label-rectangle id="0" width="2.625in" height="1in" round="0.0625in">
      <Markup-margin size="0.0625in"/>
      <Layout nx="3" ny="10" x0="0.1875in" y0="0.5in" dx="2.75in" dy="1in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Avery" part="5163" size="US-Letter" description="Shipping Labels">
    <Meta category="label"/>
    <Label-rectangle id="0" width="4in" height="2in" round="0.0625in">
      <Markup-margin size="0.0625in"/>
      <Layout nx="2" ny="5" x0="0.15625in" y0="0.5in" dx="4.1875in" dy="2in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Avery" part="5167" size="US-Letter" description="Return Address Labels">
    <Meta category="label"/>
    <Label-rectangle id="0" width="1.75in" height="0.5in" round="0.0625in">
      <Markup-margin size="0.0625in"/>
      <Layout nx="4" ny="20" x0="0.3in" y0="0.5in" dx="2.05in" dy="0.5in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Herma" part="4283" size="A4" description="Arch File Labels (small)">
    <Meta category="label"/>
    <Label-rectangle id="0" width="192mm" height="39mm" round="1.75mm">
      <Markup-margin size="1.75mm"/>
      <Layout nx="1" ny="6" x0="9mm" y0="11.5mm" dx="192mm" dy="47mm"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>
)xml";
}

// Thermal printers' common roll labels, one label a page, where the label
// database has none; read with it or without it.
std::string_view BuiltInRollsXml() {
    // Each label is described as a sheet of its own size, because UnsupportedReason refuses paper
    // marked as a roll. The size "Other" makes Load keep the width and height given on the
    // template instead of looking them up, so they must agree with the label and the pitch. With
    // the 1 mm margin, the 102 x 152 mm label leaves 100 x 150 mm for the symbol. A new entry
    // needs a brand and part not used before, since Load drops the later of two equal names.
    return R"xml(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Roll" part="4x6in" size="Other" width="4in" height="6in" description="Shipping Labels, 4 x 6 in">
    <Meta category="label"/>
    <Label-rectangle id="0" width="4in" height="6in" round="0mm">
      <Markup-margin size="1mm"/>
      <Layout nx="1" ny="1" x0="0mm" y0="0mm" dx="4in" dy="6in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Roll" part="4x3in" size="Other" width="4in" height="3in" description="Labels, 4 x 3 in">
    <Meta category="label"/>
    <Label-rectangle id="0" width="4in" height="3in" round="0mm">
      <Markup-margin size="1mm"/>
      <Layout nx="1" ny="1" x0="0mm" y0="0mm" dx="4in" dy="3in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Roll" part="2.25x1.25in" size="Other" width="2.25in" height="1.25in" description="Labels, 2.25 x 1.25 in">
    <Meta category="label"/>
    <Label-rectangle id="0" width="2.25in" height="1.25in" round="0mm">
      <Markup-margin size="1mm"/>
      <Layout nx="1" ny="1" x0="0mm" y0="0mm" dx="2.25in" dy="1.25in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Roll" part="2.25x4in" size="Other" width="2.25in" height="4in" description="Labels, 2.25 x 4 in">
    <Meta category="label"/>
    <Label-rectangle id="0" width="2.25in" height="4in" round="0mm">
      <Markup-margin size="1mm"/>
      <Layout nx="1" ny="1" x0="0mm" y0="0mm" dx="2.25in" dy="4in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Roll" part="102x152mm" size="Other" width="102mm" height="152mm" description="Shipping Labels, 102 x 152 mm">
    <Meta category="label"/>
    <Label-rectangle id="0" width="102mm" height="152mm" round="0mm">
      <Markup-margin size="1mm"/>
      <Layout nx="1" ny="1" x0="0mm" y0="0mm" dx="102mm" dy="152mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Roll" part="57x32mm" size="Other" width="57mm" height="32mm" description="Labels, 57 x 32 mm">
    <Meta category="label"/>
    <Label-rectangle id="0" width="57mm" height="32mm" round="0mm">
      <Markup-margin size="1mm"/>
      <Layout nx="1" ny="1" x0="0mm" y0="0mm" dx="57mm" dy="32mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Roll" part="62x29mm" size="Other" width="62mm" height="29mm" description="Tape 62 mm, cut at 29 mm">
    <Meta category="label"/>
    <Label-rectangle id="0" width="62mm" height="29mm" round="0mm">
      <Markup-margin size="1mm"/>
      <Layout nx="1" ny="1" x0="0mm" y0="0mm" dx="62mm" dy="29mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Roll" part="62x100mm" size="Other" width="62mm" height="100mm" description="Tape 62 mm, cut at 100 mm">
    <Meta category="label"/>
    <Label-rectangle id="0" width="62mm" height="100mm" round="0mm">
      <Markup-margin size="1mm"/>
      <Layout nx="1" ny="1" x0="0mm" y0="0mm" dx="62mm" dy="100mm"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>
)xml";
}

// Load reads this table after the folders' own paper files, and in both cases: with the built-in
// sheets or beside an installed database. ReadPaperSizes adds an entry only where its id is still
// absent, so a size here fills a gap and does not replace an installed one.
std::string_view BuiltInPaperSizesXml() {
    // The id is what a template's size attribute refers to, while the name is for display. Load
    // tries the exact id first and then ignores case, so a template that asks for "C5" still finds
    // "c5". An id found nowhere does not drop the template; it is kept and marked as having an
    // unknown paper size.
    return R"xml(<?xml version="1.0"?>
<Glabels-paper-sizes>
  <Paper-size id="A4" name="A4" width="210mm" height="297mm"/>
  <Paper-size id="US-Letter" name="US Letter" width="8.5in" height="11in"/>
  <Paper-size id="US-Legal" name="US Legal" width="8.5in" height="14in"/>
  <Paper-size id="A3" name="A3" width="297mm" height="420mm"/>
  <Paper-size id="A5" name="A5" width="148mm" height="210mm"/>
  <Paper-size id="A6" name="A6" width="105mm" height="148mm"/>
  <Paper-size id="B5" name="B5" width="176mm" height="250mm"/>
  <Paper-size id="c5" name="C5" width="162mm" height="229mm"/>
</Glabels-paper-sizes>
)xml";
}

} // namespace app::templates::detail
