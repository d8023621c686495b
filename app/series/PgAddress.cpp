#include "app/series/PgAddress.h"

#include "platform/SysUtils.h"

#include "app/series/LibPq.h"

#include <vector>

namespace app {

namespace {

constexpr std::string_view Mask = "***";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoded where the escapes are whole; a broken one stays as it is.
std::string Decoded(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool IsUri(std::string_view s) { return s.starts_with("postgresql://") || s.starts_with("postgres://"); }

// The spans [begin, end) that hold a password, in order, as libpq reads
// the two forms.
std::vector<std::pair<std::size_t, std::size_t>> PasswordSpans(std::string_view s) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    if (IsUri(s)) {
        const std::size_t from = s.find("://") + 3;
        // The credentials end at the first '@' before any '/'.
        std::size_t at = from;
        while (at < s.size() && s[at] != '@' && s[at] != '/') ++at;
        std::size_t rest = from;
        if (at < s.size() && s[at] == '@') {
            const std::size_t colon = s.find(':', from);
            if (colon < at) spans.emplace_back(colon + 1, at);
            rest = at + 1;
        }
        // Hosts separated by ',' (an IPv6 one in brackets when a host starts
        // with '['), each with its port, end at '/' or '?'; the database
        // name at '?'.
        std::size_t p = rest;
        auto stop = [&](std::size_t i) { return s[i] == '/' || s[i] == '?' || s[i] == ','; };
        for (bool more = true; more;) {
            if (p < s.size() && s[p] == '[') {
                const std::size_t close = s.find(']', p);
                // libpq refuses it; what looks like a query is masked all the same.
                if (close == std::string_view::npos) break;
                p = close + 1;
            }
            while (p < s.size() && !stop(p)) ++p;
            more = p < s.size() && s[p] == ',';
            if (more) ++p;
        }
        const std::size_t query = p < s.size() && s[p] == '?' ? p : s.find('?', p);
        if (query == std::string_view::npos) return spans;
        for (p = query + 1; p <= s.size();) {
            std::size_t amp = s.find('&', p);
            if (amp == std::string_view::npos) amp = s.size();
            const std::size_t eq = s.find('=', p);
            if (eq < amp && Decoded(s.substr(p, eq - p)) == "password") {
                // The '/' that kept an '@' further on from ending credentials
                // would go with the mask, and the masked address would read
                // otherwise: the mask then takes the rest.
                if (rest == from && at > eq && at < amp) {
                    spans.emplace_back(eq + 1, s.size());
                    break;
                }
                spans.emplace_back(eq + 1, amp);
            }
            p = amp + 1;
        }
        return spans;
    }
    auto blank = [&](std::size_t i) {
        return i < s.size() &&
               (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\f' || s[i] == '\v');
    };
    std::size_t p = 0;
    while (p < s.size()) {
        while (blank(p)) ++p;
        const std::size_t key = p;
        while (p < s.size() && !blank(p) && s[p] != '=') ++p;
        const std::string_view name = s.substr(key, p - key);
        while (blank(p)) ++p;
        if (p >= s.size() || s[p] != '=') break; // libpq refuses the rest
        ++p;
        while (blank(p)) ++p;
        std::size_t value = p, valueEnd = p;
        if (p < s.size() && s[p] == '\'') {
            for (++p; p < s.size() && s[p] != '\''; ++p)
                if (s[p] == '\\' && p + 1 < s.size()) ++p;
            const std::size_t close = p;
            if (p < s.size()) ++p;
            // A keyword and its '=' right after the closing quote are the
            // next setting, as libpq reads them: the quotes stay, around the
            // mask. Anything else that sticks to the quote goes with the
            // value: a quote doubled as in SQL would show the rest of it.
            std::size_t next = p;
            while (next < s.size() && !blank(next) && s[next] != '=') ++next;
            const bool keyword = next > p;
            while (blank(next)) ++next;
            if (keyword && next < s.size() && s[next] == '=' && close < s.size()) {
                ++value;
                valueEnd = close;
            } else {
                while (p < s.size() && !blank(p)) ++p;
                valueEnd = p;
            }
        } else {
            for (; p < s.size() && !blank(p); ++p)
                if (s[p] == '\\' && p + 1 < s.size()) ++p;
            valueEnd = p;
        }
        if (name == "password") spans.emplace_back(value, valueEnd);
    }
    return spans;
}

// Replaces each occurrence of what in text; the search goes on after the
// replacement, so it ends whatever the texts are.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    if (what.empty()) return;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

std::string MaskedAddress(std::string_view conninfo) {
    std::string out;
    std::size_t done = 0;
    for (const auto& [begin, end] : PasswordSpans(conninfo)) {
        out.append(conninfo.substr(done, begin - done));
        out.append(Mask);
        done = end;
    }
    out.append(conninfo.substr(done));
    return out;
}

std::optional<std::string> AddressProblem(const std::string& conninfo) {
    char* error = nullptr;
    PQconninfoOption* parsed = PQconninfoParse(conninfo.c_str(), &error);
    if (parsed) {
        PQconninfoFree(parsed);
        return std::nullopt;
    }
    std::string reason = error ? error : "";
    PQfreemem(error);
    // libpq's message spans lines and may quote a part of the address.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
    for (char& c : reason)
        if (c == '\n' || c == '\t' || c == '\r') c = ' ';
    const std::string masked = MaskedAddress(conninfo);
    ReplaceAll(reason, conninfo, masked);
    for (const auto& [begin, end] : PasswordSpans(conninfo)) {
        const std::string_view raw = std::string_view(conninfo).substr(begin, end - begin);
        for (const std::string& secret : {std::string(raw), Decoded(raw)})
            if (Mask.find(secret) == std::string_view::npos) ReplaceAll(reason, secret, Mask);
    }
    if (reason.empty()) reason = vcl::Tr("app::PgSeries", "no reason given");
    return vcl::Fill(vcl::Tr("app::PgSeries", "\"%1\" is not a PostgreSQL address: %2"), {masked, reason});
}

} // namespace app
