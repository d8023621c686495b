// Renders symbols of the engine into bitmaps and reads them back with zbar.
#pragma once

#include "barcode/Barcode.h"

#include <QImage>

#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

// Draws bc's symbol (at its Modul and Ratio, caption as set) into a white
// bitmap with a quiet zone of quietModules narrow modules on every side. The
// bar height is raised to at least minHeight pixels; Left, Top and Angle are
// set to the quiet zone and 0.
QImage RenderSymbol(barcode::TKvBarcode& bc, int quietModules = 10, int minHeight = 50);

struct ZbarSetting {
    int symbology; // zbar_symbol_type_t, 0 for all
    int config;    // zbar_config_t
    int value;
};

struct Decoded {
    std::string type; // zbar's symbology name: "CODE-128", "EAN-13", ...
    std::string data; // the bytes zbar reports
    bool gs1 = false; // zbar marks the data as GS1 (FNC1 in first position)
};

// Every symbol zbar finds in the image, with its default settings plus
// the given ones (EAN-2/EAN-5 need enabling, say).
std::vector<Decoded> DecodeImage(const QImage& image, const std::vector<ZbarSetting>& settings = {});

// The single symbol of bc read back: its data, or "" with a failed
// expectation when zbar finds none or more than one.
std::string RoundTrip(barcode::TKvBarcode& bc, const std::vector<ZbarSetting>& settings = {});

// zbar reads bc's symbol, drawn at each of the Moduls, as one symbol of the
// given type and data; a failed expectation names what it found instead.
void ExpectRead(barcode::TKvBarcode& bc, const std::string& type, const std::string& data,
                const std::vector<ZbarSetting>& settings = {}, std::initializer_list<int> moduls = {2, 3});

} // namespace testsupport
