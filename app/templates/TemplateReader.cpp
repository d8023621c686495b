/*
 * Parses the four kinds of XML file in the label database into plain structures. Each public
 * reader hands a callback to ReadFile, which checks the root element and passes on its matching
 * children one by one. Results and entry messages gather in local containers and reach the caller
 * only once the file has parsed to its end, so a broken file leaves the caller's data unchanged.
 * TAttributes turns attribute text into checked values and records faults in a TFaults: an error
 * drops the entry, a note keeps it with a default. Code handling an element must leave the XML
 * reader at that element's end, because the loops around it count on that.
 */
#include "TemplateReader.h"

#include <QIODevice>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>

namespace app::templates::detail {

namespace {

// Beyond these a file is damaged rather than a real sheet; they keep a bad
// file from making the label list or the arithmetic on it unbounded.
constexpr unsigned MaxAcross = 1000;
// Counted over all the layouts of one label element together, not for each layout.
constexpr int MaxLabels = 10000;
constexpr std::size_t MaxLayouts = 100;
// Applied to the magnitude, so offsets far below zero are refused too.
constexpr double MaxLength = 100000; // mm

// Blanks around a value are dropped, so an attribute holding only blanks reads as empty.
std::string Utf8(QStringView text) { return text.toString().trimmed().toStdString(); }

std::string Where(const std::string& source, long long line) { return source + ":" + std::to_string(line) + ": "; }

// What went wrong in one entry: the first fault that makes it unusable, and
// the faults that fell back to a default.
struct TFaults {
    // Empty means that the entry can be used.
    std::string error;
    std::vector<std::string> notes;
};

// The attributes of one element, read with their faults remembered.
class TAttributes {
public:
    // The attributes and the element name are copied, so the object still works after the reader
    // has moved on to child elements; ReadLabel and ReadTemplate report faults that late. The
    // faults are held by reference and must outlive it.
    TAttributes(const QXmlStreamReader& xml, TFaults& faults)
        : FAttributes(xml.attributes()), FElement(xml.name().toString().toStdString()), FFaults(faults) {}

    // An empty value counts as none, so the default holds.
    bool Has(const char* name) const { return !FAttributes.value(QLatin1StringView(name)).trimmed().isEmpty(); }
    // An absent attribute gives an empty string and no fault; whether that matters is for the
    // caller to decide.
    std::string Text(const char* name) const { return Utf8(FAttributes.value(QLatin1StringView(name))); }
    // The translatable form "_name" where the plain one is absent.
    std::string Translatable(const char* name) const {
        const std::string plain = Text(name);
        return plain.empty() ? Text(("_" + std::string(name)).c_str()) : plain;
    }

    // Without a fallback the attribute is required. A fault gives 0 rather than stopping, so
    // callers can read on and look at the error once at the end.
    double Length(const char* name, std::optional<double> fallback = std::nullopt) {
        if (!Has(name)) {
            if (!fallback) Fail(std::string("missing ") + name);
            return fallback.value_or(0);
        }
        const std::string text = Text(name);
        const std::optional<double> mm = LengthToMm(text);
        if (!mm || std::fabs(*mm) > MaxLength) {
            Fail(std::string(name) + "=\"" + text + "\" is not a length");
            return 0;
        }
        return *mm;
    }
    // After a missing or unreadable value the 0 fails here as well, but the first message stands,
    // so the user sees "missing width" and not "width must be more than 0".
    double Positive(const char* name, std::optional<double> fallback = std::nullopt) {
        const double mm = Length(name, fallback);
        if (!(mm > 0)) Fail(std::string(name) + " must be more than 0");
        return mm;
    }
    double NotNegative(const char* name, std::optional<double> fallback = std::nullopt) {
        const double mm = Length(name, fallback);
        if (mm < 0) Fail(std::string(name) + " must not be negative");
        return mm;
    }
    // For what only shapes the drawn outline (rounded corners, bleed): a bad
    // value gives the default and a note rather than losing the whole sheet.
    double Outline(const char* name, double fallback) {
        // The value is read against faults of its own, so an error here does not reach the entry.
        // For round="-1" with a fallback of 0 the note ends in "round must not be negative; 0
        // used".
        TFaults own;
        TAttributes attempt(FAttributes, FElement, own);
        const double mm = attempt.NotNegative(name, fallback);
        if (own.error.empty()) return mm;
        FFaults.notes.push_back(own.error + "; " + Mm(fallback) + " used");
        return fallback;
    }
    // Decimal, 0x hexadecimal or 0 octal, as the files' format allows.
    int Count(const char* name) {
        // A fault gives 1, not 0, so that the label count worked out from it stays sensible.
        if (!Has(name)) {
            Fail(std::string("missing ") + name);
            return 1;
        }
        bool ok = false;
        // Base 0 lets the prefix choose: "12" is 12, "0x10" is 16 and "010" is 8.
        const unsigned n = FAttributes.value(QLatin1StringView(name)).toString().trimmed().toUInt(&ok, 0);
        if (!ok || n < 1 || n > MaxAcross) {
            Fail(std::string(name) + "=\"" + Text(name) + "\" is not a count of 1 to " + std::to_string(MaxAcross));
            return 1;
        }
        return static_cast<int>(n);
    }

