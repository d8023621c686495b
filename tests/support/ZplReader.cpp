/*
 * Turns ZPL text into one bitmap per format, so that tests can look at single dots. ReadZpl cuts
 * the text into formats and walks each from caret to caret, collecting size, field origin and
 * graphic; ExpandRows undoes the compression of the graphic's digits and HexValue gives the bits
 * of one digit. The bitmap is composed only after the walk, so ^PW and ^LL may follow the graphic.
 * An unreadable format still yields an entry, with its error set and null dots.
 */
#include "tests/support/ZplReader.h"

#include <QPainter>

#include <cctype>

namespace testsupport {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The rows of a ^GFA field's data, expanded: repeat counts G..Y (1..19) and
// g..z (20..400) before a digit, ',' zeros and '!' ones to the row's end,
// ':' the previous row again.
bool ExpandRows(const std::string& data, int rowBytes, int rows, std::vector<std::string>& out, std::string& error) {
    const std::size_t rowDigits = static_cast<std::size_t>(rowBytes) * 2;
    std::string row, previous;
    int count = 0;
    auto endRow = [&](char fill) {
        if (row.size() > rowDigits) return false;
        row.append(rowDigits - row.size(), fill);
        out.push_back(row);
        previous = row;
        row.clear();
        return true;
    };
    for (char c : data) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        if (c >= 'G' && c <= 'Y') {
            // Counts add up until a digit uses them: "hJF" is 40 + 4, so F stands 44 times. The
            // count letters begin after F and f, so they never collide with hex digits.
            count += c - 'G' + 1;
        } else if (c >= 'g' && c <= 'z') {
            count += (c - 'g' + 1) * 20;
        } else if (c == ',' || c == '!') {
            if (!endRow(c == ',' ? '0' : 'F')) return error = "a row longer than its bytes", false;
        } else if (c == ':') {
            if (!row.empty() || out.empty()) return error = "':' in the middle of a row or first", false;
            out.push_back(previous);
        } else if (HexValue(c) >= 0) {
            row.append(static_cast<std::size_t>(count ? count : 1), c);
            count = 0;
            // A full row closes itself, so full rows need no mark between them. endRow clears row,
            // so the check below meets only a run that overshot: with 4 digits a row, three digits
            // and a run of 2 make 5.
            if (row.size() == rowDigits && !endRow('0')) return false;
            if (row.size() > rowDigits) return error = "a run past the row's end", false;
        } else {
            return error = std::string("an unknown character '") + c + "' in the graphic", false;
        }
    }
    if (!row.empty()) return error = "a row cut short", false;
    if (static_cast<int>(out.size()) != rows) return error = "rows other than the byte count says", false;
    return true;
}

} // namespace

std::vector<ZplFormat> ReadZpl(const std::string& text) {
    std::vector<ZplFormat> labels;
    std::size_t at = 0;
    while ((at = text.find("^XA", at)) != std::string::npos) {
        const std::size_t end = text.find("^XZ", at);
        ZplFormat label;
        const std::string format = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Without ^XZ the format runs to the end of the text, and the next search for ^XA then
        // finds nothing.
        at = end == std::string::npos ? text.size() : end + 3;
        int x = 0, y = 0;
        std::size_t i = 0;
        QImage graphic;
        while ((i = format.find('^', i)) != std::string::npos) {
            const std::string command = format.substr(i + 1, 2);
            const std::size_t next = format.find('^', i + 1);
            const std::string args = format.substr(i + 3, next == std::string::npos ? std::string::npos : next - i - 3);
            // Steps past this caret, or the search would find the same command again.
            i = i + 1;
            if (command == "PW") label.width = std::atoi(args.c_str());
            if (command == "LL") label.length = std::atoi(args.c_str());
            if (command == "FO") std::sscanf(args.c_str(), "%d,%d", &x, &y);
            if (command == "GF") {
                int total = 0, field = 0, rowBytes = 0;
                char kind = 0;
                int used = 0;
                // %n is not counted in the result, so 4 means that kind and all three numbers were
                // read. "A,8,8,2," gives 8 / 2 = 4 rows, with the data from offset 8.
                if (std::sscanf(args.c_str(), "%c,%d,%d,%d,%n", &kind, &total, &field, &rowBytes, &used) < 4 ||
                    kind != 'A' || rowBytes <= 0 || total % rowBytes != 0) {
                    label.error = "a ^GF field that is not ASCII hex of whole rows";
                    break;
                }
                std::vector<std::string> rows;
                if (!ExpandRows(args.substr(static_cast<std::size_t>(used)), rowBytes, total / rowBytes, rows,
                                label.error))
                    break;
                graphic = QImage(rowBytes * 8, static_cast<int>(rows.size()), QImage::Format_RGB32);
                graphic.fill(Qt::white);
                for (int r = 0; r < graphic.height(); ++r)
                    for (int b = 0; b < rowBytes * 2; ++b) {
                        // The highest bit is the leftmost dot: 'A' is 1010, so as the second digit
                        // of a row (b = 1) it blackens columns 4 and 6.
                        const int v = HexValue(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(b)]);
                        for (int bit = 0; bit < 4; ++bit)
                            if (v & (8 >> bit)) graphic.setPixel(b * 4 + bit, r, qRgb(0, 0, 0));
                    }
            }
        }
        if (label.error.empty() && label.width > 0 && label.length > 0 && !graphic.isNull()) {
            label.dots = QImage(label.width, label.length, QImage::Format_RGB32);
            label.dots.fill(Qt::white);
            QPainter painter(&label.dots);
            painter.drawImage(x, y, graphic);
        } else if (label.error.empty()) {
            label.error = "no size or no graphic";
        }
        labels.push_back(std::move(label));
    }
    return labels;
}

} // namespace testsupport
