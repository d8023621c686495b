// A small reader of the ZPL our label formats use, written from ZPL's
// published commands: ^PW, ^LL, ^FO and ^GFA with its compressed hex, read
// back into the dots a printer would burn.
#pragma once

#include <QImage>

#include <string>
#include <vector>

namespace testsupport {

struct ZplFormat {
    int width = 0;  // ^PW, dots
    int length = 0; // ^LL, dots
    QImage dots;    // the ^GF graphic placed at its ^FO, black on white; null when unreadable
    std::string error;
};

// Every ^XA ... ^XZ format of text, in order.
std::vector<ZplFormat> ReadZpl(const std::string& text);

} // namespace testsupport
