// Reads arbitrary bytes as a label list, in each of its modes.
//
// Input layout:
//   [0]  mode: 0 one text per line, 1 CSV column 2 by number, 2 the same
//        after a header, 3 CSV column "sku" by name
//   [1]  separator, any byte (the reader refuses what is no separator)
//   [2..] the list
//
// Aborts when anything but a vcl::Exception escapes, or when the rows break
// what the reader promises: lines from 1 that never go back, within the
// bounds, and texts that are the ISO 8859-1 form of the list's UTF-8.
#include "app/runs/LabelList.h"
#include "platform/SysUtils.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    app::TListOptions options;
    switch (data[0] % 4) {
    case 0: break;
    case 1: options.Column = "2"; break;
    case 2: options.Column = "2", options.Header = true; break;
    default: options.Column = "sku"; break;
    }
    options.Separator = static_cast<char>(data[1]);
    QByteArray bytes(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        const std::vector<app::TListRow> rows = app::ReadLabelList(buffer, "fuzz", options);
        if (rows.size() > static_cast<std::size_t>(app::MaxListRows)) std::abort();
        int last = 1;
        for (const app::TListRow& row : rows) {
            if (row.Line < last) {
                std::fprintf(stderr, "row of line %d after line %d\n", row.Line, last);
                std::abort();
            }
            last = row.Line;
            if (static_cast<std::int64_t>(row.Text.size()) > app::MaxListRecordBytes) std::abort();
            // Every text is a piece of the input: its UTF-8 form occurs in it
            // unless quotes or line breaks were undone.
            const QByteArray utf8 =
                QString::fromLatin1(row.Text.data(), static_cast<qsizetype>(row.Text.size())).toUtf8();
            if (options.Column.isEmpty() && !bytes.contains(utf8)) {
                std::fprintf(stderr, "a text that is not in the list\n");
                std::abort();
            }
        }
    } catch (const vcl::Exception&) {
    }
    return 0;
}
