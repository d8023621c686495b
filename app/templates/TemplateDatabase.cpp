/*
 * Builds one sorted, searchable list of label templates from XML folders and the texts compiled
 * into the program. Load gathers entries with the most important first, lets the first of each
 * name stand, gives equivalents the geometry of their base, and only then settles paper and
 * printability, since those depend on the copied geometry. Sorting comes before indexing because
 * the name index and the search texts go by position in the sorted list. Names are compared
 * through Fold both when stored and when looked up. Find and Search return pointers into the
 * database's own list, so they must not outlive it.
 */
#include "TemplateDatabase.h"

#include "TemplateReader.h"

#include "platform/Units.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <set>

namespace app::templates {

namespace {

using detail::TReadTemplate;

// The whole database is about a megabyte; a file far beyond it is not one of ours.
constexpr qint64 MaxFileBytes = 32 * 1024 * 1024;
// Longer chains of equivalents than any real database has mean a loop.
constexpr int MaxEquivDepth = 32;

// The key form for names and search: blanks at the ends go, inner runs become one space, and case
// is folded by Unicode rules. " Avery  L7651" becomes "avery l7651".
std::string Fold(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .simplified()
        .toCaseFolded()
        .toStdString();
}

std::string Where(const TReadTemplate& r) {
    return (r.t.file.empty() ? std::string("built-in") : r.t.file) + ":" + std::to_string(r.line) + ": ";
}

// Brand, then part, with runs of digits compared as numbers: 5160 before 15160.
bool NaturalLess(const std::string& a, const std::string& b) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            // Both runs are measured to their ends first, so numbers are compared whole and not
            // digit by digit.
            std::size_t ei = i, ej = j;
            while (ei < a.size() && digit(a[ei])) ++ei;
            while (ej < b.size() && digit(b[ej])) ++ej;
            // Leading zeros are passed over, but the last digit stays, so "000" still counts as 0.
            std::size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0') ++si;
            while (sj + 1 < ej && b[sj] == '0') ++sj;
            // Without leading zeros the longer run is the larger number: 5160 has four digits and
            // 15160 five. Nothing is converted, so a run of any length cannot overflow.
            if (ei - si != ej - sj) return ei - si < ej - sj;
            if (const int c = a.compare(si, ei - si, b, sj, ej - sj); c != 0) return c < 0;
            i = ei;
            j = ej;
        } else {
            // Compared as unsigned bytes, so UTF-8 letters beyond ASCII sort after ASCII whether
            // or not char is signed.
            if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i;
            ++j;
        }
    }
    // One text is used up here, and the one with less left goes first. Equal texts give false, as
    // a sort's comparison must.
    return a.size() - i < b.size() - j;
}

// Opens path; on failure a message, and false.
bool Open(QFile& file, std::vector<std::string>& messages) {
    const std::string path = QDir::toNativeSeparators(file.fileName()).toStdString();
    if (!file.open(QIODevice::ReadOnly)) {
        messages.push_back(path + ": cannot be read (" + file.errorString().toStdString() + "); file skipped");
        return false;
    }
    if (file.size() > MaxFileBytes) {
        messages.push_back(path + ": larger than " + std::to_string(MaxFileBytes / 1024 / 1024) + " MB; file skipped");
        return false;
    }
    return true;
}

struct TFolderContent {
    std::vector<TReadTemplate> templates;
    std::vector<std::string> files;
};

