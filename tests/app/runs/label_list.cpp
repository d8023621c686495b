// Labels from a list: lines and CSV columns, UTF-8 to ISO 8859-1, the line
// of every row, and the errors that name where the list goes wrong.
#include "app/runs/LabelList.h"

#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <utility>

using namespace app;

namespace {

using Rows = std::vector<std::pair<std::string, int>>;

// Runs the reader over bytes in memory and reduces each row to its text and line, so that a whole
// result compares with ==. The size is passed on because some inputs hold NUL bytes. QBuffer works
// on the array it is given, which therefore has to outlive it. The name "list.csv" is what the
// error messages begin with; a refusal leaves here as the reader's exception.
Rows Read(const std::string& input, const TListOptions& options) {
    QByteArray bytes(input.data(), static_cast<qsizetype>(input.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Rows out;
    for (const TListRow& row : ReadLabelList(buffer, "list.csv", options)) out.emplace_back(row.Text, row.Line);
    return out;
}

// An empty column makes each line one text, digits pick a field counted from 1, and other text is
// looked up in the header. With the header left at nullopt the reader decides: a name implies one,
// a number makes it judge by the first two records.
TListOptions Column(const char* column, std::optional<bool> header = std::nullopt, char separator = ',') {
    TListOptions o;
    o.Column = QString::fromUtf8(column);
    o.Header = header;
    o.Separator = separator;
    return o;
}

// One input with either the rows it must give or the refusal it must meet. A null error means the
// input is accepted.
struct Case {
    const char* what;
    std::string input;
    TListOptions options;
    Rows rows;         // when error is null
    const char* error; // part of the message
};

// "Grüße" as UTF-8 and as ISO 8859-1.
const std::string GrusseUtf8 = "Gr\xc3\xbc\xc3\x9f"
                               "e";
// The literal is split because a hex escape takes every hex digit that follows: "\xdfe" would be
// one escape, not 0xDF and an e. As an expected text this is the five-byte result of the seven
// UTF-8 bytes above; as an input it is refused at its third character, 0xFC.
const std::string GrusseLatin1 = "Gr\xfc\xdf"
                                 "e";

const Case Cases[] = {
    // One text per line.
    {"plain lines", "KORVA-1\nKORVA-2\n", Column(""), {{"KORVA-1", 1}, {"KORVA-2", 2}}, nullptr},
    {"line ends and empty lines",
     "A\r\n\r\nB\rC\n  \n\n\n",
     Column(""),
     {{"A", 1}, {"B", 3}, {"C", 4}, {"  ", 5}},
     nullptr},
    {"no final line break", "A\nB", Column(""), {{"A", 1}, {"B", 2}}, nullptr},
    {"UTF-8 to ISO 8859-1, byte order mark skipped",
     "\xEF\xBB\xBF" + GrusseUtf8 + "\n\xc3\xbf\n",
     Column(""),
     {{GrusseLatin1, 1}, {"\xff", 2}},
     nullptr},
    {"lines keep quotes and commas", "\"A\",B\n", Column(""), {{"\"A\",B", 1}}, nullptr},
    {"a header line skipped when asked", "sku\nA\n", Column("", true), {{"A", 2}}, nullptr},
    {"an empty file", "", Column(""), {}, nullptr},
    {"empty lines count for no line's length", std::string(70000, '\n') + "A", Column(""), {{"A", 70001}}, nullptr},

    // CSV columns.
    {"column by name",
     "id,sku,name\n1,KORVA-1,Bolt\n2,KORVA-2,Nut\n",
     Column("sku"),
     {{"KORVA-1", 2}, {"KORVA-2", 3}},
     nullptr},
    {"header names without case or spaces",
     "id, SKU ,name\n1,KORVA-1,Bolt\n",
     Column("sku"),
     {{"KORVA-1", 2}},
     nullptr},
    {"an exact header name wins", "SKU,sku\n1,2\n", Column("sku"), {{"2", 2}}, nullptr},
    {"quoted fields, CRLF, an empty line, a multi-line field",
     "sku,desc\r\n\"A,1\",\"say \"\"hi\"\"\"\r\n\r\n\"B\r\n2\",x\r\n C ,\"multi\r\nline\"\r\n",
     Column("sku"),
     {{"A,1", 2}, {"B\n2", 4}, {" C ", 6}},
     nullptr},
    {"the other column of the same file",
     "sku,desc\r\n\"A,1\",\"say \"\"hi\"\"\"\r\n\r\n\"B\r\n2\",x\r\n C ,\"multi\r\nline\"\r\n",
     Column("desc"),
     {{"say \"hi\"", 2}, {"x", 4}, {"multi\nline", 6}},
     nullptr},
    {"column by number, no header", "a,b\nc,d\n", Column("2"), {{"b", 1}, {"d", 2}}, nullptr},
    {"column by number after a header", "a,b\nc,d\n", Column("2", true), {{"d", 2}}, nullptr},
    // A column by number, nothing said: a first record of names over a text
    // with a digit is a header.
    {"a header of names over serials",
     "id,sku\n1,KORVA-1\n2,KORVA-2\n",
     Column("2"),
     {{"KORVA-1", 2}, {"KORVA-2", 3}},
     nullptr},
    {"a quoted header after an empty line", "\n\"i d\",\"s,ku\"\n1,A1\n", Column("2"), {{"A1", 3}}, nullptr},
    {"a digit in the first record: a label",
     "id,sku2\n1,KORVA-1\n",
     Column("2"),
     {{"sku2", 1}, {"KORVA-1", 2}},
     nullptr},
    {"no digit in the second record's text: a label",
     "x,Bolt\n1,Nut\n",
     Column("2"),
     {{"Bolt", 1}, {"Nut", 2}},
     nullptr},
    {"one field: a label", "sku\nKORVA-1\n", Column("1"), {{"sku", 1}, {"KORVA-1", 2}}, nullptr},
    {"one record: a label", "id,sku\n", Column("2"), {{"sku", 1}}, nullptr},
    {"told there is none", "id,sku\n1,KORVA-1\n", Column("2", false), {{"sku", 1}, {"KORVA-1", 2}}, nullptr},
    {"empty fields are empty texts", "\"\"\nx,,z\n", Column("1"), {{"", 1}, {"x", 2}}, nullptr},
    {"empty field of the column", "x,,z\n", Column("2"), {{"", 1}}, nullptr},
    {"a quote inside an unquoted field", "5\" tape,x\n", Column("1"), {{"5\" tape", 1}}, nullptr},
    {"the separator chosen", "a;\"b;c\"\n", Column("2", false, ';'), {{"b;c", 1}}, nullptr},
    {"characters outside ISO 8859-1 in an unused column",
     "sku,desc\nA,\xc5\x81\xc3\xb3\x64\xc5\xba\n",
     Column("sku"),
     {{"A", 2}},
     nullptr},

    // Columns that are not there.
    {"no such header",
     "id,name\n1,x\n",
     Column("sku"),
     {},
     "list.csv, line 1: no column 'sku' in the header (id, name)"},
    {"a row without the column", "a,b\nc\n", Column("2"), {}, "list.csv, line 2: no column 2: the row has 1 field"},
    {"a row without the named column",
     "id,sku\n1,A\n\n1\n",
     Column("sku"),
     {},
     "list.csv, line 4: no column 'sku': the row has 1 field"},
    {"a header name twice",
     "SKU,x,Sku\n1,2,3\n",
     Column("sku"),
     {},
     "line 1: the header names a column 'sku' 2 times (columns 1 and 3)"},
    {"no header at all", "\n\n", Column("sku"), {}, "list.csv: no header row with a column 'sku'"},
    {"column 0", "a\n", Column("0"), {}, "Column 0: columns count from 1 to 100000"},
    {"a name without a header", "a\n", Column("sku", false), {}, "Column 'sku' by name needs a header row"},
    {"the quote as separator", "a\n", Column("1", false, '"'), {}, "The separator must be a printable ASCII"},

    // Characters and bytes.
    {"a character outside ISO 8859-1",
     "sku\nKORVA-1\nZa\xc5\x81\n",
     Column("sku"),
     {},
     "list.csv, line 3, character 3: U+0141 is not in ISO 8859-1"},
    {"outside ISO 8859-1 in a multi-line field",
     "1,\"a\nb\xe2\x82\xac\"\n",
     Column("2"),
     {},
     "line 2, character 2: U+20AC is not in ISO 8859-1"},
    {"outside ISO 8859-1 in a plain line",
     "A\n\xf0\x9f\x98\x80\n",
     Column(""),
     {},
     "line 2, character 1: U+1F600 is not in ISO 8859-1"},
    {"ISO 8859-1 bytes are no UTF-8",
     "A\n" + GrusseLatin1 + "\n",
     Column(""),
     {},
     "list.csv, line 2, character 3: not UTF-8 (byte 0xFC); the list must be UTF-8 text"},
    {"invalid UTF-8 in an unused column", "sku,desc\nA,\xff\n", Column("sku"), {}, "line 2, character 3: not UTF-8"},
    {"an overlong form", "\xc0\xaf\n", Column(""), {}, "line 1, character 1: not UTF-8 (byte 0xC0)"},
    {"a surrogate", "ab\xed\xa0\x80\n", Column(""), {}, "line 1, character 3: not UTF-8 (byte 0xED)"},
    {"a sequence cut off at the end", "a\xe2\x82", Column(""), {}, "line 1, character 2: not UTF-8 (byte 0xE2)"},
    {"a binary file",
     std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
     Column(""),
     {},
     "line 1, character 1: not UTF-8 (byte 0x89)"},
    {"a NUL byte",
     std::string("A\nB\0C\n", 6),
     Column(""),
     {},
     "line 2, character 2: a NUL byte: this is no text file"},

    // Quotes that break the rules.
    {"a quote never closed",
     "a\n\"bc\nd\n",
     Column("1"),
     {},
     "list.csv, line 2, character 1: the quoted field that begins here is never closed"},
    {"text after a closing quote",
     "x,\"ab\"c\n",
     Column("1"),
     {},
     "line 1, character 7: text after the closing quote of a field"},

    // Absurd sizes.
    {"a line of a megabyte",
     "A\n" + std::string(1 << 20, 'x') + "\n",
     Column(""),
     {},
     "list.csv, line 2: a line longer than 65536 bytes"},
    {"a quote that swallows the file",
     "a\n\"b" + std::string(70000, '\n'),
     Column("1"),
     {},
     "line 2: a record longer than 65536 bytes (is the quote of line 2, character 1 never closed?)"},
};

} // namespace

TEST(LabelList, RowsAndErrorsOfEveryCase) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        try {
            const Rows rows = Read(c.input, c.options);
            // Reached only when nothing was thrown, so a case that expects an error fails here.
            EXPECT_EQ(c.error, nullptr) << "not refused";
            EXPECT_EQ(rows, c.rows);
        } catch (const vcl::Exception& e) {
            // Has to be fatal: find below must not be handed a null pointer. It ends the test, so
            // the cases after an unexpected refusal do not run.
            ASSERT_NE(c.error, nullptr) << e.Message();
            // A part is enough, which lets cases leave out the "list.csv" prefix or the end of a
            // long message.
            EXPECT_NE(e.Message().find(c.error), std::string::npos) << e.Message();
        }
    }
}