    // Only the first fault counts: one is enough to mend the file by.
    void Fail(const std::string& what) {
        // The element name goes in front, as one template's faults can come from several nested
        // elements.
        if (FFaults.error.empty()) FFaults.error = FElement + ": " + what;
    }

private:
    // For Outline, which reads the same attributes again with another place for the faults.
    TAttributes(const QXmlStreamAttributes& attributes, const std::string& element, TFaults& faults)
        : FAttributes(attributes), FElement(element), FFaults(faults) {}

    // Drops the zeros that to_string pads with: "1.500000" becomes "1.5". For 10 the loop stops at
    // the point, so the zero of "10" survives.
    static std::string Mm(double mm) {
        std::string text = std::to_string(mm);
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
        return text;
    }

    QXmlStreamAttributes FAttributes;
    std::string FElement;
    TFaults& FFaults;
};

// Called with the reader at the start of a label element and returns with it at that element's
// end, so the caller must not skip the element again. Faults go to the template's own record, and
// an error here drops the whole template.
void ReadLabel(QXmlStreamReader& xml, TLabelTemplate& t, TFaults& error) {
    // A copy: the reader's view of the name ends with the next read.
    const QString element = xml.name().toString();
    TAttributes a(xml, error);
    if (element == u"Label-rectangle") {
        t.shape = TLabelShape::Rectangle;
        t.width = a.Positive("width");
        t.height = a.Positive("height");
        t.cornerRadius = a.Outline("round", 0);
        // The common waste is the default for both directions: waste="1" with x_waste="2" gives 2
        // across and 1 down.
        const double waste = a.Outline("waste", 0);
        t.xWaste = a.Outline("x_waste", waste);
        t.yWaste = a.Outline("y_waste", waste);
    } else if (element == u"Label-round") {
        t.shape = TLabelShape::Round;
        // A radius of 20 gives a box of 40 by 40 whose corner radius is half its side, which is a
        // circle.
        t.cornerRadius = a.Positive("radius");
        t.width = t.height = 2 * t.cornerRadius;
        t.xWaste = t.yWaste = a.Outline("waste", 0);
    } else if (element == u"Label-ellipse") {
        t.shape = TLabelShape::Ellipse;
        t.width = a.Positive("width");
        t.height = a.Positive("height");
        t.xWaste = t.yWaste = a.Outline("waste", 0);
    } else if (element == u"Label-cd") {
        // A disc, or one clipped to a card by a width or height of its own.
        t.shape = TLabelShape::Cd;
        // With no width or height given, both are the diameter: a radius of 50 gives 100 by 100.
        // The radius itself is kept as the corner radius even when the disc is clipped.
        const double radius = a.Positive("radius");
        t.holeRadius = a.NotNegative("hole", 0.0);
        t.width = a.Positive("width", 2 * radius);
        t.height = a.Positive("height", 2 * radius);
        t.cornerRadius = radius;
        t.xWaste = t.yWaste = a.Outline("waste", 0);
    } else {
        // An unknown shape is kept with its element name, so the database can list the template
        // and say why it is unsupported. Its measures are optional, since they may be written in
        // some other way.
        t.shape = TLabelShape::Other;
        t.shapeElement = element.toStdString();
        t.width = a.NotNegative("width", 0.0);
        t.height = a.NotNegative("height", 0.0);
    }

    int labels = 0;
    // Other child elements are passed over without a message.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"Markup-margin") {
            TAttributes m(xml, error);
            t.markupMargin = m.NotNegative("size");
        } else if (xml.name() == u"Layout") {
            TAttributes l(xml, error);
            TLayout layout;
            layout.nx = l.Count("nx");
            layout.ny = l.Count("ny");
            // The offsets may be negative, while the steps between labels may not.
            layout.x0 = l.Length("x0", 0.0);
            layout.y0 = l.Length("y0", 0.0);
            layout.dx = l.NotNegative("dx", 0.0);
            layout.dy = l.NotNegative("dy", 0.0);
            // Ten layouts of 1000 labels reach the limit exactly and pass; one label more refuses
            // the template as a whole, not just the last layout.
            labels += layout.nx * layout.ny;
            if (t.layouts.size() >= MaxLayouts || labels > MaxLabels)
                l.Fail("more than " + std::to_string(MaxLayouts) + " layouts or " + std::to_string(MaxLabels) +
                       " labels");
            else
                t.layouts.push_back(layout);
        }
        // Moves to the child's end. Without it the next call would meet that end tag, return false
        // and finish the loop early.
        xml.skipCurrentElement();
    }
    // Holds for equivalents as well: one may leave out its label, but a label that is given needs
    // a layout.
    if (t.layouts.empty()) a.Fail("no Layout");
}