// Papers, vendors and categories go straight into the caller's maps, where the first folder read
// decides, so the order of calls is the order of importance. Templates are returned apart for the
// caller to append.
TFolderContent ReadFolder(const std::string& folder, bool user, std::map<std::string, TPaper>& papers,
                          std::map<std::string, std::string>& vendors, std::map<std::string, std::string>& categories,
                          std::vector<std::string>& messages) {
    TFolderContent content;
    const QDir dir(QString::fromStdString(folder));
    // An empty path must be caught here, because QDir takes it for the current directory. A folder
    // that does not exist is normal and gives no message.
    if (folder.empty() || !dir.exists()) return content;
    auto readOne = [&](const char* name, auto reader, auto& into) {
        if (!dir.exists(QLatin1StringView(name))) return;
        QFile file(dir.filePath(QLatin1StringView(name)));
        if (Open(file, messages)) reader(file, QDir::toNativeSeparators(file.fileName()).toStdString(), into, messages);
    };
    readOne("paper-sizes.xml", detail::ReadPaperSizes, papers);
    readOne("vendors.xml", detail::ReadVendors, vendors);
    readOne("categories.xml", detail::ReadCategories, categories);

    // The template designer keeps each of the user's templates in a file of its own.
    QStringList patterns{QStringLiteral("*-templates.xml")};
    if (user) patterns << QStringLiteral("*.template");
    // Sorted by name, so when two files of a folder hold the same template, the alphabetically
    // first file wins on each machine.
    for (const QString& name : dir.entryList(patterns, QDir::Files | QDir::Readable | QDir::Hidden, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!Open(file, messages)) continue;
        const std::string path = QDir::toNativeSeparators(file.fileName()).toStdString();
        // ReadTemplates appends to the list, so the old size marks where this file's templates
        // begin and which ones get the user flag.
        const std::size_t before = content.templates.size();
        if (detail::ReadTemplates(file, path, content.templates, messages)) content.files.push_back(path);
        for (std::size_t i = before; i < content.templates.size(); ++i) content.templates[i].t.userDefined = user;
    }
    return content;
}

void ReadBuiltIn(std::vector<TReadTemplate>& out, std::map<std::string, TPaper>& papers,
                 std::vector<std::string>& messages) {
    // QBuffer works on the byte array by pointer, so bytes is declared first and outlives it.
    auto read = [](std::string_view xml, auto reader, auto& into, std::vector<std::string>& m) {
        QByteArray bytes(xml.data(), static_cast<qsizetype>(xml.size()));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        reader(buffer, std::string(), into, m);
    };
    read(detail::BuiltInPaperSizesXml(), detail::ReadPaperSizes, papers, messages);
    read(detail::BuiltInTemplatesXml(), detail::ReadTemplates, out, messages);
}

void ReadBuiltInRolls(std::vector<TReadTemplate>& out, std::vector<std::string>& messages) {
    const std::string_view xml = detail::BuiltInRollsXml();
    QByteArray bytes(xml.data(), static_cast<qsizetype>(xml.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    detail::ReadTemplates(buffer, std::string(), out, messages);
}

// Takes over what describes the paper and the label, and leaves brand, part, texts and origin
// alone. A new geometry field must be added here too, or equivalents keep its default value.
void CopyGeometry(const TLabelTemplate& from, TLabelTemplate& to) {
    to.paper = from.paper;
    to.shape = from.shape;
    to.shapeElement = from.shapeElement;
    to.width = from.width;
    to.height = from.height;
    to.cornerRadius = from.cornerRadius;
    to.holeRadius = from.holeRadius;
    to.xWaste = from.xWaste;
    to.yWaste = from.yWaste;
    to.markupMargin = from.markupMargin;
    to.layouts = from.layouts;
}

std::string UnsupportedReason(const TReadTemplate& r) {
    const TLabelTemplate& t = r.t;
    switch (t.shape) {
    case TLabelShape::Rectangle:
    case TLabelShape::Round: break;
    case TLabelShape::Ellipse: return "elliptical labels are not supported";
    case TLabelShape::Cd: return "CD/DVD labels are not supported";
    case TLabelShape::Other: return "labels of the shape " + t.shapeElement + " are not supported";
    }
    // Tested before the size: a roll of no given length has height 0 and would otherwise be
    // reported as an unknown paper size.
    if (t.paper.roll) return "labels on a roll are not supported, only sheets";
    if (!(t.paper.width > 0 && t.paper.height > 0)) return "unknown paper size '" + r.sizeId + "'";
    if (r.severalLabels) return "sheets with more than one kind of label are not supported";
    // Symbols there would take numbers and never print: the run refuses
    // them by the same rule. A label's outline may pass the paper's edge
    // (files that put 3 x 70.2 mm on A4): the edge is then its cut.
    for (const TLabelPlace& p : LabelPlaces(t))
        if (vcl::PastPaper(std::max(
                {-p.markup.left, -p.markup.top, p.markup.Right() - t.paper.width, p.markup.Bottom() - t.paper.height})))
            return "its labels reach beyond the paper";
    return {};
}

} // namespace

TTemplateFolders TTemplateFolders::Default() {
    TTemplateFolders folders;
    std::set<QString> seen;
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        // The path is cleaned before the test for duplicates, so one folder listed in two
        // spellings is read once, at its more important place.
        const QString folder = QDir::cleanPath(dir + QStringLiteral("/libglabels-3.0/templates"));
        if (seen.insert(folder).second) folders.system.push_back(folder.toStdString());
    }
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!config.isEmpty())
        folders.user = QDir::cleanPath(config + QStringLiteral("/libglabels/templates")).toStdString();
    folders.rolls = true;
    return folders;
}

