#include "app/runs/LabelList.h"

#include "app/i18n/Translators.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <QFile>
#include <QIODevice>
#include <QStringList>

#include <algorithm>
#include <array>

namespace app {

namespace {

using vcl::Format;

// What the decoder hands on besides code points.
constexpr int LineBreak = -1;
constexpr int EndOfInput = -2;

constexpr int MaxColumn = 100000;

// Reads a device as UTF-8 code points and line breaks, a block at a time,
// knowing the line and character of each.
class TDecoder {
public:
    TDecoder(QIODevice& input, std::string name) : FInput(input), FName(std::move(name)) {}

    // The next code point, LineBreak or EndOfInput; Line() and Char() then
    // say where it stands (a line break: the end of its line).
    int Next() {
        if (FAfterBreak) {
            ++FLine;
            FChar = 0;
            FAfterBreak = false;
        }
        const int b = NextByte();
        if (b < 0) return EndOfInput;
        if (b == '\n' || b == '\r') {
            if (b == '\r' && PeekByte() == '\n') NextByte();
            FAfterBreak = true;
            return LineBreak;
        }
        ++FChar;
        if (b == 0) Fail(FLine, FChar, Message(Translate("app::ReadLabelList", "a NUL byte: this is no text file")));
        if (b < 0x80) return b;
        // The whole sequence its lead byte asks for, then decoded as one.
        const std::size_t length = vcl::Utf8Length(static_cast<unsigned char>(b));
        if (length == 0) NotUtf8(b);
        char sequence[4] = {static_cast<char>(b)};
        for (std::size_t i = 1; i < length; ++i) {
            const int c = PeekByte();
            if (c < 0 || (c & 0xC0) != 0x80) NotUtf8(b);
            sequence[i] = static_cast<char>(NextByte());
        }
        const std::optional<vcl::TUtf8Char> decoded = vcl::DecodeUtf8Char(std::string_view(sequence, length));
        if (!decoded) NotUtf8(b);
        const int cp = static_cast<int>(decoded->code);
        if (cp == 0xFEFF && FLine == 1 && FChar == 1 && FBytes == 3) {
            FChar = 0; // the byte order mark of a UTF-8 file is no character
            return Next();
        }
        return cp;
    }

    int Line() const { return FLine; }
    int Char() const { return FChar; }
    std::int64_t Bytes() const { return FBytes; }

    [[noreturn]] void Fail(int line, int ch, const std::string& what) const {
        if (ch > 0)
            throw vcl::Exception(
                Message(Translate("app::ReadLabelList", "%1, line %2, character %3: %4"), FName, line, ch, what));
        throw vcl::Exception(Message(Translate("app::ReadLabelList", "%1, line %2: %3"), FName, line, what));
    }

private:
    [[noreturn]] void NotUtf8(int lead) const {
        Fail(FLine, FChar,
             Message(Translate("app::ReadLabelList", "not UTF-8 (byte %1); the list must be UTF-8 text"),
                     Format("0x%02X", lead)));
    }

    int PeekByte() {
        if (FPos == FLength && !Fill()) return -1;
        return static_cast<unsigned char>(FBuffer[FPos]);
    }
    int NextByte() {
        const int b = PeekByte();
        if (b >= 0) ++FPos, ++FBytes;
        return b;
    }
    bool Fill() {
        if (FEnd) return false;
        const qint64 got = FInput.read(FBuffer.data(), static_cast<qint64>(FBuffer.size()));
        if (got < 0)
            throw vcl::EFileError(Message(Translate("app::ReadLabelList", "Cannot read %1: %2"), FName,
                                          FInput.errorString().toStdString()));
        if (got == 0) FEnd = true;
        FPos = 0;
        FLength = static_cast<std::size_t>(got);
        return got > 0;
    }

