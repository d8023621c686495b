// vantrel print: the window's print run without the window. The block of
// serials is reserved in the series before the job goes to the spooler, so
// a crash leaves a gap and never a repeat; reprints print labels of the
// journal again without moving the series.
#include "CommandLine.h"

#include "app/cli/SeriesPlace.h"
#include "app/print/PrintService.h"
#include "app/runs/LabelRun.h"
#include "app/runs/RunChoices.h"
#include "app/series/FileSeries.h"
#include "app/series/OutputGuard.h"
#include "app/series/SeriesPrint.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/SettingsLocation.h"
#include "app/settings/UserSettings.h"
#include "app/sheet/CupsLookup.h"
#include "app/templates/TemplateDatabase.h"
#include "barcode/Barcode.h"
#include "platform/LocaleText.h"
#include "platform/SysUtils.h"
#include "platform/TemporaryFiles.h"
#include "platform/Units.h"
#include "platform/qt/QtText.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <tuple>

namespace app::cli {

namespace {

// Called through the choices pointer of the --format row, so the list is built when completion
// asks for it. CompactName takes the spaces out because the completion script splits its words at
// blanks.
std::vector<std::string> FormatNames() {
    std::vector<std::string> names;
    for (const TSheetFormat& format : SheetFormats()) names.push_back(CompactName(format.item));
    return names;
}

// The one table for parsing and for completion. A short alias carries its long name, and the code
// below asks for the long names alone, such as "--quiet" and "--help". The last member, where
// present, is a function listing the values to offer; it does not check them, which FormatValue
// and PaperValue do.
constexpr OptionSpec kPrintOptions[] = {
    {"--settings", true, {}, TValueKind::File},
    {"--user-series", false},
    {"--series", true},
    {"--new-series", false},
    {"--allow-repeat", false},
    {"--sheets", true},
    {"--labels", true},
    {"--pdf", true, {}, TValueKind::File},
    {"--zpl", true, {}, TValueKind::File},
    {"--printer", true, {}, TValueKind::Queue},
    {"--send-zpl", false},
    {"--for-queue", true, {}, TValueKind::Queue},
    {"--cups-timeout", true},
    {"--prefix", true},
    {"--value", true},
    {"--increment", true},
    {"--length", true},
    {"--format", true, {}, TValueKind::Text, FormatNames},
    {"--paper", true, {}, TValueKind::Text, PaperNames},
    {"--rows", true},
    {"--cols", true},
    {"--cell-width", true},
    {"--cell-height", true},
    {"--margins", true},
    {"--bar-height", true},
    {"--no-text", false},
    {"--template", true, {}, TValueKind::Template},
    {"--start-label", true},
    {"--turn", true},
    {"--dpi", true},
    {"--centre", false},
    {"--module", true},
    {"--fit", false},
    {"--bar-width-reduction", true},
    {"--printable-margin", true},
    {"--offset", true},
    {"--scale", true},
    {"--calibrate-pdf", false},
    {"--content", true},
    {"--module-size", true},
    {"--ecc", true},
    {"--data", true, {}, TValueKind::File},
    {"--column", true},
    {"--header", false},
    {"--no-header", false},
    {"--jobs", true},
    {"--reprint", true},
    {"--packed", false},
    {"--dry-run", false},
    {"--quiet", false},
    {"-q", false, "--quiet"},
    {"--help", false},
    {"-h", false, "--help"},
};

} // namespace

const char* const PrintUsage = "Usage: vantrel print [--settings FILE | --user-series] [--sheets N | --labels N]\n"
                               "                     [--pdf FILE | --zpl FILE | --printer QUEUE] [OPTIONS]\n"
                               "Prints as the window's Print button does. Before the job goes out, where the\n"
                               "numbering will stop is stored in the settings file (default Vantrel.cfg in\n"
                               "the current folder) and the run in its journal, so that no serial is ever\n"
                               "printed twice, whatever happens to this run or to others on the same series.\n"
                               "A line on stderr tells how many labels went where, the next where the series\n"
                               "goes on and in which file. Texts of labels are taken in the locale's encoding\n"
                               "and must be ISO 8859-1 characters. The user's settings of the window (the\n"
                               "resolution of PDF files, the bar width reduction, centring, the content,\n"
                               "module and level of libzint's symbols, the template the settings file still\n"
                               "shows, each queue's calibration) hold unless an option says otherwise.\n"
                               "  --settings FILE        settings file to read and update; it must exist\n"
                               "                         unless --new-series\n"
                               "  --user-series          the settings file of the user's data folder, which\n"
                               "                         the window of the desktop menu uses\n"
                               "  --series URL           keep the numbering and the journal in a PostgreSQL\n"
                               "                         database (postgresql://...), shared by every station\n"
                               "                         that prints the series (default: the user settings'\n"
                               "                         series/address, else the settings file)\n"
                               "  --new-series           start the series when its settings file or its\n"
                               "                         database row is not there yet (also a lost settings\n"
                               "                         file beside the journal of its runs)\n"
                               "  --allow-repeat         print labels whose texts the journal records as\n"
                               "                         printed (otherwise refused, naming the first one\n"
                               "                         and its run); journalled as a repeat\n"
                               "  --sheets N             number of sheets\n"
                               "  --labels N             number of labels instead of sheets: as many sheets\n"
                               "                         as they fill, the last one partly\n"
                               "  --pdf FILE             write a PDF file instead of printing; - for stdout\n"
                               "  --zpl FILE             write ZPL for a label printer without a driver: one\n"
                               "                         label format a page, its image on the printer's\n"
                               "                         dots (--dpi, default 203); - for stdout\n"
                               "  --printer QUEUE        print to this queue instead of the default printer;\n"
                               "                         socket://HOST:PORT sends ZPL straight to a label\n"
                               "                         printer's port (9100 when not given)\n"
                               "  --send-zpl             send the queue ZPL instead of PDF; a raw queue (one\n"
                               "                         without a driver) is sent ZPL without it\n"
                               "  --for-queue QUEUE      with --pdf: draw for this queue's resolution, paper,\n"
                               "                         printable area and calibration without printing\n"
                               "                         to it (the file is the job the queue would get)\n"
                               "  --cups-timeout SECONDS\n"
                               "                         give up when the print scheduler (CUPS_SERVER, or\n"
                               "                         the one CUPS is set up for) does not answer for this\n"
                               "                         long (default 30, or VANTREL_CUPS_TIMEOUT)\n"
                               "Overrides for this run:\n"
                               "  --prefix TEXT          initial string\n"
                               "  --value N              initial value\n"
                               "  --increment N          increment\n"
                               "  --length N             digit count, 2 to 9\n"
                               "  --format NAME          the symbology, by any of its names (case, spaces,\n"
                               "                         hyphens and underscores do not count): Code 128,\n"
                               "                         EAN128, Code 39, Code 93, Interleaved 2 of 5,\n"
                               "                         Industrial 2 of 5, Matrix 2 of 5, Code 39 Extended,\n"
                               "                         Code 128 A, Code 128 C, Code 93 Extended, MSI,\n"
                               "                         PostNet, Codabar, EAN-8, EAN-13, UPC-A, UPC-E0,\n"
                               "                         UPC-E1, UPC Supp2, UPC Supp5, EAN-128 A, EAN-128 C,\n"
                               "                         and through libzint QR Code, Micro QR, Data Matrix,\n"
                               "                         GS1 DataMatrix, PDF417, Aztec, GS1-128, GS1 DataBar\n"
                               "                         Omnidirectional, GS1 DataBar Limited, GS1 DataBar\n"
                               "                         Expanded, ITF-14\n"
                               "  --paper NAME           A3, A4, A5, A6, B5, C5, Letter or Legal\n"
                               "  --rows N               cells down\n"
                               "  --cols N               cells across\n"
                               "  --cell-width MM        cell width\n"
                               "  --cell-height MM       cell height\n"
                               "  --margins TOP,LEFT     top and left margin in mm\n"
                               "  --bar-height MM        bar height in whole mm\n"
                               "  --no-text              no caption under the bars\n"
                               "  --template NAME        the labels of a bought sheet (\"Avery L7651\"; vantrel\n"
                               "                         templates lists them) instead of the grid: its paper,\n"
                               "                         its labels, the symbol inside each label's margin\n"
                               "  --turn DEGREES         each label's symbol and caption turned clockwise 0,\n"
                               "                         90 or 180 degrees (a roll's label page and all);\n"
                               "                         default 90 for a roll's label taller than wide and\n"
                               "                         a sheet's under 10 mm wide, so that the bars run\n"
                               "                         along the long side; the window's turn for its own\n"
                               "                         template or grid\n"
                               "  --start-label N        the label of the first sheet that takes the first\n"
                               "                         number (default 1): those before it stay blank\n"
                               "  --dpi N                the resolution to draw for (default: the queue's, or\n"
                               "                         the user's resolution of PDF files, 600 unless set)\n"
                               "  --centre               the symbol centred in its cell (default: at its left\n"
                               "                         edge); a roll's label is always centred on its page,\n"
                               "                         within what the queue prints of it\n"
                               "  --module MM            the narrow module of linear symbols, put on whole\n"
                               "                         dots (default 0.265, a 96 dpi screen's pixel)\n"
                               "  --fit                  each symbol with the largest module of whole dots\n"
                               "                         (linear and 2D) with which it, its caption and its\n"
                               "                         quiet zones fit its label, centred there; a roll's\n"
                               "                         label within what the queue (or --for-queue) prints\n"
                               "                         of it\n"
                               "  --bar-width-reduction N\n"
                               "                         dots taken off every bar, and off a 2D symbol's\n"
                               "                         dark modules at their right and bottom, for\n"
                               "                         printers whose ink spreads (default 0)\n"
                               "  --printable-margin MM  keep labels this far from every paper edge where\n"
                               "                         the destination tells no printable area (a PDF\n"
                               "                         file, a raw queue; default 0); a queue's own area\n"
                               "                         is read from its driver\n"
                               "  --offset X,Y           the printer's calibration: labels this many mm\n"
                               "                         further right and down (default: the queue's own)\n"
                               "  --scale P              the printer's calibration: the labels' places this\n"
                               "                         many per cent of their size (default: the queue's)\n"
                               "  --calibrate-pdf        apply --offset and --scale to a PDF file too\n"
                               "Symbols of libzint's symbologies:\n"
                               "  --content TEXT         what each symbol carries, {serial} standing for the\n"
                               "                         label's text (\"https://example.com/a/{serial}\"); the\n"
                               "                         caption stays the label's text\n"
                               "  --module-size MM       the module of 2D symbols (default 0.5)\n"
                               "  --ecc LEVEL            the error-correction level: L, M, Q or H for QR Code,\n"
                               "                         0 to 8 for PDF417, 10%, 23%, 36% or 50% for Aztec\n"
                               "Labels from a list instead of the serial numbers:\n"
                               "  --data FILE            one label a line of a UTF-8 text file, or one column\n"
                               "                         of a CSV file; - for standard input. As many sheets\n"
                               "                         as the rows fill; the series stays where it is\n"
                               "  --column NAME|N        the CSV column, by its header's name or its number\n"
                               "                         from 1\n"
                               "  --header               the first row is a header, not a label (by default\n"
                               "                         always for a column by name, and for a number when\n"
                               "                         the first row has no digit and the second has one)\n"
                               "  --no-header            the first row is a label\n"
                               "Reprints, which leave the series where it is:\n"
                               "  --reprint WHAT         print labels of the journal again: FIRST..LAST (their\n"
                               "                         texts), one label's text, or a run's id (all of its\n"
                               "                         labels; the start of the id is enough); each in the\n"
                               "                         cell it had\n"
                               "  --packed               the reprinted labels one after another from\n"
                               "                         --start-label (default 1) instead\n"
                               "Other options:\n"
                               "  --jobs N               threads that make the sheets, 1 to 256, at most one\n"
                               "                         for each CPU the process may run on (default: one\n"
                               "                         for each, at most 8); the output is the same with\n"
                               "                         any number\n"
                               "  --dry-run              show the first and last label and the next number;\n"
                               "                         write nothing. Refuses what the run refuses; asks a\n"
                               "                         scheduler only for --printer QUEUE\n"
                               "  -q, --quiet            no progress and no summary on stderr\n"
                               "  -h, --help             this text\n";

namespace {

// Turns a name into the item number the record stores. A name that is not known raises a
// UsageError quoting the list of formats, built as "first", "second" with a comma before each name
// but the first.
int FormatValue(const std::string& text) {
    if (const std::optional<int> item = FormatOfName(text)) return *item;
    std::string known;
    for (const TSheetFormat& f : SheetFormats()) known += std::string(known.empty() ? "\"" : ", \"") + f.item + "\"";
    throw UsageError(Said(Translate("app::cli", "--format: '%1' is not one of %2"), vcl::ArgumentText(text), known));
}

// For --sheets, --rows and --cols. Zero passes on purpose of the check n < 0: it is a count like
// any other here, and the dry run has its own answer, "no labels", for a run that comes to none.
std::int32_t CountValue(const Options& options, const std::string& name) {
    const std::int32_t n = IntValue(options, name);
    if (n < 0) throw UsageError(Said(Translate("app::cli", "%1 must not be negative"), name));
    return n;
}

// For the cell's width and height, which must be above zero; unlike CountValue, 0 is refused.
double LengthValue(const Options& options, const std::string& name) {
    const double mm = FloatValue(options, name);
    // Written as a negated comparison so that a NaN, for which mm > 0 is false, is refused
    // together with zero and negative numbers.
    if (!(mm > 0)) throw UsageError(Said(Translate("app::cli", "%1 must be more than 0"), name));
    return mm;
}

// The options that stand in for a box of the window, applied to the record
// as collecting the boxes would store them.
void ApplyOverrides(const Options& o, SheetSettings& s) {
    // pageNo is the record's number of sheets. It keeps the stored value when --sheets is absent,
    // as does the field behind each option that is not given.
    if (o.Has("--sheets")) s.pageNo = CountValue(o, "--sheets");
    // Set here as typed. The last step of this function puts the prefix through PrefixForFormat,
    // which has to wait until --format has settled codeFormat.
    if (o.Has("--prefix")) s.SetPrefix(LabelTextValue(o, "--prefix"));
    if (o.Has("--value")) s.value = IntValue(o, "--value");
    if (o.Has("--increment")) s.increment = IntValue(o, "--increment");
    if (o.Has("--length")) {
        s.length = IntValue(o, "--length");
        if (s.length < 2 || s.length > 9) throw UsageError(Said(Translate("app::cli", "--length must be 2 to 9")));
    }
    // The item number is narrowed to the 16 bits the record keeps it in. The dereference is
    // covered by Has: --format takes a value, so a given one has it.
    if (o.Has("--format")) s.codeFormat = static_cast<std::int16_t>(FormatValue(*o.Value("--format")));
    if (o.Has("--paper")) s.pageSize = PaperValue(*o.Value("--paper"));
    if (o.Has("--rows")) s.row = CountValue(o, "--rows");
    if (o.Has("--cols")) s.col = CountValue(o, "--cols");
    if (o.Has("--cell-width")) s.cellWidth = LengthValue(o, "--cell-width");
    if (o.Has("--cell-height")) s.cellHeight = LengthValue(o, "--cell-height");
    // The order is the one the help gives, top first: "--margins 10,5" sets topMargin to 10 and
    // leftMargin to 5.
    if (o.Has("--margins")) std::tie(s.topMargin, s.leftMargin) = PairValue(o, "--margins", "TOP,LEFT");
    if (o.Has("--bar-height")) {
        s.barHeight = IntValue(o, "--bar-height");
        if (s.barHeight < 1) throw UsageError(Said(Translate("app::cli", "--bar-height must be at least 1")));
    }
    if (o.Has("--no-text")) s.displayText = 0;
    // As the window stores the box text for the format.
    s.SetPrefix(PrefixForFormat(s.Prefix(), s.codeFormat));
}

// Both forms are passed in, and exactly 1 takes the first: 1 gives "1 sheet", while 0 and 72 give
// "0 sheets" and "72 sheets".
std::string Plural(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "72 labels, KORVA-0010 to KORVA-0081, on 1 sheet to queue Capture".
std::string Summary(const TPrintOutcome& out, const std::string& destination) {
    // out.summary carries texts of labels, so it is made printable here; destination goes in as
    // the caller built it.
    return Said(Translate("app::cli", "%1 to %2"), TerminalText(out.summary), destination);
}

// What a run takes beyond the record, from the options and the user's
// settings.
struct TRunOptions {
    // The template in the position it is printed in. It stays empty when the labels follow the
    // record's grid, and RunPrint then checks that grid against the paper.
    std::optional<templates::TLabelTemplate> sheet;
    // Counted from 1 on the first sheet, so 1 leaves no label blank.
    int startLabel = 1;
    // --offset and --scale over the queue's own calibration.
    std::optional<std::pair<double, double>> offset;
    // In per cent, so 100 means unchanged. Empty is not the same as 100: it leaves the queue's own
    // calibration in force.
    std::optional<double> scale;
    bool calibratePdf = false;
    TZintDesign design;
    // Empty for a run of serial numbers. A list that was read, even one without rows, is still a
    // list, and RunPrint then skips the count of the record's labels.
    std::optional<std::vector<TListRow>> list;
    std::string listName;
    // Set, the run is measured in labels and the sheets follow from it; empty, the record's pageNo
    // decides.
    std::optional<std::int64_t> labels;
    std::optional<TPaperMm> ownPaper; // a template's paper of its own
    int turn = 0;                     // degrees clockwise to the printer
    // Set in ReadRunOptions for whatever is not a roll, at 0 degrees too. It tells turning inside
    // the cell apart from a roll, whose whole page turns.
    bool turnLabels = false;          // a sheet's: each label turned in its cell
    // A roll's template as the database has it, before its turn.
    std::optional<templates::TLabelTemplate> unturned;
};

// A roll's labels: each page one label's paper, laid out as the printer
// gets it turned.
void TurnRoll(TRunOptions& r, SheetSettings& s, int turn) {
    // Requires r.unturned. Turn, template, record and paper are changed together, because the
    // drawing, the grid and the page size must agree on one position.
    r.turn = turn;
    // Made from the unturned template each time, so a second call replaces the first turn instead
    // of adding to it: RunPrint may call this with 0 after ReadRunOptions did with 90, and the
    // result is the template at 0 degrees.
    r.sheet = TurnedTemplate(*r.unturned, turn);
    ShowTemplate(*r.sheet, s, true);
    r.ownPaper = OwnPaperOf(*r.sheet);
}

// A template brings its own paper and cells, so these cannot stand beside --template. Any one of
// them also sets aside the window's template and the window's turn, since the user is then
// describing a grid of their own.
const char* const GridOptions[] = {"--paper", "--rows", "--cols", "--cell-width", "--cell-height", "--margins"};
// A list replaces the serial numbers and fills as many sheets as its rows need, so these have no
// meaning beside --data.
const char* const SeriesOptions[] = {"--prefix", "--value", "--increment", "--length", "--sheets", "--labels"};

// The template by its name, or the database's closest names in the message.
templates::TLabelTemplate FindTemplate(const std::string& name) {
    // Loaded for this call and gone at its end, which is why the template is returned as a copy
    // and not by pointer.
    const templates::TTemplateDatabase db = templates::TTemplateDatabase::Load();
    if (const templates::TLabelTemplate* t = db.Find(name)) return *t;
    std::string near;
    // The first attempt at help: templates the database's own search finds for the name, of which
    // at most five are listed to keep the message short.
    const std::vector<const templates::TLabelTemplate*> found = db.Search(name);
    for (std::size_t i = 0; i < found.size() && i < 5; ++i) near += (i ? ", " : "") + found[i]->Name();
    if (!near.empty()) {
        near = Said(Translate("app::cli", " (like %1)"), near);
    } else {
        // A slip of typing in the part ("Avery L7561", "l7561"), among the
        // brand's parts when the brand is given; ignoring case as names are.
        const auto fold = [](const std::string& text) {
            return QString::fromStdString(text).simplified().toLower().toStdString();
        };
        // typed is cut down step by step to the part. The loop looks for the longest brand, with
        // its trailing blank, that typed begins with; the blank keeps a brand from matching the
        // start of a longer word, and the longest wins where one brand's name begins another's.
        std::string typed = fold(name), brand;
        for (const templates::TLabelTemplate& t : db.Templates())
            if (const std::string b = fold(t.brand) + " "; typed.rfind(b, 0) == 0 && b.size() > brand.size()) brand = b;
        // "Avery L7561" is folded to "avery l7561"; with the brand "avery " found, six characters
        // go and "l7561" is left. Without a brand nothing is erased.
        typed.erase(0, brand.size());
        // parts and owners are filled side by side, so one index leads from a folded part back to
        // its template.
        std::vector<std::string> parts;
        std::vector<const templates::TLabelTemplate*> owners;
        for (const templates::TLabelTemplate& t : db.Templates())
            if (brand.empty() || fold(t.brand) + " " == brand) {
                parts.push_back(fold(t.part));
                owners.push_back(&t);
            }
        // Made after parts is complete, since the views point into its strings and a growing
        // vector would move them.
        const std::vector<std::string_view> views(parts.begin(), parts.end());
        const std::string_view best = ClosestName(typed, views);
        if (!best.empty()) {
            // ClosestName returns text and no position, so the index is looked up. When two brands
            // have an equal part, the first in the database's order is named.
            const auto index = static_cast<std::size_t>(std::find(views.begin(), views.end(), best) - views.begin());
            near = Said(Translate("app::cli", " (did you mean %1?)"), owners[index]->Name());
        }
    }
    throw UsageError(
        Said(Translate("app::cli", "--template: no template is named '%1'%2; vantrel templates lists them all"),
             vcl::ArgumentText(name), near));
}

// The options of the run that the record does not hold; the template's
// grid goes into the record as the window shows it.
TRunOptions ReadRunOptions(const Options& o, const TUserSettings& user, SheetSettings& s) {
    TRunOptions r;
    // Set in two places below, for the window's template and for the window's own grid. It decides
    // one thing only: whether the turn comes from the user's settings.
    bool windows = false; // the window's template or grid, turned as the window shows it
    if (o.Has("--template")) {
        for (const char* grid : GridOptions)
            if (o.Has(grid))
                throw UsageError(Said(Translate("app::cli", "--template and %1 exclude each other"), grid));
        // Raises a UsageError when nothing has that name, so r.sheet holds a template from here
        // on.
        r.sheet = FindTemplate(*o.Value("--template"));
    } else if (!user.templateName.empty() && std::none_of(std::begin(GridOptions), std::end(GridOptions),
                                                          [&](const char* grid) { return o.Has(grid); })) {
        // The window's template, while the settings file still shows it;
        // a roll's laid out for the window's turn.
        const templates::TTemplateDatabase db = templates::TTemplateDatabase::Load();
        // A template name that the database no longer has is passed over without an error. The run
        // then prints the record's grid, and the check after this branch counts that as the
        // window's too.
        if (const templates::TLabelTemplate* t = db.Find(user.templateName)) {
            const bool roll = OwnPaperOf(*t).has_value();
            // The record must still describe this template; a file changed since then prints by
            // its own grid. A roll is compared in the window's turn, because that is how its grid
            // was written to the record.
            if (ShowsTemplate(roll ? TurnedTemplate(*t, user.turn) : *t, s, roll)) {
                // The template is copied unturned even for a roll; TurnRoll below lays it out.
                r.sheet = *t;
                windows = true;
            }
        }
    }
    // The window's grid is the record's own, as the window shows it.
    if (!r.sheet && !o.Has("--template") &&
        std::none_of(std::begin(GridOptions), std::end(GridOptions), [&](const char* grid) { return o.Has(grid); }))
        windows = true;
    // Precedence: --turn, then the window's turn for what the window shows, then the template's
    // default. With grid options and no template none of these applies and the labels stay at 0
    // degrees.
    int turn = 0;
    if (o.Has("--turn")) {
        // 270 is refused like any other number outside the three; a roll and a sheet's labels take
        // the same values.
        turn = IntValue(o, "--turn");
        if (turn != 0 && turn != 90 && turn != 180)
            throw UsageError(Said(Translate("app::cli", "--turn must be 0, 90 or 180")));
    } else if (windows) {
        turn = user.turn;
    } else if (r.sheet) {
        turn = DefaultTurn(*r.sheet);
    }
    // A paper of its own is what marks a roll. Its page is laid out anew for the turn, which
    // rewrites the record's grid.
    if (r.sheet && OwnPaperOf(*r.sheet)) {
        // Kept before TurnRoll overwrites r.sheet. RunPrint also reads its presence as "this is a
        // roll" when a reprint needs another turn.
        r.unturned = r.sheet;
        TurnRoll(r, s, turn);
    } else {
        // A sheet's labels turn in their cells, which stay where they are.
        r.turn = turn;
        r.turnLabels = true;
    }
    if (o.Has("--start-label")) {
        // Only the lower end is checked here, as the number of labels on a sheet is not looked at
        // in this function.
        r.startLabel = IntValue(o, "--start-label");
        if (r.startLabel < 1) throw UsageError(Said(Translate("app::cli", "--start-label must be at least 1")));
    }

    if (o.Has("--offset")) {
        // X first, then Y: "--offset 1.5,-2" moves the labels 1.5 mm right and 2 mm up.
        r.offset = PairValue(o, "--offset", "X,Y");
        if (std::abs(r.offset->first) > MaxCalibrationOffsetMm || std::abs(r.offset->second) > MaxCalibrationOffsetMm)
            throw UsageError(Said(Translate("app::cli", "--offset must be -%1 to %2 mm each way"),
                                  MaxCalibrationOffsetMm, MaxCalibrationOffsetMm));
    }
    if (o.Has("--scale")) {
        r.scale = FloatValue(o, "--scale");
        // The range is tested as a negated "inside", so a value that compares false with both ends
        // is refused as well.
        if (!(*r.scale >= MinCalibrationScale && *r.scale <= MaxCalibrationScale))
            throw UsageError(Said(Translate("app::cli", "--scale must be %1 to %2 per cent"), MinCalibrationScale,
                                  MaxCalibrationScale));
    }
    if (o.Has("--labels")) {
        if (o.Has("--sheets"))
            throw UsageError(Said(Translate("app::cli", "--labels and --sheets exclude each other")));
        // Held in 64 bits in TRunOptions although IntValue reads 32; the upper end is
        // MaxLabelsPerRun, the limit for one run.
        r.labels = IntValue(o, "--labels");
        if (*r.labels < 1 || *r.labels > MaxLabelsPerRun)
            throw UsageError(Said(Translate("app::cli", "--labels must be 1 to %1"), MaxLabelsPerRun));
    } else if (user.labels > 0 && !o.Has("--sheets") && !o.Has("--data")) {
        // The window's Labels box, as its Page box gives the sheets.
        r.labels = user.labels;
    }
    // The four conditions that follow keep calibration and destination in step: the option needs a
    // file to act on and a correction to apply, and a correction given for a file needs the
    // option. Without the last one, an --offset beside --pdf would be dropped without a word.
    r.calibratePdf = o.Has("--calibrate-pdf");
    if (r.calibratePdf && !o.Has("--pdf") && !o.Has("--zpl"))
        throw UsageError(Said(Translate("app::cli", "--calibrate-pdf is for --pdf FILE")));
    if (r.calibratePdf && !r.offset && !r.scale)
        throw UsageError(Said(Translate("app::cli", "--calibrate-pdf needs --offset or --scale")));
    if ((o.Has("--pdf") || o.Has("--zpl")) && !r.calibratePdf && (r.offset || r.scale))
        throw UsageError(
            Said(Translate("app::cli", "--offset and --scale apply to a PDF file only with --calibrate-pdf")));

    // Null for a format that libzint does not draw. s.codeFormat already includes --format,
    // because RunPrint applies the overrides before it calls this function.
    const zint::TZintSymbology* zint = ZintOfFormat(s.codeFormat);
    // After this loop zint is not null wherever one of the three options was given, and the code
    // below dereferences it on that ground.
    for (const char* option : {"--content", "--module-size", "--ecc"})
        if (o.Has(option) && !zint)
            throw UsageError(
                Said(Translate("app::cli", "%1 is for libzint's symbologies (--format \"QR Code\", ...)"), option));
    // The user's module is the starting value; the range check below applies to one given on the
    // command line.
    double module = user.moduleMm;
    if (o.Has("--module-size")) {
        module = FloatValue(o, "--module-size");
        // A linear symbology of libzint, such as ITF-14, gets past the loop above but has no 2D
        // module to set.
        if (!zint->TwoD)
            throw UsageError(Said(Translate("app::cli", "--module-size is for 2D symbols; %1 is not one"), zint->Name));
        if (!(module >= zint::MinModuleMm && module <= zint::MaxModuleMm))
            throw UsageError(
                Said(Translate("app::cli", "--module-size must be %1 to %2 mm"), zint::MinModuleMm, zint::MaxModuleMm));
    }
    std::string ecc = user.ecc;
    if (o.Has("--ecc")) {
        // The level's spelling is replaced by the name FindZintEcc finds for it. Its failure is
        // turned into a UsageError, so that a bad level exits with 2 and the usage line, not with
        // 1 as a failed run.
        try {
            ecc = zint::FindZintEcc(*zint, *o.Value("--ecc")).Name;
        } catch (const vcl::Exception& e) {
            throw UsageError("--ecc: " + e.Message());
        }
    }
    if (zint) {
        // Whichever source it has, the content ends up in ISO 8859-1, and a character outside that
        // is reported with the place it came from: the option or the user settings.
        const std::string content = o.Has("--content") ? LabelTextValue(o, "--content")
                                                       : LabelText(user.content, "The content of the user settings");
        // For the other formats r.design stays as constructed.
        r.design = ZintDesignOf(s.codeFormat, vcl::FromLatin1(content), module, ecc, "--content");
    }

    // Refused without --data, since nothing would read them: the serial numbers have no columns.
    for (const char* listOnly : {"--column", "--header", "--no-header"})
        if (o.Has(listOnly) && !o.Has("--data"))
            throw UsageError(Said(Translate("app::cli", "%1 is for --data FILE"), listOnly));
    if (o.Has("--header") && o.Has("--no-header"))
        throw UsageError(Said(Translate("app::cli", "--header and --no-header exclude each other")));
    // An empty name would quietly read whole lines instead of a column.
    if (const auto column = o.Value("--column"); column && QString::fromLocal8Bit(column->c_str()).trimmed().isEmpty())
        throw UsageError(Said(Translate("app::cli", "--column needs a column's name or number")));
    // Value is empty when the option is absent. The user's label count was already left out above
    // when --data is given, so the rows alone decide how much is printed.
    if (const auto data = o.Value("--data")) {
        for (const char* series : SeriesOptions)
            if (o.Has(series))
                throw UsageError(Said(Translate("app::cli", "--data and %1 exclude each other"), series));
        if (data->empty())
            throw UsageError(Said(Translate("app::cli", "--data needs a file name, or - for standard input")));
        // The path arrives in the locale's encoding and becomes Qt's text; "-" passes through
        // unchanged and stands for standard input.
        const QString path = QString::fromLocal8Bit(data->c_str());
        TListOptions list;
        // Whatever is not given stays unset in list, which leaves the choice to ReadLabelList,
        // such as whether the first row is a header.
        if (o.Has("--column")) list.Column = TextValue(o, "--column");
        if (o.Has("--header")) list.Header = true;
        if (o.Has("--no-header")) list.Header = false;
        // Read completely here, before the series is opened, so an unreadable file ends the run
        // with nothing reserved.
        r.list = ReadLabelList(path, list);
        r.listName = *data == "-" ? "standard input" : vcl::PathText(*data);
    }
    return r;
}

// The print's options from the command line over the user's settings.
TPrintOptions PrintOptionsOf(const Options& o, const TRunOptions& r, const TUserSettings& user,
                             const SheetSettings& s) {
    // Begins with the user's settings; below, an option replaces a value where it is given.
    TPrintOptions p = app::PrintOptionsOf(user);
    // The labels are drawn on the dots of the resolution they print at.
    if (o.Has("--dpi")) {
        p.dpi = IntValue(o, "--dpi");
        // The number is checked here because every later length in dots is derived from it.
        if (!vcl::IsPrintResolution(*p.dpi))
            throw UsageError(
                Said(Translate("app::cli", "--dpi must be %1 to %2"), vcl::MinDotsPerInch, vcl::MaxDotsPerInch));
    }
    // --centre can add centring but not take it away: a user setting that centres holds without
    // the option. --fit works the same way.
    p.centred = o.Has("--centre") || user.centreSymbol;
    if (o.Has("--module")) {
        p.linearModuleMm = FloatValue(o, "--module");
        // Negated like the other ranges, so that a value comparing false with both limits is
        // refused.
        if (!(p.linearModuleMm >= MinLinearModuleMm && p.linearModuleMm <= MaxLinearModuleMm))
            throw UsageError(
                Said(Translate("app::cli", "--module must be %1 to %2 mm"), MinLinearModuleMm, MaxLinearModuleMm));
        // Here the distinction runs the other way from --module-size: a 2D symbol is refused, and
        // the message names the option that does apply. Other formats, for which z is null, are
        // linear and pass.
        if (const zint::TZintSymbology* z = ZintOfFormat(s.codeFormat); z && z->TwoD)
            throw UsageError(
                Said(Translate("app::cli", "--module is for linear symbols; for %1 use --module-size"), z->Name));
    }
    p.fit = o.Has("--fit") || user.fit;
    if (o.Has("--bar-width-reduction")) {
        // Counted in whole dots of the printing resolution, so the same number takes off more
        // millimetres at 203 dpi than at 600.
        p.barWidthReduction = IntValue(o, "--bar-width-reduction");
        if (p.barWidthReduction < 0 || p.barWidthReduction > 10)
            throw UsageError(Said(Translate("app::cli", "--bar-width-reduction must be 0 to 10 dots")));
    }
    if (o.Has("--printable-margin")) {
        p.printableMarginMm = FloatValue(o, "--printable-margin");
        // Zero is allowed and means that labels may reach the paper's edge.
        if (!(p.printableMarginMm >= 0 && p.printableMarginMm <= 50))
            throw UsageError(Said(Translate("app::cli", "--printable-margin must be 0 to 50 mm")));
    }
    if (const auto queue = o.Value("--for-queue")) {
        // --pdf is required because the queue only lends its properties: with --printer the job
        // would go to a real queue, which has its own.
        if (!o.Has("--pdf")) throw UsageError(Said(Translate("app::cli", "--for-queue is for --pdf FILE")));
        if (queue->empty()) throw UsageError(Said(Translate("app::cli", "--for-queue needs a queue name")));
        p.forQueue = *queue;
    }
    if (o.Has("--jobs")) {
        // The count asked for, checked against the fixed range of 1 to 256.
        p.threads = IntValue(o, "--jobs");
        if (p.threads < 1 || p.threads > 256) throw UsageError(Said(Translate("app::cli", "--jobs must be 1 to 256")));
    }
    // A queue's own correction, or the one given; a PDF file only when asked.
    p.offset = r.offset;
    // Passed on as optionals, so "not given" stays distinct from a correction of nothing.
    p.scale = r.scale;
    p.calibratePdf = r.calibratePdf;
    p.turn = r.turn;
    p.turnLabels = r.turnLabels;
    return p;
}

// The run's choices beyond the record and the print's options.
void SetUpRun(const TRunOptions& r, TLabelRun& run) {
    // The run object takes its choices one by one; the template is the one already turned, so this
    // has to follow any TurnRoll that a reprint causes.
    run.SetTemplate(r.sheet);
    run.SetStartLabel(r.startLabel);
    run.SetZintDesign(r.design);
    run.SetList(r.list, r.listName);
    // An empty optional leaves the run to be counted in sheets.
    run.SetLabelCount(r.labels);
}

std::string AbsolutePath(const std::string& path) {
    // absoluteFilePath works for a file that does not exist, which matters to the dry run: it
    // names the settings file even when there is none yet. Decoding and encoding by QFile bring
    // the name back in the file system's own bytes.
    return QFile::encodeName(QFileInfo(QFile::decodeName(path.c_str())).absoluteFilePath()).toStdString();
}

// The numbering a run starts from: where the series stands, unless --prefix
// or --value give this run a start of its own.
TNumbering StartOf(const Options& o, const SheetSettings& settings, const TNumbering& stored) {
    // With the series at prefix "KORVA-" and value 82, "--value 10" gives "KORVA-" and 10, and
    // "--prefix B-" gives "B-" and 82: each option replaces its own half.
    TNumbering from = stored;
    if (o.Has("--prefix")) from.prefix = settings.Prefix();
    if (o.Has("--value")) from.value = settings.value;
    // The prefix is brought into the form the run's format takes even when it comes from the
    // series, since --format may differ from the format it was stored under.
    from.prefix = PrefixForFormat(from.prefix, settings.codeFormat);
    return from;
}

// One line on standard error while another run holds the series. Ctrl+C
// ends the wait, with nothing stored.
TWaiting WaitingLine() {
    // Shared, not captured by value: copies of the returned callable then look at one flag, and
    // the message stays a single line however often the store calls back.
    auto said = std::make_shared<bool>(false);
    return [said](const std::string& message) {
        if (!*said)
            std::fprintf(stderr, "vantrel: %s\n", Said(Translate("app::cli", "%1 (Ctrl+C cancels)"), message).c_str());
        *said = true;
        // The answer is the same at each call; giving up is left to the user's Ctrl+C.
        return true;
    };
}

// How many runs of the journal a reprint looks through, newest first.
constexpr std::size_t ReprintRuns = 1000;

} // namespace

std::span<const OptionSpec> PrintOptions() { return kPrintOptions; }

int RunPrint(std::span<const std::string> args) {
    // From here to the opening of the store the order is deliberate: combinations of options are
    // refused first, then files are read, and nothing has been reserved or sent if one of these
    // steps throws.
    const Options options = ParseOptions(args, kPrintOptions);
    if (options.Has("--help")) {
        std::fputs(PrintUsage, stdout);
        return ExitOk;
    }
    // Together with the loop on --zpl below, this leaves at most one of --pdf, --zpl and
    // --printer, so the else-if that picks the target ignores no option.
    if (options.Has("--pdf") && options.Has("--printer"))
        throw UsageError(Said(Translate("app::cli", "--pdf and --printer exclude each other")));
    const TSeriesPlace place = SeriesPlaceOf(options);
    const bool dryRun = options.Has("--dry-run");
    const bool quiet = options.Has("--quiet");
    const bool reprint = options.Has("--reprint");
    const bool newSeries = options.Has("--new-series");
    if (options.Has("--packed") && !reprint)
        throw UsageError(Said(Translate("app::cli", "--packed goes with --reprint")));
    // A reprint takes texts and count from the journal. Options that choose a numbering would
    // contradict it, so they are refused by name and not silently passed over.
    if (reprint) {
        for (const char* other :
             {"--prefix", "--value", "--increment", "--length", "--sheets", "--labels", "--new-series"})
            if (options.Has(other))
                throw UsageError(Said(
                    Translate("app::cli", "--reprint prints labels of the journal as they were printed: %1 does not go "
                                          "with it"),
                    other));
        // A start label has an effect only when the labels are packed one after another; otherwise
        // each goes to the cell the journal gives.
        if (options.Has("--start-label") && !options.Has("--packed"))
            throw UsageError(Said(Translate(
                "app::cli", "--start-label goes with --packed: otherwise a reprint puts its labels where they were")));
    }
    TZrPrintTarget target;
    // Remembered apart from the target, because the target's name "-" is replaced further down by
    // a temporary file.
    bool toStandardOutput = false;
    for (const char* other : {"--pdf", "--printer"})
        if (options.Has("--zpl") && options.Has(other))
            throw UsageError(Said(Translate("app::cli", "--zpl and %1 exclude each other"), other));
    const bool zpl = options.Has("--zpl");
    if (options.Has("--send-zpl") && !options.Has("--printer"))
        throw UsageError(Said(Translate("app::cli", "--send-zpl is for --printer QUEUE")));
    // The same option name serves for reading the value and for the messages, so an error speaks
    // of the option the user typed. Without either option Value finds nothing and the printer is
    // looked at.
    const std::string fileOption = zpl ? "--zpl" : "--pdf";
    if (const auto file = options.Value(fileOption)) {
        if (file->empty()) throw UsageError(Said(Translate("app::cli", "%1 needs a file name"), fileOption));
        // Only the exact argument "-" means standard output. A dry run may have a terminal there,
        // since it writes text and no job.
        toStandardOutput = *file == "-";
        if (toStandardOutput && !dryRun) RefuseTerminalOutput(fileOption.c_str());
        target = {TZrPrintTarget::PdfFile, *file, zpl};
    } else if (const auto queue = options.Value("--printer")) {
        if (queue->empty()) throw UsageError(Said(Translate("app::cli", "--printer needs a queue name")));
        if (queue->rfind("socket://", 0) == 0)
            target = {TZrPrintTarget::Socket, *queue, true};
        else
            target = {TZrPrintTarget::Queue, *queue, options.Has("--send-zpl")};
    }
    if (options.Has("--cups-timeout")) {
        // Checked before it is stored in the environment, which is changed for the rest of the
        // process; that must precede ResolveDestination, where the scheduler may be asked.
        const std::int32_t seconds = IntValue(options, "--cups-timeout");
        if (seconds < 1 || seconds > MaxCupsTimeout)
            throw UsageError(Said(Translate("app::cli", "--cups-timeout must be 1 to %1 seconds"), MaxCupsTimeout));
        // The print job asks the environment, as it does for any caller.
        qputenv("VANTREL_CUPS_TIMEOUT", QByteArray::number(seconds));
    }

    // Only a missing file means defaults; what it holds beyond the
    // numbering is never written, so its other bytes stay as they are.
    const TSettingsRead read = ReadPlaceSettings(place, newSeries);
    // False when there was no file to read. The record and font then come from the defaults, and
    // seriesOptions.newFile is filled in below.
    const bool fileRead = read.state == TSettingsState::Read;
    // Kept unchanged beside settings. It supplies the start of a new series and, at the end, the
    // form of the next label, neither of which should show this run's overrides.
    const SheetSettings stored = fileRead ? read.stored.record : DefaultSheetSettings();
    const vcl::TFont font = fileRead ? FontOfLogFont(read.stored.font) : DefaultBoxFont();
    // The working copy: ApplyOverrides, a template's grid and a reprint all write into it.
    SheetSettings settings = stored;
    ApplyOverrides(options, settings);
    // The job never goes over what the run reads or keeps.
    if (target.kind == TZrPrintTarget::PdfFile && !toStandardOutput)
        RefuseOutputOverInput(target.name,
                              zpl ? vcl::Tr("vcl::FileReplace", "the ZPL file")
                                  : vcl::Tr("vcl::FileReplace", "the PDF file"),
                              {place.settings, options.Value("--data").value_or("")},
                              Said(Translate("app::cli", "(give %1 another file name)"), fileOption));

    // Needed by both calls that follow. Their order matters as well: the record must have its
    // overrides before ReadRunOptions looks at the format, and PrintOptionsOf copies the turn that
    // ReadRunOptions settles.
    const TUserSettings user = LoadUserSettings();
    TRunOptions runOptions = ReadRunOptions(options, user, settings);
    TPrintOptions printOptions = PrintOptionsOf(options, runOptions, user, settings);

    // Cells off the paper and an absurd count stop here, before Qt starts.
    if (!runOptions.sheet) CheckGridOnPaper(settings);
    // Called for its exception alone. A list or a label count sets the size of the run by itself,
    // so the record's sheets are not counted then.
    if (!runOptions.list && !runOptions.labels) (void)PrintLabelCount(settings);
    TSeriesOptions seriesOptions;
    if (!fileRead) seriesOptions.newFile = EncodeSettings(DefaultSheetSettings(), DefaultBoxFont());
    // The numbering of the file, or of the defaults, without --prefix and --value. Those reach a
    // run through StartOf.
    if (newSeries) seriesOptions.newSeries = TNumbering{stored.Prefix(), stored.value};
    // --new-series is also the user's word that a journal lying there without its settings file is
    // no obstacle.
    seriesOptions.overJournal = newSeries;
    const std::unique_ptr<TSeriesStore> store = OpenPlace(place, seriesOptions);
    store->SetWaiting(WaitingLine());
    // The labels as the journal says they were printed: their texts by
    // numbering the run forward, their symbology, their cells, and a
    // roll's turn, which lays out the page before anything is drawn.
    std::optional<TReprint> reprinted;
    if (reprint) {
        // Read before the destination is resolved or Qt is started, so a reprint of something the
        // journal does not have ends early.
        const std::vector<TJournalRun> printed = store->LastRuns(ReprintRuns);
        WarnOfSkippedEntries(*store);
        // settings is handed in along with the runs, after the overrides and the template's grid
        // have gone into it.
        reprinted = ReprintLabels(printed, *options.Value("--reprint"), settings);
        // Empty when the journal entry holds no turn; the turn chosen from options and settings
        // then stands.
        const std::optional<int> turn = reprinted->run.start.plan.drawing.turn;
        if (turn && *turn != runOptions.turn) {
            // An explicit --turn that contradicts the journal is refused. A turn that came from
            // the settings or the template gives way to the recorded one without a message.
            if (options.Has("--turn"))
                throw UsageError(
                    Said(Translate("app::cli", "--reprint prints labels of the journal as they were printed: the "
                                               "run %1 turned them %2 degrees, not %3"),
                         reprinted->run.start.run, *turn, runOptions.turn));
            if (runOptions.unturned)
                TurnRoll(runOptions, settings, *turn);
            else
                runOptions.turn = *turn;
            // printOptions was filled before the journal was read and has its own copy of the
            // turn, so it is corrected too; otherwise page and drawing would disagree.
            printOptions.turn = *turn;
        }
    }

    std::string destination;
    TPrintDestination to;
    // Held for a signal to remove while the folder lives, declared first so
    // that they go after it.
    vcl::TTemporaryPath spoolHeld, spoolFileHeld;
    std::optional<QTemporaryDir> spool;
    if (!dryRun) {
        // Made here and not earlier, so that a dry run creates no folder.
        if (options.Has("--user-series")) MakeUserSeriesFolder();
        if (toStandardOutput) {
            // The job's file is made in a folder of its own and copied out
            // once complete, so a failed run sends nothing.
            const vcl::TCleanupSignalsHeld held;
            // Created while the cleanup signals are held, and registered below in the same scope:
            // a signal in between would find a folder that nothing knows to remove.
            spool.emplace();
            if (!spool->isValid())
                throw vcl::EFileError(Said(Translate("app::cli", "Cannot make a temporary folder: %1"),
                                           spool->errorString().toStdString()));
            // From this point the job is an ordinary file job. The handedOver hook opens this same
            // name again to copy it out.
            target.name =
                QFile::encodeName(spool->filePath(zpl ? QStringLiteral("labels.zpl") : QStringLiteral("labels.pdf")))
                    .toStdString();
            spoolHeld =
                vcl::TTemporaryPath(QFile::encodeName(spool->path()).toStdString(), vcl::TTemporaryPath::Folder);
            // Registered before the file exists, since it is written much later, when signals are
            // no longer held.
            spoolFileHeld = vcl::TTemporaryPath(target.name);
        }
        // The queue by the name the spooler knows, the default one included,
        // and its resolution; an unreachable scheduler is named before
        // anything else.
        to = ResolveDestination(target, printOptions);
        // Standard output is asked about first, because its job is of kind File as well and would
        // otherwise be named by its temporary path.
        if (toStandardOutput) {
            to.journalName = "standard output"; // the journal's words
            destination = Said(Translate("app::cli", "standard output"));
        } else if (to.kind == TTargetKind::File) {
            destination = vcl::PathText(target.name);
        } else if (target.kind == TZrPrintTarget::Socket) {
            destination = Said(Translate("app::cli", "printer %1"), to.journalName);
        } else {
            destination = Said(Translate("app::cli", "queue %1"), to.journalName);
        }
        // A PDF file's resolution only assumed: the printer it goes to may
        // have another. ZPL's dots are the printer's whoever chose them.
        if (to.target.zpl || (to.kind == TTargetKind::File && !options.Has("--dpi") && !options.Has("--for-queue")))
            destination += Said(Translate("app::cli", ", drawn for %1 dpi"), to.dotsPerInch);
    } else if (target.kind == TZrPrintTarget::Queue) {
        // Checked as the run checks it: a scheduler that cannot be reached,
        // a queue that is not there.
        to = ResolveDestination(target, printOptions);
    } else {
        // No scheduler the dry run was not sent to is asked: without
        // --printer it lays out at --dpi or a PDF file's resolution.
        to = UnresolvedDestination(
            target.kind == TZrPrintTarget::DefaultPrinter ? TZrPrintTarget{TZrPrintTarget::PdfFile, {}, zpl} : target,
            printOptions);
    }

    // Started after the destination is known, so an unreachable scheduler is reported without the
    // cost of starting Qt. It is declared ahead of the font thread because locals are destroyed in
    // reverse order.
    const auto application = StartApplication();
    // Qt's font database, which the captions need, reads fontconfig's
    // configuration and registers every font: a third of a one-sheet run.
    // Filled on a thread of its own, it overlaps the series' reservation,
    // which waits on the disk's syncs; the first caption waits for it if
    // need be. Joined before the application ends. The thread is born with
    // the cleanup signals held and keeps them so: handled there while this
    // thread holds them, a signal would end the run with a file made here
    // and not yet registered for removal.
    std::jthread fontDatabase;
    // Without captions, as after --no-text, no thread is started; the destructor of an empty
    // jthread has nothing to join.
    if (settings.displayText != 0) {
        const vcl::TCleanupSignalsHeld held;
        fontDatabase = std::jthread([] { QFontDatabase::families(); });
    }
    // The window's barcode component and document, as their design sets them.
    barcode::TKvBarcode bc;
    // The text setting is the overridden one, so --no-text reaches the barcode here as it did the
    // font thread.
    SetUpLabelBarcode(bc, settings.displayText != 0);
    TZrDocument document;
    document.SetTitle(JobTitle);
    // Comes after the reprint has had its chance to turn a roll, since that changes ownPaper and
    // the record's grid, which give the page.
    SetUpPrintPaper(document, settings, runOptions.ownPaper);

    // Declared before run, as bc is, so that both outlive the object built on them.
    CellImage cell;
    TLabelRun run(bc, cell);
    SetUpRun(runOptions, run);
    const std::int32_t startLabel = runOptions.startLabel;
    // Makes the callback from a report and a run and keeps references to both. It may therefore be
    // called only while they live, which is why each branch creates its report just before it
    // prints.
    auto progress = [](ProgressReport& report, const TLabelRun& counted) {
        // The total is asked of the run at each call, and the callback's other two arguments are
        // not used.
        return [&report, &counted](int sheetsDone, int, int) {
            report.Update(sheetsDone, counted.SheetCount());
            return true;
        };
    };
    TPrintHooks hooks;
    // The job's end: to standard output once whole.
    hooks.handedOver = [&](THandOverResult& h) {
        // A job that already failed is not copied out, and one for a queue or a named file has
        // nothing to copy.
        if (!toStandardOutput || h.error) return;
        // Otherwise the report would carry the path of a temporary file that is gone after the
        // run.
        h.report.file = "standard output";
        QFile file(QFile::decodeName(target.name.c_str()));
        if (!file.open(QIODevice::ReadOnly)) {
            // Nothing has been written yet at this point, so the outcome is a plain failure. The
            // exception takes its text from the report, so that both give one reason.
            h.report = THandOver::Failed(
                vcl::Format("Cannot read the print job: %s", file.errorString().toUtf8().constData()));
            h.error = std::make_exception_ptr(vcl::EFileError(h.report.reason));
            return;
        }
        try {
            WriteStandardOutput(file.readAll());
        } catch (const std::exception& e) {
            // Some of it may have gone out: its labels count as printed.
            h.report.reason = e.what();
            // The report is not turned into Failed here, only given a reason: that is the
            // difference from the branch above, where no byte had left.
            h.error = std::current_exception();
        }
    };
    // Called once the progress report is finished. It covers two sources: the lines gathered
    // during the run, and the one warning that its end may leave.
    auto warnings = [&](const TPrintOutcome& out) {
        for (const std::string& line : out.warnings.Lines())
            std::fprintf(stderr, "vantrel: %s\n",
                         Said(Translate("app::cli", "warning: %1"), TerminalText(line)).c_str());
        if (!out.end.warning.empty())
            std::fprintf(stderr, "vantrel: %s\n", Said(Translate("app::cli", "warning: %1"), out.end.warning).c_str());
    };

    // Both reprint paths return inside this block, so nothing below it, neither the repeat
    // question nor the reservation hooks, applies to a reprint.
    if (reprint) {
        const TReprint& labels = *reprinted;
        if (dryRun) {
            // Given the same record, labels, font and options as PrintReprint below, so that the
            // check answers for the run it stands for.
            const TPrintCheck check =
                CheckReprint(run, settings, labels, options.Has("--packed"), startLabel, font, to, printOptions);
            const TRunPlan& plan = check.plan;
            for (const std::string& line : check.warnings.Lines())
                std::printf("warning: %s\n", TerminalText(line).c_str());
            // The dry run's report is its result and goes to standard output, whereas a real run's
            // summary goes to stderr, leaving standard output to the job.
            std::printf("reprint of %s: %s, first: %s, last: %s, from label %d on %s\n",
                        TerminalText(labels.of).c_str(), Plural(plan.labels, "label", "labels").c_str(),
                        ForTerminal(plan.first).c_str(), ForTerminal(plan.last).c_str(), plan.startLabel,
                        Plural(check.sheets, "sheet", "sheets").c_str());
            return ExitOk;
        }
        ProgressReport report(quiet, Said(Translate("app::cli", "sheets")));
        hooks.progress = progress(report, run);
        const TPrintOutcome out = PrintReprint(*store, run, settings, labels, options.Has("--packed"), startLabel,
                                               document, font, to, printOptions, hooks);
        // Ends the bar's line first, so that warnings and summary start on a line of their own.
        report.Finish();
        warnings(out);
        // --quiet drops the summary but not the warnings above it.
        if (!quiet)
            std::fprintf(stderr, "%s\n",
                         Said(Translate("app::cli", "reprint of %1: %2\nthe series stays where it was, in %3"),
                              TerminalText(labels.of), Summary(out, destination), store->Name())
                             .c_str());
        return ExitOk;
    }

    if (dryRun) {
        // The numbering is read from the store as it stands now. A run on another station may move
        // it before the real print, so the labels shown are a forecast and not a reservation.
        const TPrintCheck check =
            CheckSeries(run, settings, StartOf(options, settings, store->Current()), font, to, printOptions);
        const TRunOutline& expected = check.outline;
        for (const std::string& line : check.warnings.Lines()) std::printf("warning: %s\n", TerminalText(line).c_str());
        // With no labels there is no first or last text to show; the next numbering is printed in
        // both cases.
        if (expected.labels == 0) {
            std::printf("no labels\n");
        } else {
            const int sheets = check.sheets;
            std::printf("labels: %lld on %d sheet%s\nfirst: %s\nlast: %s\n", static_cast<long long>(expected.labels),
                        sheets, sheets == 1 ? "" : "s", ForTerminal(expected.first).c_str(),
                        ForTerminal(expected.last).c_str());
        }
        std::printf("next initial string: %s\nnext initial value: %d\n", ForTerminal(expected.nextPrefix).c_str(),
                    expected.nextNumber);
        // The module asked for, as the print's dots make it.
        if (options.Has("--module")) {
            // The line shows what whole dots make of the wish. If the result is 2 dots at 203 dpi,
            // it reads "module: 0.250 mm (2 dots at 203 dpi)", one dot being 25.4 / 203 = 0.125
            // mm.
            const int dots = LinearModuleUnits(printOptions.linearModuleMm, vcl::DotMm(to.dotsPerInch));
            std::printf("module: %.3f mm (%d dots at %g dpi)\n", dots * vcl::DotMm(to.dotsPerInch), dots,
                        to.dotsPerInch);
        }
        if (printOptions.fit) std::printf("fit: each symbol with the largest module that fits its label\n");
        // A series in a database is named by its store, one in a file by the absolute path, which
        // shows which folder a relative name was taken from.
        if (place.database.empty())
            std::printf("settings file: %s%s\n", AbsolutePath(place.settings).c_str(),
                        fileRead ? "" : " (none yet: the window's defaults)");
        else
            std::printf("series: %s\n", store->Name().c_str());
        // The same warning that beforeReserve gives in a real run, here on standard output among
        // the other results.
        if (const std::string course = CourseWarning(settings.increment); !course.empty())
            std::printf("warning: %s\n", course.c_str());
        return ExitOk;
    }

    // Texts printed before print again only when asked for; the repeat is
    // journalled as such.
    const bool allowRepeat = options.Has("--allow-repeat");
    // Set after the reprint and dry-run branches have returned, so it concerns real runs of the
    // series. The answer is the option itself: true lets the repeat go ahead with a warning, false
    // declines it, and the refusal is worded in the catch below.
    store->SetRepeatQuestion([&](const TRepeat& repeat) {
        if (allowRepeat)
            std::fprintf(stderr, "vantrel: %s\n",
                         Said(Translate("app::cli", "warning: %1; printed again (--allow-repeat)"),
                              TerminalText(ESeriesRepeat(repeat).Message()))
                             .c_str());
        return allowRepeat;
    });
    ProgressReport report(quiet, Said(Translate("app::cli", "sheets")));
    hooks.progress = progress(report, run);
    // Depends on the increment alone, so it can be said before a block of serials is taken.
    hooks.beforeReserve = [&] {
        if (const QString course = CourseWarningText(settings.increment); !course.isEmpty())
            std::fprintf(stderr, "vantrel: %s\n",
                         Said(Translate("app::cli", "warning: %1"), ToMessage(course)).c_str());
    };
    // Needs the plan, which exists once the block is reserved; the rollover is judged from the
    // serials this run really got.
    hooks.reserved = [&](const TRunPlan& plan) {
        // Said before the first page is made.
        if (const std::string rollover = RolloverWarning(plan); !rollover.empty())
            std::fprintf(stderr, "vantrel: %s\n",
                         Said(Translate("app::cli", "warning: %1"), TerminalText(rollover)).c_str());
    };
    hooks.warning = [](const std::string& warning) {
        std::fprintf(stderr, "vantrel: %s\n", Said(Translate("app::cli", "warning: %1"), warning).c_str());
    };
    // A series started in the database from the file's numbering lives
    // there now: the file alone must not print it again.
    const std::string movedFrom = !place.database.empty() && newSeries ? place.settings : std::string();
    // A lambda lets out be const although its value comes from inside a try. The start is handed
    // over as a callback, so StartOf works on the numbering PrintSeries passes in and not on one
    // read earlier, which another run could have overtaken.
    const TPrintOutcome out = [&] {
        try {
            return PrintSeries(
                *store, run, settings, document, font, to, printOptions,
                [&](const TNumbering& now) { return StartOf(options, settings, now); }, startLabel, hooks, movedFrom);
        } catch (const ESeriesRepeat& e) {
            // Rethrown with the two ways on, --allow-repeat and --reprint. As it is no UsageError,
            // the command ends with status 1 and without the usage line.
            throw vcl::Exception(
                Said(Translate("app::cli", "%1: --allow-repeat prints it again, --reprint prints that run's labels"),
                     e.Message()));
        }
    }();
    // Finished before anything else is written to stderr, as in the reprint branch. If the print
    // throws, the report's destructor ends the line instead.
    report.Finish();
    warnings(out);
    // The next label is formed with stored, not settings: a --format or --length given for this
    // run alone should not colour what the following run will print.
    if (!quiet) {
        // The next label as the next plain run prints it.
        std::fprintf(stderr, "%s\n",
                     Said(Translate("app::cli", "%1\nnext label %2, kept in %3"), Summary(out, destination),
                          ForTerminal(NextSeriesLabel(out.plan.next, stored)), store->Name())
                         .c_str());
    }
    return ExitOk;
}

} // namespace app::cli