TTemplateDatabase TTemplateDatabase::Load(const TTemplateFolders& folders) {
    TTemplateDatabase db;
    std::map<std::string, TPaper> papers;
    std::vector<TReadTemplate> all; // most important first
    auto take = [&](TFolderContent content) {
        for (TReadTemplate& r : content.templates) all.push_back(std::move(r));
        db.FFiles.insert(db.FFiles.end(), content.files.begin(), content.files.end());
    };
    take(ReadFolder(folders.user, true, papers, db.FVendors, db.FCategories, db.FMessages));
    const std::size_t userCount = all.size();
    for (const std::string& folder : folders.system)
        take(ReadFolder(folder, false, papers, db.FVendors, db.FCategories, db.FMessages));
    // Only system folders count: with three user templates and none from the system, both sizes
    // are 3 and the built-in sheets are read.
    db.FUsesBuiltIn = all.size() == userCount;
    if (db.FUsesBuiltIn)
        ReadBuiltIn(all, papers, db.FMessages);
    else {
        // The paper sizes alone, for a user's file that names one the installed table lacks.
        std::vector<TReadTemplate> unused;
        ReadBuiltIn(unused, papers, db.FMessages);
    }
    // After the files: a user's template of the same name stands.
    if (folders.rolls) ReadBuiltInRolls(all, db.FMessages);

    // The first of a name stands; later ones are hidden by it.
    std::map<std::string, std::size_t> byName;
    // Entries are flagged and not erased, because byName and baseOf hold positions in this list.
    std::vector<bool> keep(all.size(), false);
    for (std::size_t i = 0; i < all.size(); ++i)
        if (byName.emplace(Fold(all[i].t.Name()), i).second) keep[i] = true;

    // An equivalent takes the geometry of the part it names, through any
    // chain of equivalents, and adds itself to that part's list.
    std::vector<std::size_t> baseOf(all.size());
    // This pass only finds the end of each chain and copies nothing. If A names B and B names C,
    // the base of A is C. A skipped entry stays in byName, so others that lead through it meet the
    // same fault and are skipped too.
    for (std::size_t i = 0; i < all.size(); ++i) {
        baseOf[i] = i;
        if (!keep[i] || all[i].equiv.empty()) continue;
        std::size_t at = i;
        std::string fault;
        for (int depth = 0; fault.empty() && !all[at].equiv.empty(); ++depth) {
            // An equivalent is looked up under the same brand. A chain that returns to its start
            // is caught at once; a loop further along, which never meets the start, is stopped
            // after 32 steps.
            const auto it = byName.find(Fold(all[at].t.brand + " " + all[at].equiv));
            if (it == byName.end())
                fault = "refers to " + all[at].t.brand + " " + all[at].equiv + ", which is not there";
            else if (depth >= MaxEquivDepth || it->second == i)
                fault = "its equivalents refer back to it";
            else
                at = it->second;
        }
        if (!fault.empty()) {
            db.FMessages.push_back(Where(all[i]) + all[i].t.Name() + " skipped: " + fault);
            keep[i] = false;
            continue;
        }
        baseOf[i] = at;
    }
    // A base names no equivalent, so this loop never changes its geometry and the order of copying
    // does not matter.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!keep[i] || baseOf[i] == i) continue;
        TReadTemplate& r = all[i];
        TReadTemplate& base = all[baseOf[i]];
        CopyGeometry(base.t, r.t);
        // These two lie outside TLabelTemplate, so CopyGeometry misses them, yet the paper lookup
        // and UnsupportedReason below need the base's values.
        r.sizeId = base.sizeId;
        r.severalLabels = base.severalLabels;
        if (r.t.description.empty()) r.t.description = base.t.description;
        if (r.t.categories.empty()) r.t.categories = base.t.categories;
        r.t.equivOf = base.t.part;
        base.t.equivs.push_back(r.t.part);
    }

    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!keep[i]) continue;
        TReadTemplate& r = all[i];
        TPaper& paper = r.t.paper;
        const QString id = QString::fromStdString(r.sizeId);
        if (id.compare(u"Other", Qt::CaseInsensitive) == 0) {
            paper.id = "Other";
            paper.name = "Other";
        } else if (paper.roll) {
            paper.id = paper.name = "roll";
        } else {
            // The exact id goes first, so ids that differ only in case stay apart when written
            // exactly.
            auto it = papers.find(r.sizeId);
            if (it == papers.end())
                it = std::find_if(papers.begin(), papers.end(), [&](const auto& p) {
                    return QString::fromStdString(p.first).compare(id, Qt::CaseInsensitive) == 0;
                });
            // An unknown id gets paper of size 0 x 0, which UnsupportedReason then turns into its
            // message.
            if (it != papers.end())
                paper = it->second;
            else
                paper = TPaper{r.sizeId, r.sizeId, 0, 0, false};
        }
        r.t.unsupported = UnsupportedReason(r);
    }

    for (std::size_t i = 0; i < all.size(); ++i)
        if (keep[i]) db.FTemplates.push_back(std::move(all[i].t));
    std::stable_sort(db.FTemplates.begin(), db.FTemplates.end(), [](const TLabelTemplate& a, const TLabelTemplate& b) {
        const std::string fa = Fold(a.brand), fb = Fold(b.brand);
        if (fa != fb) return NaturalLess(fa, fb);
        return NaturalLess(Fold(a.part), Fold(b.part));
    });
    for (std::size_t i = 0; i < db.FTemplates.size(); ++i) {
        const TLabelTemplate& t = db.FTemplates[i];
        db.FByName.emplace(Fold(t.Name()), i);
        // Fields are parted by line breaks. Fold leaves none inside a field and query words hold
        // no blanks, so a match cannot run from one field into the next.
        std::string text = Fold(t.brand) + '\n' + Fold(t.part) + '\n' + Fold(t.description) + '\n' + Fold(t.equivOf);
        for (const std::string& part : t.equivs) text += '\n' + Fold(part);
        db.FSearchText.push_back(std::move(text));
    }
    return db;
}