    QIODevice& FInput;
    std::string FName;
    std::array<char, 64 * 1024> FBuffer{};
    std::size_t FPos = 0, FLength = 0;
    bool FEnd = false;
    std::int64_t FBytes = 0;
    int FLine = 1, FChar = 0;
    bool FAfterBreak = false;
};

bool IsNumber(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

class TListParser {
public:
    TListParser(QIODevice& input, const QString& name, const TListOptions& options)
        : FName(name.toStdString()), FDecoder(input, FName), FCsv(!options.Column.trimmed().isEmpty()),
          FSeparator(options.Separator) {
        const QString column = options.Column.trimmed();
        if (FCsv && (options.Separator == '"' || (options.Separator < ' ' && options.Separator != '\t') ||
                     static_cast<unsigned char>(options.Separator) > '~'))
            throw vcl::Exception(Message(Translate(
                "app::ReadLabelList", "The separator must be a printable ASCII character or tab, not the quote")));
        if (IsNumber(column)) {
            const int n = column.size() > 6 ? MaxColumn + 1 : column.toInt();
            if (n < 1 || n > MaxColumn)
                throw vcl::Exception(Message(Translate("app::ReadLabelList", "Column %1: columns count from 1 to %2"),
                                             column.toStdString(), MaxColumn));
            FColumn = n - 1;
            FHeaderPending = options.Header.value_or(false);
            FSniffing = FCsv && !options.Header;
        } else if (FCsv) {
            FColumnName = column;
            if (!options.Header.value_or(true))
                throw vcl::Exception(Message(Translate("app::ReadLabelList", "Column '%1' by name needs a header row"),
                                             column.toStdString()));
            FHeaderPending = true;
        } else {
            FHeaderPending = options.Header.value_or(false);
        }
    }

    std::vector<TListRow> Read() {
        while (ReadRecord()) {
        }
        if (FHeaderPending && !FColumnName.isEmpty())
            throw vcl::Exception(Message(Translate("app::ReadLabelList", "%1: no header row with a column '%2'"), FName,
                                         FColumnName.toStdString()));
        return std::move(FRows);
    }

private:
    // One record (one line unless quoted fields run on); false at the end.
    bool ReadRecord() {
        FFields = 0;
        FText.clear();
        FHeader.clear();
        FField.clear();
        bool any = false; // anything but a line break on the record
        std::int64_t start = FDecoder.Bytes();
        int line = 0;
        enum { FieldStart, Unquoted, Quoted, AfterQuote } state = FieldStart;
        int quoteLine = 0, quoteChar = 0;
        for (;;) {
            const int c = FDecoder.Next();
            if (FDecoder.Bytes() - start > MaxListRecordBytes) {
                FDecoder.Fail(
                    line ? line : FDecoder.Line(), 0,
                    state == Quoted
                        ? Message(Translate("app::ReadLabelList", "a record longer than %1 bytes (is the quote of line "
                                                                  "%2, character %3 never closed?)"),
                                  MaxListRecordBytes, quoteLine, quoteChar)
                        : Message(Translate("app::ReadLabelList", "a line longer than %1 bytes: a list has one short "
                                                                  "text per line"),
                                  MaxListRecordBytes));
            }
            if (c == EndOfInput) {
                if (state == Quoted)
                    FDecoder.Fail(
                        quoteLine, quoteChar,
                        Message(Translate("app::ReadLabelList", "the quoted field that begins here is never closed")));
                if (any) EndRecord(line);
                return false;
            }
            if (!line) line = FDecoder.Line();
            if (c == LineBreak) {
                if (state == Quoted) {
                    Append('\n');
                    continue;
                }
                if (any) {
                    EndRecord(line);
                    return true;
                }
                line = 0; // an empty line: skipped
                start = FDecoder.Bytes();
                continue;
            }
            any = true;
            switch (state) {
            case FieldStart:
                if (FCsv && c == '"') {
                    state = Quoted;
                    quoteLine = FDecoder.Line();
                    quoteChar = FDecoder.Char();
                } else if (FCsv && c == FSeparator) {
                    EndField();
                } else {
                    Append(c);
                    state = Unquoted;
                }
                break;
            case Unquoted:
                if (FCsv && c == FSeparator) {
                    EndField();
                    state = FieldStart;
                } else {
                    Append(c);
                }
                break;
            case Quoted:
                if (c == '"')
                    state = AfterQuote;
                else
                    Append(c);
                break;
            case AfterQuote:
                if (c == '"') {
                    Append('"');
                    state = Quoted;
                } else if (c == FSeparator) {
                    EndField();
                    state = FieldStart;
                } else {
                    FDecoder.Fail(FDecoder.Line(), FDecoder.Char(),
                                  Message(Translate("app::ReadLabelList",
                                                    "text after the closing quote of a field (a quote inside "
                                                    "a quoted field is written twice)")));
                }
                break;
            }
        }
    }

    bool Collecting() const { return FHeaderPending; }
    bool Selected() const { return !FHeaderPending && FFields == FColumn; }

    void Append(int c) {
        if (FSniffing && FRecords == 0 && c >= '0' && c <= '9') FFirstHasDigit = true;
        if (Collecting()) {
            vcl::AppendUtf8(FField, static_cast<char32_t>(c));
        } else if (Selected()) {
            if (c > 0xFF)
                FDecoder.Fail(
                    FDecoder.Line(), FDecoder.Char(),
                    Message(Translate("app::ReadLabelList", "%1 is not in ISO 8859-1, the labels' character set"),
                            Format("U+%04X", c)));
            FText += static_cast<char>(c);
        }
    }

    void EndField() {
        if (Collecting()) {
            FHeader.push_back(QString::fromUtf8(FField.data(), static_cast<qsizetype>(FField.size())).trimmed());
            FField.clear();
        }
        if (FFields < MaxColumn) ++FFields;
    }

    void EndRecord(int line) {
        EndField();
        const int record = FRecords++;
        if (FHeaderPending) {
            FHeaderPending = false;
            if (!FColumnName.isEmpty()) ResolveColumn(line);
            return;
        }
        if (FFields <= FColumn) {
            const std::string column =
                FColumnName.isEmpty() ? std::to_string(FColumn + 1) : "'" + FColumnName.toStdString() + "'";
            FDecoder.Fail(
                line, 0,
                FFields == 1
                    ? Message(Translate("app::ReadLabelList", "no column %1: the row has 1 field"), column)
                    : Message(Translate("app::ReadLabelList", "no column %1: the row has %2 fields"), column, FFields));
        }
        if (FRows.size() >= static_cast<std::size_t>(MaxListRows))
            FDecoder.Fail(
                line, 0,
                Message(Translate("app::ReadLabelList", "more than %1 rows: a list holds at most that many labels"),
                        MaxListRows));
        FTextBytes += static_cast<std::int64_t>(FText.size());
        if (FTextBytes > MaxListTextBytes)
            FDecoder.Fail(
                line, 0,
                Message(Translate("app::ReadLabelList", "more than %1 bytes of label text in all"), MaxListTextBytes));
        if (FSniffing && record == 0) FFirstFields = FFields;
        if (FSniffing && record == 1) {
            // A column by number has a header when the first record looks
            // like one: names (two or more, no digit in any) over a row
            // whose text has a digit, as serials and article numbers do.
            FSniffing = false;
            if (FFirstFields >= 2 && !FFirstHasDigit &&
                std::any_of(FText.begin(), FText.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                FTextBytes -= static_cast<std::int64_t>(FRows.front().Text.size());
                FRows.erase(FRows.begin());
            }
        }
        FRows.push_back({FText, line});
    }

    void ResolveColumn(int line) {
        int exact = -1;
        std::vector<int> folded;
        for (int i = 0; i < static_cast<int>(FHeader.size()); ++i) {
            if (FHeader[i] == FColumnName && exact < 0) exact = i;
            if (FHeader[i].compare(FColumnName, Qt::CaseInsensitive) == 0) folded.push_back(i);
        }
        if (exact < 0 && folded.size() > 1)
            FDecoder.Fail(
                line, 0,
                Message(Translate("app::ReadLabelList", "the header names a column '%1' %2 times (columns %3 and %4)"),
                        FColumnName.toStdString(), folded.size(), folded[0] + 1, folded[1] + 1));
        if (exact < 0 && folded.empty())
            FDecoder.Fail(line, 0,
                          Message(Translate("app::ReadLabelList", "no column '%1' in the header (%2)"),
                                  FColumnName.toStdString(),
                                  QStringList(FHeader.begin(), FHeader.end()).join(", ").toStdString()));
        FColumn = exact >= 0 ? exact : folded[0];
    }

    std::string FName;
    TDecoder FDecoder;
    bool FCsv;
    char FSeparator;
    int FColumn = 0;
    QString FColumnName;
    bool FHeaderPending = false;
    // Whether the first record is a header is to be told from the second.
    bool FSniffing = false;
    bool FFirstHasDigit = false;
    int FFirstFields = 0;
    int FRecords = 0; // records ended so far

    int FFields = 0;    // fields ended so far in the record
    std::string FText;  // the selected field, ISO 8859-1
    std::string FField; // a header field, UTF-8
    std::vector<QString> FHeader;
    std::vector<TListRow> FRows;
    std::int64_t FTextBytes = 0;
};

} // namespace

std::vector<TListRow> ReadLabelList(QIODevice& input, const QString& name, const TListOptions& options) {
    return TListParser(input, name, options).Read();
}

std::vector<TListRow> ReadLabelList(const QString& path, const TListOptions& options) {
    QFile file;
    const bool standardInput = path == QStringLiteral("-");
    const QString name = standardInput ? Translate("app::ReadLabelList", "standard input") : path;
    if (standardInput) {
        if (!file.open(0, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            throw vcl::EFileError(Message(Translate("app::ReadLabelList", "Cannot read standard input: %1"),
                                          file.errorString().toStdString()));
    } else {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            throw vcl::EFileError(Message(Translate("app::ReadLabelList", "Cannot open the list \"%1\": %2"),
                                          path.toStdString(), file.errorString().toStdString()));
    }
    return ReadLabelList(file, name, options);
}

} // namespace app
