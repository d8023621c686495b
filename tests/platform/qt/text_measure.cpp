// Captions measured from the font's advance table give what Qt's own layout
// gives for the same font and text, kerning and ligatures included, on any
// thread.
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Compares vcl::QtTextWidth with the width QFontMetrics gives for the same font and text. Font
// builds the font from a pixel size, stored as a negative Height, QtOwn supplies the expected
// width, and Texts the strings. One test sweeps fonts and texts, one switches fonts while the text
// stays the same, and one repeats the measuring on several threads at once.
vcl::TFont Font(const char* name, int pixels, bool bold = false, bool italic = false) {
    vcl::TFont f;
    f.Name = name;
    f.Height = -pixels;
    f.Bold = bold;
    f.Italic = italic;
    return f;
}

int QtOwn(const vcl::TFont& font, const std::string& text) {
    return QFontMetrics(vcl::ToQFont(font)).horizontalAdvance(vcl::FromLatin1(text));
}

// Random texts of every Latin-1 character, and texts known to kern or ligate.
std::vector<std::string> Texts() {
    // The literal before "ffi" is split because a hex escape takes in every hex digit after it,
    // and f is one.
    std::vector<std::string> texts = {"KORVA-000123",
                                      "AVATAR",
                                      "To Wa",
                                      "office",
                                      "ff-",
                                      "\xC4"
                                      "ffi",
                                      "L\xAD"
                                      "T",
                                      "tab\there",
                                      "",
                                      "x",
                                      "1111111111",
                                      "WAVE 77.7"};
    // The seed is fixed and the generator's sequence is set by the C++ standard, so each call
    // returns the same 412 texts and a failure can be repeated.
    std::mt19937 random(11);
    for (int n = 0; n < 400; ++n) {
        std::string t(1 + random() % 16, ' ');
        // Values run from 1 to 255: control characters occur, a zero byte does not.
        for (char& c : t) c = static_cast<char>(1 + random() % 255);
        texts.push_back(t);
    }
    return texts;
}

} // namespace

TEST(TextMeasure, TheTableMeasuresAsQtLaysOut) {
    const std::vector<std::string> texts = Texts();
    for (const char* name : {"MS Sans Serif", "Liberation Sans", "Liberation Serif", "Liberation Mono", "DejaVu Sans"})
        for (const int pixels : {11, 13, 69, 137})
            for (const bool bold : {false, true}) {
                const vcl::TFont font = Font(name, pixels, bold, !bold && pixels == 13);
                // Counted afresh for each font. ADD_FAILURE has already failed the test by the
                // first mismatch, so the count only limits the output to three.
                int wrong = 0;
                for (const std::string& t : texts)
                    if (vcl::QtTextWidth(font, t) != QtOwn(font, t) && ++wrong <= 3)
                        ADD_FAILURE() << name << " " << pixels << "px bold " << bold << ": \"" << t << "\" measures "
                                      << vcl::QtTextWidth(font, t) << ", Qt " << QtOwn(font, t);
            }
}

// A label's caption is measured twice in a row, and the next label may
// have another font: the width kept of the last text is its own font's.
TEST(TextMeasure, TheSameTextAgainInAnotherFontMeasuresAsThatFont) {
    const vcl::TFont small = Font("DejaVu Sans", 11), large = Font("DejaVu Sans", 69, true);
    const std::string caption = "KORVA-000010";
    // If both fonts gave the same width, a width kept from the wrong font would go unnoticed
    // below.
    ASSERT_NE(QtOwn(small, caption), QtOwn(large, caption));
    for (int round = 0; round < 2; ++round)
        for (const vcl::TFont& font : {small, large, small}) {
            EXPECT_EQ(vcl::QtTextWidth(font, caption), QtOwn(font, caption)) << font.Height;
            EXPECT_EQ(vcl::QtTextWidth(font, caption), QtOwn(font, caption)) << font.Height << ", again";
        }
}

TEST(TextMeasure, WorkerThreadsMeasureAsTheMainThread) {
    const vcl::TFont font = Font("Liberation Sans", 69);
    const std::vector<std::string> texts = Texts();
    std::vector<int> main;
    for (const std::string& t : texts) main.push_back(vcl::QtTextWidth(font, t));
    // Sized before any thread starts, so the elements never move and each thread appends to its
    // own vector without a lock.
    std::vector<std::vector<int>> workers(4);
    std::vector<std::thread> threads;
    for (std::vector<int>& widths : workers)
        threads.emplace_back([&] {
            for (const std::string& t : texts) widths.push_back(vcl::QtTextWidth(font, t));
            widths.push_back(vcl::QtTextHeight(font));
        });
    // The vectors may be read only after the join; until then the threads are still writing to
    // them.
    for (std::thread& t : threads) t.join();
    // Added last, as in the workers, because the vectors are compared element by element.
    main.push_back(vcl::QtTextHeight(font));
    for (const std::vector<int>& widths : workers) EXPECT_EQ(widths, main);
}