const TLabelTemplate* TTemplateDatabase::Find(std::string_view name) const {
    const auto it = FByName.find(Fold(name));
    return it == FByName.end() ? nullptr : &FTemplates[it->second];
}

std::vector<const TLabelTemplate*> TTemplateDatabase::Search(std::string_view query) const {
    const std::string folded = Fold(query);
    // An empty query gives no words, and the test below then holds for each template.
    const QStringList words = QString::fromStdString(folded).split(u' ', Qt::SkipEmptyParts);
    std::vector<std::string> wanted;
    for (const QString& w : words) wanted.push_back(w.toStdString());

    std::vector<std::pair<int, const TLabelTemplate*>> found;
    for (std::size_t i = 0; i < FTemplates.size(); ++i) {
        const std::string& text = FSearchText[i];
        if (!std::all_of(wanted.begin(), wanted.end(),
                         [&](const std::string& w) { return text.find(w) != std::string::npos; }))
            continue;
        const TLabelTemplate& t = FTemplates[i];
        const std::string part = Fold(t.part);
        // Rank 0 is the whole name, 1 a part equal to one of the words, 2 a match elsewhere. For
        // "5160", the part 5160 gets 1 and a part 15160 gets 2.
        int rank = 2;
        if (Fold(t.Name()) == folded)
            rank = 0;
        else if (std::find(wanted.begin(), wanted.end(), part) != wanted.end())
            rank = 1;
        found.emplace_back(rank, &t);
    }
    // The sort is stable, so templates of equal rank keep their order by brand and part.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const TLabelTemplate*> result;
    result.reserve(found.size());
    for (const auto& f : found) result.push_back(f.second);
    return result;
}

} // namespace app::templates