void ReadTemplate(QXmlStreamReader& xml, const std::string& source, std::vector<TReadTemplate>& out,
                  std::vector<std::string>& messages) {
    TReadTemplate r;
    // Taken before the children are read, so that messages point at the template's start tag.
    r.line = xml.lineNumber();
    TFaults faults;
    TAttributes a(xml, faults);
    TLabelTemplate& t = r.t;
    t.brand = a.Text("brand");
    t.part = a.Text("part");
    t.description = a.Translatable("description");
    r.equiv = a.Text("equiv");
    r.sizeId = a.Text("size");
    if (t.brand.empty()) a.Fail("missing brand");
    if (t.part.empty()) a.Fail("missing part");
    const QString size = QString::fromStdString(r.sizeId);
    // The two special words are matched without regard to case; another id is left as written for
    // the database to look up.
    if (size.compare(u"Other", Qt::CaseInsensitive) == 0) {
        t.paper.width = a.Positive("width");
        t.paper.height = a.Positive("height");
    } else if (size.compare(u"roll", Qt::CaseInsensitive) == 0) {
        // A roll may leave out its measures, and 0 then stands for not given.
        t.paper.roll = true;
        t.paper.width = a.NotNegative("width", 0.0);
        t.paper.height = a.NotNegative("height", 0.0);
    } else if (r.equiv.empty() && r.sizeId.empty()) {
        a.Fail("missing size");
    }

    bool haveLabel = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"Meta") {
            TAttributes m(xml, faults);
            // Categories add up over several Meta elements, while the last product address given
            // replaces earlier ones.
            if (const std::string category = m.Text("category"); !category.empty()) t.categories.push_back(category);
            if (const std::string url = m.Text("product_url"); !url.empty()) t.productUrl = url;
            xml.skipCurrentElement();
        } else if (xml.name().startsWith(u"Label-") && !haveLabel) {
            // The first label decides the geometry. Later ones only set a flag, which the database
            // turns into a reason for not supporting the sheet.
            haveLabel = true;
            ReadLabel(xml, t, faults);
        } else {
            if (xml.name().startsWith(u"Label-")) r.severalLabels = true;
            xml.skipCurrentElement();
        }
    }
    if (r.equiv.empty() && !haveLabel) a.Fail("no label");
    // A parse error ends the loops early and leaves this entry half read, so a fault such as "no
    // label" could be false.
    if (xml.hasError()) return; // the file as a whole is refused
    // With the brand or part missing, the message uses whichever is there, as in "template Avery".
    const std::string name = t.brand.empty() || t.part.empty() ? "template " + t.brand + t.part : t.Name();
    if (!faults.error.empty()) {
        messages.push_back(Where(source, r.line) + name + " skipped: " + faults.error);
        return;
    }
    // Notes are told only for a template that is kept; for a dropped one the error is enough.
    for (const std::string& note : faults.notes) messages.push_back(Where(source, r.line) + name + ": " + note);
    out.push_back(std::move(r));
}

