// Common sheets with the makers' published geometry, for a machine without
// the label database; the same format as the database's files, so one
// reader serves both.
#include "TemplateReader.h"

namespace app::templates::detail {

// Returns a view of a string literal, which lives as long as the program, so callers may keep it
// without copying. Each size used here, A4 or US-Letter, is an id in BuiltInPaperSizesXml, and the
// paper's width and height stand only there. A new sheet on another paper needs its id in that
// list too.
std::string_view BuiltInTemplatesXml() {
    // The declaration must follow the opening parenthesis directly, since XML allows nothing
    // before it, not even a line break. Keep the unit on every length: LengthToMm counts a bare
    // number as points, so 38.1 without mm would become about 13.44 mm. To check a grid, add the
    // steps to the last label: for L7160, 7.25 + 2 * 66.04 + 63.5 = 202.83 mm, inside A4's 210 mm.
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

// Like the templates, a view of a literal that is never freed. The id is the key that a template's
// size attribute repeats, while name is the text for people, so changing an id here cuts off the
// templates that use it.
std::string_view BuiltInPaperSizesXml() {
    // Each size is given upright, width before the longer height.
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
