/*
 * Turns a laid-out page into a ZPL label in two steps. The page is first painted on an image with
 * one pixel for each printer dot, then the image is packed to one bit a pixel, written as hex and
 * shortened row by row. Nothing is scaled between the steps, so the image's size is also the
 * label's size in dots.
 */
#include "app/sheet/Zpl.h"

#include "app/sheet/PageRenderer.h"
#include "platform/Units.h"

#include <QPainter>

#include <cmath>

namespace app {

QImage PageDots(const TZrPage& page, double widthMm, double heightMm, double dotsPerInch) {
    // A side of 101.6 mm at 203 dots an inch comes to 812 dots. The floor of one dot below keeps
    // the image from being null, which could not be painted on.
    const double dotsPerMm = dotsPerInch / vcl::MmPerInch;
    // As the run that drew the page counts its dots, also where a side
    // falls on half a dot.
    const int w = std::max(1, static_cast<int>(vcl::MmToDots(widthMm, dotsPerInch)));
    const int h = std::max(1, static_cast<int>(vcl::MmToDots(heightMm, dotsPerInch)));
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is returned.
        QPainter painter(&image);
        TPainterOutput output(painter);
        RenderPage(page, output, dotsPerMm);
    }
    return image;
}

namespace {

// ZPL's repeat counts for a run of one hex digit: G..Y for 1..19, g..z for
// 20..400 in twenties, summed.
void AppendRun(std::string& out, char digit, int count) {
    while (count > 0) {
        if (count == 1) {
            out += digit;
            return;
        }
        // 419 is the most one pair of letters can say: z for 400 and Y for 19. A run of 45 is hK
        // and the digit; 500 takes two rounds, 419 and then 81.
        int n = std::min(count, 419);
        if (n >= 20) out += static_cast<char>('g' + n / 20 - 1);
        if (n % 20) out += static_cast<char>('G' + n % 20 - 1);
        out += digit;
        count -= n;
    }
}

// "00FF0000" becomes "H0HF,": two zeros, two Fs, and the comma for the zeros to the row's end. A
// row of zeros alone is just the comma.
std::string CompressedRow(const std::string& hex) {
    // A row that ends in zeros or ones says so with ',' or '!'.
    std::size_t end = hex.size();
    char tail = 0;
    if (const auto last = hex.find_last_not_of('0'); last != hex.size() - 1) {
        end = last == std::string::npos ? 0 : last + 1;
        tail = ',';
    } else if (const auto lastF = hex.find_last_not_of('F'); lastF != hex.size() - 1) {
        end = lastF == std::string::npos ? 0 : lastF + 1;
        tail = '!';
    }
    std::string out;
    for (std::size_t i = 0; i < end;) {
        std::size_t j = i;
        while (j < end && hex[j] == hex[i]) ++j;
        AppendRun(out, hex[i], static_cast<int>(j - i));
        i = j;
    }
    if (tail) out += tail;
    return out;
}

} // namespace

std::string ZplLabel(const QImage& dots) {
    const QImage gray = dots.convertToFormat(QImage::Format_Grayscale8);
    const int w = gray.width(), h = gray.height();
    // Rounded up to whole bytes: 812 dots take 102 bytes, and the 4 spare bits stay white.
    const int rowBytes = (w + 7) / 8;
    static const char hexDigits[] = "0123456789ABCDEF";
    std::string data, previous;
    for (int y = 0; y < h; ++y) {
        const uchar* line = gray.constScanLine(y);
        std::string hex(static_cast<std::size_t>(rowBytes) * 2, '0');
        for (int b = 0; b < rowBytes; ++b) {
            int byte = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = b * 8 + bit;
                // The leftmost pixel is the highest bit, so a byte whose first three pixels are
                // dark is E0.
                if (x < w && line[x] < 128) byte |= 0x80 >> bit;
            }
            hex[static_cast<std::size_t>(b) * 2] = hexDigits[byte >> 4];
            hex[static_cast<std::size_t>(b) * 2 + 1] = hexDigits[byte & 15];
        }
        // ':' repeats the row before.
        data += y > 0 && hex == previous ? std::string(":") : CompressedRow(hex);
        // Moved only after the comparison; hex is built anew for the next row.
        previous = std::move(hex);
    }
    // The count is of the bytes before compression, whatever the length of data.
    const std::string total = std::to_string(static_cast<long long>(rowBytes) * h);
    return "^XA\n^PW" + std::to_string(w) + "\n^LL" + std::to_string(h) + "\n^LH0,0\n^FO0,0^GFA," + total + "," +
           total + "," + std::to_string(rowBytes) + "," + data + "^FS\n^XZ\n";
}

} // namespace app
