// A label run set up as the window sets it up, with the window's defaults.
#pragma once

#include "app/runs/LabelRun.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace labelrun_test {

// The caption texts a placed label recorded.
inline std::string LabelText(const app::TZrPlaced& placed) {
    const auto* graphic = dynamic_cast<const app::TZrRecordedGraphic*>(placed.graphic.get());
    if (!graphic) return "<not a recording>";
    std::string text;
    for (const vcl::CanvasCall& call : graphic->Recording().Calls())
        if (const auto* t = std::get_if<vcl::TextCall>(&call)) text += t->text;
    return text;
}

inline std::vector<std::string> LabelTexts(const app::TZrPage& page) {
    std::vector<std::string> texts;
    for (const app::TZrPlaced& placed : page.objects) texts.push_back(LabelText(placed));
    return texts;
}

// "KORVA-0010" ... for count consecutive numbers from first.
inline std::vector<std::string> Series(const std::string& prefix, int first, int count) {
    std::vector<std::string> texts;
    for (int n = first; n < first + count; ++n) {
        std::string digits = std::to_string(n);
        texts.push_back(prefix + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits);
    }
    return texts;
}

struct LabelRunTest : testing::Test {
    barcode::TKvBarcode bc;
    app::CellImage cell;
    app::TLabelRun run{bc, cell};
    app::TZrDocument document;
    app::SheetSettings sheet = app::DefaultSheetSettings();
    vcl::TFont font = app::DefaultBoxFont(); // the initial-string box's font

    LabelRunTest() {
        // Barcode1's design data and the constructor's settings.
        app::SetUpLabelBarcode(bc, true);
    }

    void Preview() {
        run.PrepareRun(sheet);
        run.PreviewRun(document, font);
    }

    // What the dry run's checks refuse the sheet for; empty when nothing.
    std::string Refusal() {
        try {
            run.PrepareRun(sheet);
            app::TRunReport report;
            run.CheckRun(font, report);
        } catch (const vcl::Exception& e) {
            return e.what();
        }
        return {};
    }
};

} // namespace labelrun_test