TEST(LabelList, BoundsOfRowsAndText) {
    std::string many;
    for (int i = 0; i <= MaxListRows; ++i) many += "A\n";
    try {
        Read(many, Column(""));
        ADD_FAILURE() << "not refused";
    } catch (const vcl::Exception& e) {
        EXPECT_EQ(e.Message(), "list.csv, line 1000001: more than 1000000 rows: a list holds at most that many labels");
    }
    // Each row is two bytes, "A\n", so this cuts off exactly the surplus row. The limit itself
    // must still be accepted.
    many.resize(2 * MaxListRows);
    EXPECT_EQ(Read(many, Column("")).size(), static_cast<std::size_t>(MaxListRows));

    // Kept under the 65536 bytes allowed for one line, so that only the limit on the whole text
    // can refuse the list. With that limit at 33554432 bytes the loop below stops after 560 lines,
    // whose 33600000 bytes of text exceed it even without the line breaks.
    const std::string line = std::string(60000, 'x') + "\n";
    std::string big;
    while (static_cast<std::int64_t>(big.size()) <= MaxListTextBytes) big += line;
    try {
        Read(big, Column(""));
        ADD_FAILURE() << "not refused";
    } catch (const vcl::Exception& e) {
        EXPECT_NE(e.Message().find("more than 33554432 bytes of label text in all"), std::string::npos) << e.Message();
    }
}

