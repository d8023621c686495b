// What the bars carry: the steps every symbology shares, and the message.
// What each symbology loses stands beside its encoder.
#include "Barcode.h"
#include "Encoding.h"

#include "platform/SysUtils.h"

#include <algorithm>
#include <optional>

namespace barcode {

namespace {

// A text as a message (UTF-8) shows it: printable ISO 8859-1 as its
// character, any other byte as \xNN.
std::string Shown(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 32 && b < 127) || b >= 160)
            vcl::AppendUtf8(out, b);
        else
            out += vcl::Format("\\x%02X", b);
    }
    return out;
}

// 'a', 'b', 'c'
std::string Listed(std::string_view chars) {
    std::string out;
    for (char c : chars) out += (out.empty() ? "'" : ", '") + Shown(std::string_view(&c, 1)) + "'";
    return out;
}

} // namespace

void Lose(TCarried& out, char c) {
    if (out.Lost.find(c) == std::string::npos) out.Lost += c;
}

void CarriedAsText(const TKvBarcode& made, const std::string&, TCarried& out) { out.Data = made.Text(); }

TCarried TKvBarcode::WhatBarsCarry() const { return Carried(FText, nullptr); }

TCarried TKvBarcode::WhatMadeBarsCarry(const std::string& text) const { return Carried(text, this); }

TCarried TKvBarcode::Carried(const std::string& text, const TKvBarcode* madeHere) const {
    TCarried out;
    out.Caption = text;
    if (!IsKnownType(FTyp)) {
        out.Reason = out.Message = vcl::Format("%s: wrong BarcodeType", ClassName());
        return out;
    }
    const TBCdata& row = BCdata[FTyp];
    if (text.size() > MaxTextLength) {
        out.Reason = vcl::Format("a text of %zu characters is too long (at most %d)", text.size(), MaxTextLength);
        out.Message =
            vcl::Format("%s cannot carry a text of %zu characters (at most %d)", row.Title, text.size(), MaxTextLength);
        return out;
    }

    const std::string given = row.Number ? TrimmedNumeric(text) : text;
    out.Caption = given;
    if (row.Number)
        for (char c : given)
            if (c < '0' || c > '9') Lose(out, c);
    if (out.Lost.empty()) {
        // A copy makes the pattern, unless this component just made it: the
        // run may rewrite its Text, and its Ratio, without a word to this
        // component's OnChange.
        std::optional<TKvBarcode> copy;
        std::string failure;
        if (!madeHere) {
            copy.emplace();
            copy->Assign(this);
            copy->SetOnChange({});
            try {
                copy->MakeData();
            } catch (const vcl::Exception& e) {
                failure = e.Message();
            }
        }
        const TKvBarcode& made = madeHere ? *madeHere : *copy;
        out.Caption = made.CaptionText();
        try {
            row.Carrier(made, given, out);
        } catch (const vcl::Exception&) {
            // The pattern run failed for the same reason.
        }
        if (out.Lost.empty() && out.Reason.empty()) {
            if (!failure.empty())
                out.Reason = failure;
            else if (out.Data.empty())
                out.Reason = "there is nothing to carry";
        }
    }

    out.Carried = out.Lost.empty() && out.Reason.empty();
    out.CaptionMatches = out.Caption == out.Data;
    if (!out.Lost.empty())
        out.Message =
            vcl::Format("%s cannot carry %s of \"%s\"", row.Title, Listed(out.Lost).c_str(), Shown(text).c_str());
    else if (!out.Reason.empty())
        out.Message = vcl::Format("%s cannot carry \"%s\": %s", row.Title, Shown(text).c_str(), out.Reason.c_str());
    return out;
}

} // namespace barcode