// The root element, then each child through read; a child that is not
// `element` is passed over.
bool ReadFile(QIODevice& device, const std::string& source, QStringView root, QStringView element,
              const std::function<void(QXmlStreamReader&)>& read, std::vector<std::string>& messages) {
    // The callback has to leave the reader at the end of the element it was given. Entries are
    // passed on before the rest of the file is known to be sound, so callers must hold them back
    // until this returns true.
    QXmlStreamReader xml(&device);
    if (!xml.readNextStartElement()) {
        messages.push_back(Where(source, xml.lineNumber()) +
                           (xml.hasError() ? xml.errorString().toStdString() : std::string("empty file")) +
                           "; file skipped");
        return false;
    }
    if (xml.name() != root) {
        messages.push_back(Where(source, xml.lineNumber()) + "not a " + root.toString().toStdString() +
                           " file (its root is " + xml.name().toString().toStdString() + "); file skipped");
        return false;
    }
    // The loop stops in the same way at the root's end tag and at a parse error; only the check
    // after it tells the two apart.
    while (xml.readNextStartElement()) {
        if (xml.name() == element)
            read(xml);
        else
            xml.skipCurrentElement();
    }
    if (xml.hasError()) {
        messages.push_back(Where(source, xml.lineNumber()) + xml.errorString().toStdString() + "; file skipped");
        return false;
    }
    return true;
}

} // namespace

// If the file is refused, the messages about its entries are dropped with them, leaving only the
// one about the file.
bool ReadTemplates(QIODevice& device, const std::string& source, std::vector<TReadTemplate>& out,
                   std::vector<std::string>& messages) {
    std::vector<TReadTemplate> read;
    std::vector<std::string> skipped;
    const bool whole = ReadFile(
        device, source, u"Glabels-templates", u"Template",
        [&](QXmlStreamReader& xml) { ReadTemplate(xml, source, read, skipped); }, messages);
    if (!whole) return false;
    for (TReadTemplate& r : read) {
        // The built-in set has an empty source, so its templates keep an empty file name.
        r.t.file = source;
        out.push_back(std::move(r));
    }
    messages.insert(messages.end(), skipped.begin(), skipped.end());
    return true;
}

bool ReadPaperSizes(QIODevice& device, const std::string& source, std::map<std::string, TPaper>& papers,
                    std::vector<std::string>& messages) {
    std::map<std::string, TPaper> read;
    std::vector<std::string> skipped;
    const bool whole = ReadFile(
        device, source, u"Glabels-paper-sizes", u"Paper-size",
        [&](QXmlStreamReader& xml) {
            TFaults faults;
            TAttributes a(xml, faults);
            TPaper p;
            p.id = a.Text("id");
            p.name = a.Translatable("name");
            // A paper with no name in either form is shown by its id.
            if (p.name.empty()) p.name = p.id;
            p.width = a.Positive("width");
            p.height = a.Positive("height");
            if (p.id.empty()) a.Fail("missing id");
            // Of two entries with the same id in one file, the first stands.
            if (faults.error.empty())
                read.emplace(p.id, p);
            else
                skipped.push_back(Where(source, xml.lineNumber()) + "paper size skipped: " + faults.error);
            xml.skipCurrentElement();
        },
        messages);
    if (!whole) return false;
    // merge moves over only the ids that the map lacks, so sizes from files read earlier stay as
    // they are.
    papers.merge(read);
    messages.insert(messages.end(), skipped.begin(), skipped.end());
    return true;
}

bool ReadVendors(QIODevice& device, const std::string& source, std::map<std::string, std::string>& vendors,
                 std::vector<std::string>& messages) {
    std::map<std::string, std::string> read;
    const bool whole = ReadFile(
        device, source, u"Glabels-vendors", u"Vendor",
        [&](QXmlStreamReader& xml) {
            TFaults faults;
            const TAttributes a(xml, faults);
            // A vendor without a name is passed over with no message; one without an address is
            // kept with an empty one.
            if (const std::string name = a.Text("name"); !name.empty()) read.emplace(name, a.Text("url"));
            xml.skipCurrentElement();
        },
        messages);
    // Vendors of earlier files win, and a refused file adds none.
    if (whole) vendors.merge(read);
    return whole;
}

bool ReadCategories(QIODevice& device, const std::string& source, std::map<std::string, std::string>& categories,
                    std::vector<std::string>& messages) {
    std::map<std::string, std::string> read;
    const bool whole = ReadFile(
        device, source, u"Glabels-categories", u"Category",
        [&](QXmlStreamReader& xml) {
            TFaults faults;
            const TAttributes a(xml, faults);
            // The id is the key and must be there; the name may come from either form of the
            // attribute, or be empty.
            if (const std::string id = a.Text("id"); !id.empty()) read.emplace(id, a.Translatable("name"));
            xml.skipCurrentElement();
        },
        messages);
    if (whole) categories.merge(read);
    return whole;
}

} // namespace app::templates::detail