TEST(LabelList, FromAPathAndFromStandardInput) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("items.csv");
    {
        // The inner scope closes the file, which flushes what was written before the reader opens
        // it by path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("sku\nKORVA-1\n\nKORVA-3\n");
    }
    const auto rows = ReadLabelList(path, Column("sku"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Text, "KORVA-3");
    EXPECT_EQ(rows[1].Line, 4);

    try {
        ReadLabelList(dir.filePath("missing.csv"), Column("sku"));
        ADD_FAILURE() << "not refused";
    } catch (const vcl::EFileError& e) {
        EXPECT_NE(e.Message().find("Cannot open the list \"" + dir.filePath("missing.csv").toStdString() + "\""),
                  std::string::npos)
            << e.Message();
    }

    // A directory is refused with the same exception type as a missing file.
    EXPECT_THROW(ReadLabelList(dir.path(), Column("sku")), vcl::EFileError);

    // "-" reads file descriptor 0: the file stands in for it during the call.
    const int saved = dup(0);
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(dup2(fd, 0), 0);
    // Descriptor 0 now refers to the same open file, so this one is no longer needed.
    close(fd);
    std::vector<TListRow> piped;
    std::string message;
    try {
        // The column is missing on purpose: the message shows that the source is called "standard
        // input" and not "-". It is stored and compared only after descriptor 0 is restored.
        piped = ReadLabelList("-", Column("nope"));
    } catch (const vcl::Exception& e) {
        message = e.Message();
    }
    // The failed call has already read from the descriptor. Without going back to the start, the
    // next call would begin where that one stopped and could miss the header.
    lseek(0, 0, SEEK_SET);
    piped = ReadLabelList("-", Column("sku"));
    // Comes before the assertions, since a fatal one returns at once and would leave the rest of
    // the program reading the test file as its standard input.
    dup2(saved, 0);
    close(saved);
    EXPECT_EQ(message, "standard input, line 1: no column 'nope' in the header (sku)");
    ASSERT_EQ(piped.size(), 2u);
    EXPECT_EQ(piped[0].Text, "KORVA-1");
    EXPECT_EQ(piped[0].Line, 2);
}
