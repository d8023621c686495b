// Labels from a list: each label's text from a file instead of the serial
// series, one text per line or one column of a CSV file.
//
// The rules of a list:
// - UTF-8 text (a byte order mark at the start is skipped). Each text is
//   converted to ISO 8859-1, the engine's character set: a character outside
//   it, invalid UTF-8 or a NUL byte is an error naming its line and character.
//   Fields that no label uses need only be valid UTF-8.
// - Lines end in LF, CRLF or CR. An empty line is skipped wherever it stands
//   (so a trailing line break adds no row); a line of spaces is a text.
// - CSV as RFC 4180 has it: fields separated by commas (or the separator
//   chosen), a field in double quotes may hold separators, line breaks (kept
//   as LF) and doubled quotes; a quote inside an unquoted field is kept as it
//   is. Text after a closing quote, or a quote never closed, is an error.
// - The column is a header name (matched without regard to case or
//   surrounding spaces, the first record being the header) or a number from 1.
//   A column by number has a header when asked for, none when told so, and
//   otherwise when the first record looks like one: two fields or more, no
//   digit in any of them, and a digit in the second record's text. A row
//   without that column is an error; an empty field is a row with an empty
//   text, for the run to refuse or accept.
// - Each row keeps the line where it begins, for messages about it.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QIODevice;

namespace app {

struct TListRow {
    std::string Text; // ISO 8859-1
    int Line;         // the file's line, from 1, where the row begins
};

struct TListOptions {
    // Empty: one text per line. Otherwise the CSV column by header name or
    // by number from 1.
    QString Column;
    // Whether the first record is a header: by default when the column is
    // given by name, as the first record looks for a number (see above),
    // never for one text per line. A column by name needs one.
    std::optional<bool> Header;
    // A printable ASCII character or tab, not the quote.
    char Separator = ',';
};

// Bounds that keep an absurd input (a binary file, a line of megabytes, an
// endless stream) from taking unbounded memory; each error says its bound.
constexpr std::int64_t MaxListRecordBytes = 64 * 1024;      // one line, or one record with its quoted line breaks
constexpr int MaxListRows = 1000000;                        // 13,889 sheets of 72 labels
constexpr std::int64_t MaxListTextBytes = 32 * 1024 * 1024; // all the rows' texts together

// The rows of the file at path, or of standard input for "-". Raises
// vcl::EFileError when the file cannot be opened or read, vcl::Exception
// "<path>, line <n>[, character <c>]: <what>" for what the list breaks
// ("standard input" for "-").
std::vector<TListRow> ReadLabelList(const QString& path, const TListOptions& options);

// The same from an open device, named name in messages; read to its end.
std::vector<TListRow> ReadLabelList(QIODevice& input, const QString& name, const TListOptions& options);

} // namespace app
