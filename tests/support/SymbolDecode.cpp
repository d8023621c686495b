/*
 * Paints a barcode into a bitmap and has zbar read it back, so that a test can compare the drawn
 * symbol with its text. RenderSymbol makes the image and DecodeImage turns an image into a list of
 * readings; RoundTrip and ExpectRead chain the two and add the expectations. RenderSymbol changes
 * the barcode it is given, and the new angle, height and position stay in place after the call.
 */
#include "tests/support/SymbolDecode.h"

#include "platform/qt/QtCanvas.h"

#include <gtest/gtest.h>
#include <zbar.h>

#include <algorithm>

using namespace zbar;

namespace testsupport {

QImage RenderSymbol(barcode::TKvBarcode& bc, int quietModules, int minHeight) {
    bc.SetAngle(0);
    bc.SetHeight(std::max(bc.Height(), minHeight));
    // The quiet zone grows with the module: 10 modules at Modul 3 make 30 pixels. Left and Top are
    // then set to it, so the symbol starts inside the white border.
    const int quiet = quietModules * bc.Modul();
    bc.SetLeft(quiet);
    bc.SetTop(quiet);
    const int width = bc.GetWidth();
    QImage image = vcl::NewWhiteBitmap(width + 2 * quiet, bc.Height() + 1 + 2 * quiet + 20);
    QPainter painter(&image);
    vcl::QtCanvas canvas(painter);
    bc.DrawBarcode(canvas);
    return image;
}

std::vector<Decoded> DecodeImage(const QImage& image, const std::vector<ZbarSetting>& settings) {
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // zbar's Y800 format is one byte a pixel with no gaps between rows, while QImage pads each
    // scan line to a multiple of four bytes. A 101 pixel wide image has 104-byte lines, so handing
    // it over whole would shear the bars; hence the copy row by row.
    std::vector<unsigned char> pixels;
    pixels.reserve(static_cast<std::size_t>(gray.width()) * gray.height());
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* line = gray.constScanLine(y);
        pixels.insert(pixels.end(), line, line + gray.width());
    }
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    for (const ZbarSetting& s : settings)
        zbar_image_scanner_set_config(scanner, static_cast<zbar_symbol_type_t>(s.symbology),
                                      static_cast<zbar_config_t>(s.config), s.value);
    zbar_image_t* zimage = zbar_image_create();
    zbar_image_set_format(zimage, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zimage, static_cast<unsigned>(gray.width()), static_cast<unsigned>(gray.height()));
    // Without a cleanup handler zbar does not free the pixels, so the vector must outlive the
    // image.
    zbar_image_set_data(zimage, pixels.data(), pixels.size(), nullptr);
    std::vector<Decoded> found;
    if (zbar_scan_image(scanner, zimage) > 0) {
        for (const zbar_symbol_t* sym = zbar_image_first_symbol(zimage); sym; sym = zbar_symbol_next(sym)) {
            found.push_back({zbar_get_symbol_name(zbar_symbol_get_type(sym)),
                             std::string(zbar_symbol_get_data(sym), zbar_symbol_get_data_length(sym)),
                             (zbar_symbol_get_modifiers(sym) & (1u << ZBAR_MOD_GS1)) != 0});
        }
    }
    zbar_image_destroy(zimage);
    zbar_image_scanner_destroy(scanner);
    return found;
}

std::string RoundTrip(barcode::TKvBarcode& bc, const std::vector<ZbarSetting>& settings) {
    const std::vector<Decoded> found = DecodeImage(RenderSymbol(bc), settings);
    EXPECT_EQ(found.size(), 1u) << "zbar found " << found.size() << " symbols for " << bc.GetTypText() << " text '"
                                << bc.Text() << "'";
    return found.size() == 1 ? found[0].data : std::string();
}

void ExpectRead(barcode::TKvBarcode& bc, const std::string& type, const std::string& data,
                const std::vector<ZbarSetting>& settings, std::initializer_list<int> moduls) {
    for (int modul : moduls) {
        bc.SetModul(modul);
        const std::vector<Decoded> found = DecodeImage(RenderSymbol(bc), settings);
        EXPECT_EQ(found.size(), 1u) << bc.GetTypText() << " '" << bc.Text() << "' Modul " << modul;
        // A failed EXPECT does not leave the function, so this keeps found[0] off an empty list.
        if (found.size() != 1) continue;
        EXPECT_EQ(found[0].type, type) << bc.GetTypText() << " '" << bc.Text() << "' Modul " << modul;
        EXPECT_EQ(found[0].data, data) << bc.GetTypText() << " '" << bc.Text() << "' Modul " << modul;
    }
}

} // namespace testsupport
