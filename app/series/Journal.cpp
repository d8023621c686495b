#include "app/series/Journal.h"

#include "app/settings/Calibration.h"
#include "platform/LocaleText.h"
#include "platform/SysUtils.h"
#include "platform/Units.h"
#include "platform/Utf8.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <random>
#include <unordered_map>

namespace app {

namespace {

// The widest a journal's drawing may say: past any bar width reduction
// and module a print takes.
constexpr int MaxDrawingReduction = 100;
constexpr double MaxDrawingModuleMm = 25.4;

// --- Writing ------------------------------------------------------------------

void AppendCodePoint(std::string& out, char32_t c) {
    auto hex = [&](unsigned v) { out += vcl::Format("\\u%04x", v); };
    switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    default: break;
    }
    // DEL and everything beyond ASCII go out as escapes, so a line is pure ASCII, and an escaped
    // newline can never split an entry in two.
    if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
    } else if (c <= 0xFFFF) {
        hex(static_cast<unsigned>(c));
    } else {
        // JSON escapes hold 16 bits, so larger code points need a surrogate pair. For U+1F600, v
        // is 0xF600: the upper bits 0x3D give d83d, the lower ten bits 0x200 give de00.
        const unsigned v = static_cast<unsigned>(c) - 0x10000;
        hex(0xD800 + (v >> 10));
        hex(0xDC00 + (v & 0x3FF));
    }
}

// A label text: every byte one ISO 8859-1 character.
void Latin1Field(std::string& out, const char* key, std::string_view bytes) {
    // The field helpers begin with a comma, so something must already stand after the opening
    // brace. The key is written unescaped and must be plain text.
    out += vcl::Format(",\"%s\":\"", key);
    // Without the cast to unsigned char, a byte above 0x7F would turn into a huge code point where
    // char is signed.
    for (char b : bytes) AppendCodePoint(out, static_cast<unsigned char>(b));
    out += '"';
}

// A path, a name or a message: UTF-8 where it is, ISO 8859-1 otherwise.
void TextField(std::string& out, const char* key, std::string_view bytes) {
    if (const auto decoded = vcl::DecodeUtf8(bytes)) {
        out += vcl::Format(",\"%s\":\"", key);
        for (char32_t c : *decoded) AppendCodePoint(out, c);
        out += '"';
    } else {
        Latin1Field(out, key, bytes);
    }
}

void NumberField(std::string& out, const char* key, long long value) { out += vcl::Format(",\"%s\":%lld", key, value); }

// Shortest form that reads back the same, whatever the locale's decimal sign.
void RealField(std::string& out, const char* key, double value) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    out += vcl::Format(",\"%s\":", key);
    out.append(text, ec == std::errc() ? end : text);
}

const char* CourseName(std::int32_t increment) {
    switch (CourseOf(increment)) {
    case TSeriesCourse::Rising: return "rising";
    case TSeriesCourse::Repeating: return "repeats";
    default: return "falls";
    }
}

// Divides the results into those that open a run and those that report its end. Writing, parsing,
// the count in LastRuns and the pairing in MergeRuns depend on this one test, so a new result must
// be placed here deliberately.
bool IsStart(TJournalResult r) {
    return r == TJournalResult::Reserved || r == TJournalResult::Reprint || r == TJournalResult::Set;
}

// The keys shared by a journal line and a run object, after "{".
void StartFields(std::string& out, const TJournalEntry& e) {
    const TRunPlan& p = e.plan;
    if (e.result != TJournalResult::Set) {
        TextField(out, "symbology", p.symbology);
        TextField(out, p.targetKind == TTargetKind::File ? "file" : "queue", p.target);
        Latin1Field(out, "first", p.first);
        Latin1Field(out, "last", p.last);
        NumberField(out, "labels", p.labels);
    }
    Latin1Field(out, "startPrefix", p.start.prefix);
    NumberField(out, "startValue", p.start.value);
    if (e.result != TJournalResult::Set) NumberField(out, "increment", p.increment);
    Latin1Field(out, "nextPrefix", p.next.prefix);
    NumberField(out, "nextValue", p.next.value);
    if (e.result != TJournalResult::Set) out += vcl::Format(",\"course\":\"%s\"", CourseName(p.increment));
    if (e.result == TJournalResult::Reprint) TextField(out, "of", e.of);
    if (p.from) {
        Latin1Field(out, "fromPrefix", p.from->prefix);
        NumberField(out, "fromValue", p.from->value);
    }
    if (p.length > 0) NumberField(out, "length", p.length);
    if (p.startLabel > 0) NumberField(out, "startLabel", p.startLabel);
    if (p.perSheet > 0) NumberField(out, "perSheet", p.perSheet);
    if (p.repeat) out += ",\"repeat\":true";
    if (!p.rollover.empty()) {
        Latin1Field(out, "rolledFrom", p.rolledFrom);
        Latin1Field(out, "rollover", p.rollover);
    }
    if (const TRunDrawing& d = p.drawing; d.known) {
        Latin1Field(out, "content", d.content);
        RealField(out, "moduleMm", d.moduleMm);
        TextField(out, "ecc", d.ecc);
        RealField(out, "dpi", d.dpi);
        NumberField(out, "reduction", d.reduction);
        out += d.centred ? ",\"centred\":true" : ",\"centred\":false";
        RealField(out, "offsetXMm", d.offsetXMm);
        RealField(out, "offsetYMm", d.offsetYMm);
        RealField(out, "scalePercent", d.scalePercent);
        if (d.linearModuleMm) RealField(out, "linearModuleMm", *d.linearModuleMm);
        if (d.fit) out += *d.fit ? ",\"fit\":true" : ",\"fit\":false";
        if (d.turn) NumberField(out, "turn", *d.turn);
        if (d.rollCentred) out += *d.rollCentred ? ",\"rollCentred\":true" : ",\"rollCentred\":false";
        if (d.rollPrintable) out += *d.rollPrintable ? ",\"rollPrintable\":true" : ",\"rollPrintable\":false";
    }
}

// The caller names the file key because RunJson puts start and end into one object, where "file"
// may already be the run's target.
void EndFields(std::string& out, const TJournalEntry& e, const char* fileKey) {
    if (e.job != 0) NumberField(out, "job", e.job);
    if (!e.file.empty()) TextField(out, fileKey, e.file);
    if (!e.reason.empty()) TextField(out, "reason", e.reason);
    // Written for failed and cancelled runs alone; for a sent run the missing key reads back as
    // false.
    if (e.result == TJournalResult::Failed || e.result == TJournalResult::Cancelled)
        out += e.takenBack ? ",\"takenBack\":true" : ",\"takenBack\":false";
}

// --- Reading ------------------------------------------------------------------

struct TJsonValue {
    // Other marks a nested object or array, whose content was checked but not kept.
    enum Kind { Null, Bool, Number, String, Other } kind = Null;
    bool boolean = false;
    std::string number; // the literal, converted where it is used
    std::u32string text;
};

// A strict reader of one JSON object; nested values are checked and skipped.
class TJsonReader {
public:
    explicit TJsonReader(std::string_view s) : FText(s) {}

    // The text must be one object with nothing but blanks around it. On false, out may already
    // hold some members and should be discarded.
    bool Object(std::map<std::string, TJsonValue>& out) {
        Blank();
        if (!Object(&out, 0)) return false;
        Blank();
        return FPos == FText.size();
    }

private:
    // Bounds the recursion, so a line of many thousand brackets cannot exhaust the stack. The
    // outer object counts as one level, which leaves 31 nested ones.
    static constexpr int MaxDepth = 32;

    void Blank() {
        while (FPos < FText.size() &&
               (FText[FPos] == ' ' || FText[FPos] == '\t' || FText[FPos] == '\r' || FText[FPos] == '\n'))
            ++FPos;
    }
    bool Eat(char c) {
        // Blanks are skipped even when the character does not match, which is harmless because
        // they may stand between any two tokens.
        Blank();
        if (FPos < FText.size() && FText[FPos] == c) {
            ++FPos;
            return true;
        }
        return false;
    }

    // With out null the members are parsed and dropped. If a key occurs twice, the later value
    // replaces the earlier one.
    bool Object(std::map<std::string, TJsonValue>* out, int depth) {
        if (!Eat('{')) return false;
        if (Eat('}')) return true;
        do {
            Blank();
            std::u32string key;
            // String does not skip blanks itself, hence the Blank before it. After a trailing
            // comma it meets the closing brace and fails, as strict JSON wants.
            if (!String(key) || !Eat(':')) return false;
            TJsonValue value;
            if (!Value(value, depth)) return false;
            if (out) {
                std::string k;
                for (char32_t c : key) vcl::AppendUtf8(k, c);
                (*out)[k] = std::move(value);
            }
        } while (Eat(','));
        return Eat('}');
    }

    bool Value(TJsonValue& v, int depth) {
        Blank();
        if (FPos >= FText.size()) return false;
        const char c = FText[FPos];
        if (c == '"') {
            v.kind = TJsonValue::String;
            return String(v.text);
        }
        if (c == '{' || c == '[') {
            if (depth + 1 >= MaxDepth) return false;
            v.kind = TJsonValue::Other;
            if (c == '{') return Object(nullptr, depth + 1);
            // Steps over the opening bracket, which was seen but not eaten; in the object case the
            // brace is left for Object to eat.
            ++FPos;
            if (Eat(']')) return true;
            do {
                TJsonValue item;
                if (!Value(item, depth + 1)) return false;
            } while (Eat(','));
            return Eat(']');
        }
        for (const auto& [word, kind, truth] : {std::tuple{"true", TJsonValue::Bool, true},
                                                {"false", TJsonValue::Bool, false},
                                                {"null", TJsonValue::Null, false}}) {
            const std::string_view w(word);
            // Compares just the word's length, so "truest" passes as true here, and the caller
            // then fails on the "s" where it wants a comma or a bracket.
            if (FText.substr(FPos, w.size()) == w) {
                FPos += w.size();
                v.kind = kind;
                v.boolean = truth;
                return true;
            }
        }
        return Number(v);
    }

    // Checks the JSON number grammar and keeps the literal, so no digits are lost to a double.
    // IntegerOf converts it when a field is wanted.
    bool Number(TJsonValue& v) {
        const std::size_t begin = FPos;
        auto digits = [&] {
            const std::size_t from = FPos;
            while (FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '9') ++FPos;
            return FPos > from;
        };
        if (FPos < FText.size() && FText[FPos] == '-') ++FPos;
        // Nothing may follow a leading zero except a fraction or exponent: for 012 the zero is
        // taken and the caller stumbles on the 1.
        if (FPos < FText.size() && FText[FPos] == '0')
            ++FPos;
        else if (!digits())
            return false;
        if (FPos < FText.size() && FText[FPos] == '.') {
            ++FPos;
            if (!digits()) return false;
        }
        if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
            ++FPos;
            if (FPos < FText.size() && (FText[FPos] == '+' || FText[FPos] == '-')) ++FPos;
            if (!digits()) return false;
        }
        v.kind = TJsonValue::Number;
        v.number = std::string(FText.substr(begin, FPos - begin));
        return true;
    }

    bool Hex4(unsigned& v) {
        // Checked once for the four digits, so the loop can index without a test of its own.
        if (FPos + 4 > FText.size()) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = FText[FPos++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    bool String(std::u32string& out) {
        if (FPos >= FText.size() || FText[FPos] != '"') return false;
        ++FPos;
        std::size_t run = FPos; // start of raw bytes not yet decoded
        auto flushRaw = [&](std::size_t end) {
            const auto decoded = vcl::DecodeUtf8(FText.substr(run, end - run));
            if (!decoded) return false;
            out += *decoded;
            return true;
        };
        while (FPos < FText.size()) {
            const auto c = static_cast<unsigned char>(FText[FPos]);
            if (c == '"') {
                if (!flushRaw(FPos)) return false;
                ++FPos;
                return true;
            }
            if (c < 0x20) return false;
            if (c != '\\') {
                ++FPos;
                continue;
            }
            if (!flushRaw(FPos)) return false;
            if (++FPos >= FText.size()) return false;
            const char e = FText[FPos++];
            switch (e) {
            case '"': out += U'"'; break;
            case '\\': out += U'\\'; break;
            case '/': out += U'/'; break;
            case 'b': out += U'\b'; break;
            case 'f': out += U'\f'; break;
            case 'n': out += U'\n'; break;
            case 'r': out += U'\r'; break;
            case 't': out += U'\t'; break;
            case 'u': {
                unsigned v = 0;
                if (!Hex4(v)) return false;
                if (v >= 0xD800 && v <= 0xDBFF) {
                    unsigned low = 0;
                    if (FText.substr(FPos, 2) != "\\u") return false;
                    FPos += 2;
                    if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    out += static_cast<char32_t>(0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00));
                } else if (v >= 0xDC00 && v <= 0xDFFF) {
                    return false;
                } else {
                    out += static_cast<char32_t>(v);
                }
                break;
            }
            default: return false;
            }
            run = FPos;
        }
        return false;
    }

    std::string_view FText;
    std::size_t FPos = 0;
};

std::string Latin1Of(const std::u32string& text) {
    std::string out;
    // The label fields are written from single bytes, so they come back exactly; a larger code
    // point, which Latin1Field cannot produce, becomes a question mark instead of losing the line.
    for (char32_t c : text) out += c <= 0xFF ? static_cast<char>(c) : '?';
    return out;
}

std::string Utf8Of(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) vcl::AppendUtf8(out, c);
    return out;
}

template <typename Int> bool IntegerOf(const TJsonValue& v, Int& out) {
    if (v.kind != TJsonValue::Number) return false;
    long long n = 0;
    const auto [end, ec] = std::from_chars(v.number.data(), v.number.data() + v.number.size(), n);
    // from_chars stops at a point or an exponent, so 1.5 and 1e3 leave characters over and are
    // refused, as is a number too large for long long.
    if (ec != std::errc() || end != v.number.data() + v.number.size()) return false;
    // Keeps a number that fits long long but not the field from being cut to a wrong value; out is
    // untouched on failure.
    if (n < std::numeric_limits<Int>::min() || n > std::numeric_limits<Int>::max()) return false;
    out = static_cast<Int>(n);
    return true;
}

std::optional<TJournalResult> ResultOf(const std::string& name) {
    // The list must name each result that can be journalled: one missing here would be written but
    // its lines dropped on reading.
    for (auto r : {TJournalResult::Reserved, TJournalResult::Reprint, TJournalResult::Set, TJournalResult::Sent,
                   TJournalResult::Failed, TJournalResult::Cancelled})
        if (name == ResultName(r)) return r;
    return std::nullopt;
}

std::string UserName() {
    char buffer[4096];
    passwd pw{};
    passwd* found = nullptr;
    // The name found points into buffer, so it is copied into the returned string before the
    // buffer goes. The effective user counts; USER and then the bare user id are fallbacks.
    if (getpwuid_r(geteuid(), &pw, buffer, sizeof buffer, &found) == 0 && found) return found->pw_name;
    if (const char* user = std::getenv("USER")) return user;
    return std::to_string(geteuid());
}

std::string HostName() {
    char name[256] = {};
    // The zeroed buffer and the length one short of it guarantee a terminator even if the host
    // name is cut.
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

} // namespace

// These words are stored in the journal and compared by ResultOf, so changing one makes existing
// lines with the old word unreadable.
const char* ResultName(TJournalResult result) {
    switch (result) {
    case TJournalResult::Reserved: return "reserved";
    case TJournalResult::Reprint: return "reprint";
    case TJournalResult::Set: return "set";
    case TJournalResult::Sent: return "sent";
    case TJournalResult::Failed: return "failed";
    case TJournalResult::Cancelled: return "cancelled";
    }
    return "unknown";
}

std::string JournalLine(const TJournalEntry& e) {
    std::string out;
    TextField(out, "time", e.time); // a time read from a journal may hold anything
    out[0] = '{';
    TextField(out, "run", e.run);
    out += vcl::Format(",\"result\":\"%s\"", ResultName(e.result));
    TextField(out, "user", e.user);
    TextField(out, "host", e.host);
    if (IsStart(e.result))
        StartFields(out, e);
    else
        EndFields(out, e, "file");
    out += "}";
    return out;
}

std::optional<TJournalEntry> ParseJournalLine(std::string_view line) {
    bool impossible = false;
    return ParseJournalLine(line, impossible);
}

std::optional<TJournalEntry> ParseJournalLine(std::string_view line, bool& impossible) {
    impossible = false;
    std::map<std::string, TJsonValue> o;
    if (!TJsonReader(line).Object(o)) return std::nullopt;
    auto text = [&](const char* key) -> const std::u32string* {
        const auto it = o.find(key);
        return it != o.end() && it->second.kind == TJsonValue::String ? &it->second.text : nullptr;
    };
    TJournalEntry e;
    const std::u32string* time = text("time");
    const std::u32string* run = text("run");
    const std::u32string* result = text("result");
    if (!time || !run || !result) return std::nullopt;
    const auto r = ResultOf(Utf8Of(*result));
    if (!r) return std::nullopt;
    e.time = Utf8Of(*time);
    e.run = Utf8Of(*run);
    e.result = *r;
    if (auto* v = text("user")) e.user = Utf8Of(*v);
    if (auto* v = text("host")) e.host = Utf8Of(*v);
    // From here on the line is a journal entry: what fails now is a number
    // no run of this program writes, and reading on would act on it.
    impossible = true;
    auto integer = [&](const char* key, auto& out) {
        const auto it = o.find(key);
        return it == o.end() || IntegerOf(it->second, out);
    };
    if (IsStart(e.result)) {
        TRunPlan& p = e.plan;
        if (auto* v = text("symbology")) p.symbology = Utf8Of(*v);
        if (auto* v = text("file")) {
            p.targetKind = TTargetKind::File;
            p.target = Utf8Of(*v);
        } else if (auto* q = text("queue")) {
            p.target = Utf8Of(*q);
        }
        if (auto* v = text("first")) p.first = Latin1Of(*v);
        if (auto* v = text("last")) p.last = Latin1Of(*v);
        if (auto* v = text("startPrefix")) p.start.prefix = Latin1Of(*v);
        if (auto* v = text("nextPrefix")) p.next.prefix = Latin1Of(*v);
        if (auto* v = text("of")) e.of = Utf8Of(*v);
        if (!integer("labels", p.labels) || !integer("startValue", p.start.value) ||
            !integer("nextValue", p.next.value) || !integer("increment", p.increment) || !integer("length", p.length) ||
            !integer("startLabel", p.startLabel) || !integer("perSheet", p.perSheet))
            return std::nullopt;
        if (auto* v = text("fromPrefix")) {
            p.from = TNumbering{Latin1Of(*v), 0};
            if (!integer("fromValue", p.from->value)) return std::nullopt;
        }
        if (e.result != TJournalResult::Set && (p.labels < 1 || p.labels > MaxJournalLabels)) return std::nullopt;
        if (p.length < 0 || p.perSheet < 0 || p.perSheet > MaxJournalLabels || p.startLabel < 0 ||
            (p.startLabel > 0 && p.startLabel > p.perSheet))
            return std::nullopt;
        const auto repeat = o.find("repeat");
        p.repeat = repeat != o.end() && repeat->second.kind == TJsonValue::Bool && repeat->second.boolean;
        if (auto* v = text("rollover")) p.rollover = Latin1Of(*v);
        if (auto* v = text("rolledFrom")) p.rolledFrom = Latin1Of(*v);
        if (o.count("dpi")) {
            TRunDrawing& d = p.drawing;
            d.known = true;
            auto real = [&](const char* key, double& out) {
                const auto it = o.find(key);
                if (it == o.end()) return true;
                if (it->second.kind != TJsonValue::Number) return false;
                const std::string& n = it->second.number;
                const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), out);
                return ec == std::errc() && end == n.data() + n.size();
            };
            if (auto* v = text("content")) d.content = Latin1Of(*v);
            if (auto* v = text("ecc")) d.ecc = Utf8Of(*v);
            const auto centred = o.find("centred");
            d.centred = centred != o.end() && centred->second.kind == TJsonValue::Bool && centred->second.boolean;
            if (!real("moduleMm", d.moduleMm) || !real("dpi", d.dpi) || !integer("reduction", d.reduction) ||
                !real("offsetXMm", d.offsetXMm) || !real("offsetYMm", d.offsetYMm) ||
                !real("scalePercent", d.scalePercent))
                return std::nullopt;
            // A reprint draws with these: only what a run can have drawn with.
            if ((d.dpi != 0 && !vcl::IsPrintResolution(d.dpi)) || d.reduction < 0 ||
                d.reduction > MaxDrawingReduction || !(d.moduleMm >= 0 && d.moduleMm <= MaxDrawingModuleMm) ||
                !(std::abs(d.offsetXMm) <= MaxCalibrationOffsetMm) ||
                !(std::abs(d.offsetYMm) <= MaxCalibrationOffsetMm) ||
                !(d.scalePercent >= MinCalibrationScale && d.scalePercent <= MaxCalibrationScale))
                return std::nullopt;
            if (o.count("linearModuleMm")) {
                double module = 0;
                if (!real("linearModuleMm", module) || !(module > 0 && module <= MaxDrawingModuleMm))
                    return std::nullopt;
                d.linearModuleMm = module;
            }
            if (const auto fit = o.find("fit"); fit != o.end()) {
                if (fit->second.kind != TJsonValue::Bool) return std::nullopt;
                d.fit = fit->second.boolean;
            }
            if (o.count("turn")) {
                std::int32_t turn = 0;
                if (!integer("turn", turn) || (turn != 0 && turn != 90 && turn != 180)) return std::nullopt;
                d.turn = turn;
            }
            if (const auto centred = o.find("rollCentred"); centred != o.end()) {
                if (centred->second.kind != TJsonValue::Bool) return std::nullopt;
                d.rollCentred = centred->second.boolean;
            }
            if (const auto printable = o.find("rollPrintable"); printable != o.end()) {
                if (printable->second.kind != TJsonValue::Bool) return std::nullopt;
                d.rollPrintable = printable->second.boolean;
            }
        }
    } else {
        if (!integer("job", e.job) || e.job < 0) return std::nullopt;
        if (auto* v = text("file")) e.file = Utf8Of(*v);
        if (auto* v = text("reason")) e.reason = Utf8Of(*v);
        const auto it = o.find("takenBack");
        e.takenBack = it != o.end() && it->second.kind == TJsonValue::Bool && it->second.boolean;
    }
    impossible = false;
    return e;
}

// Going from new to old, a run's end is met before its start, so ends remembers it until the start
// turns up. An end whose start is not among the entries is dropped, and a start without an end
// gives a run with end empty. The result is turned round to oldest first.
std::vector<TJournalRun> MergeRuns(const std::vector<TJournalEntry>& newestFirst, std::size_t count) {
    // Points into newestFirst, which must stay unchanged while the loop runs.
    std::unordered_map<std::string, const TJournalEntry*> ends;
    std::vector<TJournalRun> runs;
    for (const TJournalEntry& e : newestFirst) {
        if (runs.size() >= count) break;
        if (!IsStart(e.result)) {
            ends.try_emplace(e.run, &e); // the newest report stands
            continue;
        }
        TJournalRun run{e, std::nullopt};
        if (const auto it = ends.find(e.run); it != ends.end()) {
            run.end = *it->second;
            // An end belongs to one start; without the erase, an older start with the same id
            // would be given it as well.
            ends.erase(it);
        }
        runs.push_back(std::move(run));
    }
    std::reverse(runs.begin(), runs.end());
    return runs;
}

std::string DescribeRun(const TJournalRun& run) {
    const TJournalEntry& s = run.start;
    const TRunPlan& p = s.plan;
    std::string out = s.time + "  ";
    auto numbering = [](const TNumbering& n) { return vcl::Latin1ToUtf8(n.prefix) + std::to_string(n.value); };
    if (s.result == TJournalResult::Set) {
        out += "set       numbering " + numbering(p.start) + " -> " + numbering(p.next);
    } else {
        out += vcl::Format("%-9s ", ResultName(run.Outcome()));
        if (s.result == TJournalResult::Reprint) out += "reprint of " + s.of + ": ";
        out += vcl::Format("%lld label%s %s .. %s, %s, ", static_cast<long long>(p.labels), p.labels == 1 ? "" : "s",
                           vcl::Latin1ToUtf8(p.first).c_str(), vcl::Latin1ToUtf8(p.last).c_str(), p.symbology.c_str());
        out += (p.targetKind == TTargetKind::File ? "file " : "queue ") + p.target;
        if (run.end && run.end->job != 0) out += vcl::Format(" job %d", run.end->job);
        if (CourseOf(p.increment) == TSeriesCourse::Repeating) out += " (serials repeat)";
        if (CourseOf(p.increment) == TSeriesCourse::Falling) out += " (serials fall)";
        if (p.repeat) out += " (printed again)";
        if (!p.rollover.empty()) out += " (rolls over: " + vcl::Latin1ToUtf8(p.rollover) + ")";
        if (run.end && !run.end->reason.empty()) out += ": " + run.end->reason;
        if (run.end && (run.end->result == TJournalResult::Failed || run.end->result == TJournalResult::Cancelled) &&
            s.result == TJournalResult::Reserved)
            out += run.end->takenBack ? "; numbers given back" : "; numbers left as a gap";
    }
    out += "  " + s.user + "@" + s.host;
    return out;
}

std::string RunJson(const TJournalRun& run) {
    const TJournalEntry& s = run.start;
    std::string out;
    TextField(out, "time", s.time);
    out[0] = '{';
    TextField(out, "run", s.run);
    out += vcl::Format(",\"kind\":\"%s\"", s.result == TJournalResult::Reserved ? "print" : ResultName(s.result));
    out += vcl::Format(",\"result\":\"%s\"", ResultName(run.Outcome()));
    TextField(out, "user", s.user);
    TextField(out, "host", s.host);
    StartFields(out, s);
    if (run.end) {
        TextField(out, "finished", run.end->time);
        EndFields(out, *run.end, "written");
    }
    out += "}";
    return out;
}

std::string NowIso8601() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Seconds and milliseconds come from the same reading of the clock, so they cannot belong to
    // different moments.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    return vcl::Format("%s.%03dZ", text, static_cast<int>(millis));
}

std::string NewRunId() {
    std::random_device device;
    std::string id;
    // Four times eight hex digits make an id of 32 characters; the zero padding keeps that length
    // for small values too.
    for (int i = 0; i < 4; ++i) id += vcl::Format("%08x", static_cast<unsigned>(device()));
    return id;
}

TJournalEntry NewJournalEntry(const std::string& run, TJournalResult result) {
    TJournalEntry e;
    // Stamped when the entry is made. TFileSeries makes its entries after taking the lock, so a
    // wait for another run is not hidden in the time.
    e.time = NowIso8601();
    e.run = run;
    e.result = result;
    e.user = UserName();
    e.host = HostName();
    return e;
}

// --- The journal file ---------------------------------------------------------

TFileJournal::TFileJournal(std::string path, std::vector<std::string> notOnto)
    : FPath(std::move(path)), FNotOnto(std::move(notOnto)) {}

void TFileJournal::Append(const TJournalEntry& entry) const {
    auto fail = [this](const std::string& reason) {
        throw vcl::EFileError(vcl::Fill(vcl::Tr("app::Journal", "Cannot write the print journal \"%1\": %2"),
                                        {vcl::PathText(FPath), reason}));
    };
    struct stat before {};
    const bool existed = ::lstat(FPath.c_str(), &before) == 0;
    const int fd = ::open(FPath.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) fail(vcl::SystemErrorText(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(vcl::Tr("app::Journal", "it is not a regular file"));
    }
    // A link onto the settings file or the lock would write lines into it.
    for (const std::string& other : FNotOnto) {
        struct stat o {};
        if (::stat(other.c_str(), &o) == 0 && o.st_dev == st.st_dev && o.st_ino == st.st_ino) {
            ::close(fd);
            fail(vcl::Fill(vcl::Tr("app::Journal", "it leads to \"%1\", a file of the same series"),
                           {vcl::PathText(other)}));
        }
    }
    // A line that is not known to be on disk is taken out again, so that a
    // caller that gives its block back leaves no line for it. A journal this
    // call made goes as a whole.
    auto cutOff = [&] {
        if (existed)
            (void)::ftruncate(fd, st.st_size);
        else
            (void)::unlink(FPath.c_str());
    };
    std::string line = JournalLine(entry) + "\n";
    char last = '\n';
    if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') line.insert(0, 1, '\n');
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            // A part of a line would be read as a torn one; better none.
            cutOff();
            ::close(fd);
            fail(vcl::SystemErrorText(error));
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fdatasync(fd) != 0) {
        const int error = errno;
        cutOff();
        ::close(fd);
        fail(vcl::SystemErrorText(error));
    }
    if (::close(fd) != 0) {
        const int error = errno;
        if (existed)
            (void)::truncate(FPath.c_str(), st.st_size);
        else
            (void)::unlink(FPath.c_str());
        fail(vcl::SystemErrorText(error));
    }
    if (!existed) {
        const auto slash = FPath.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : FPath.substr(0, slash);
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            const int synced = ::fsync(dir);
            const int error = errno;
            ::close(dir);
            if (synced != 0 && error != EINVAL) {
                (void)::unlink(FPath.c_str());
                fail(vcl::Fill(vcl::Tr("app::Journal", "its folder cannot be synced: %1"),
                               {vcl::SystemErrorText(error)}));
            }
        }
    }
}

std::vector<TJournalRun> TFileJournal::LastRuns(std::size_t count, std::size_t* impossible) const {
    if (impossible) *impossible = 0;
    const int fd = ::open(FPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        throw vcl::EFileError(vcl::Fill(vcl::Tr("app::Journal", "Cannot read the print journal \"%1\": %2"),
                                        {vcl::PathText(FPath), vcl::SystemErrorText(errno)}));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw vcl::EFileError(vcl::Fill(vcl::Tr("app::Journal", "Cannot read the print journal \"%1\": %2"),
                                        {vcl::PathText(FPath), vcl::Tr("app::Journal", "it is not a regular file")}));
    }
    constexpr std::size_t Chunk = 64 * 1024;
    constexpr std::size_t LongestLine = 1024 * 1024; // past this a "line" is damage
    std::vector<TJournalEntry> entries;              // newest first
    std::size_t starts = 0;
    auto feed = [&](std::string_view line) {
        bool wrong = false;
        if (auto e = ParseJournalLine(line, wrong)) {
            if (IsStart(e->result)) ++starts;
            entries.push_back(std::move(*e));
        } else if (wrong && impossible) {
            ++*impossible;
        }
    };
    off_t pos = st.st_size;
    std::string carry;     // the start of the newest line not yet complete
    bool skipping = false; // inside an over-long line
    while (pos > 0 && starts < count) {
        const auto size = static_cast<std::size_t>(std::min<off_t>(pos, static_cast<off_t>(Chunk)));
        pos -= static_cast<off_t>(size);
        std::string data(size, '\0');
        const ssize_t n = ::pread(fd, data.data(), size, pos);
        if (n != static_cast<ssize_t>(size)) break;
        if (skipping) {
            // Up to the chunk's last newline the text still belongs to the long line.
            const auto nl = data.rfind('\n');
            if (nl == std::string::npos) continue;
            data.resize(nl + 1);
            skipping = false;
        } else {
            data += carry;
        }
        std::size_t end = data.size();
        while (end > 0 && starts < count) {
            const auto nl = data.rfind('\n', end - 1);
            if (nl == std::string::npos) break;
            feed(std::string_view(data).substr(nl + 1, end - nl - 1));
            end = nl;
        }
        carry = data.substr(0, end);
        if (carry.size() > LongestLine) {
            carry.clear();
            skipping = true;
        }
    }
    if (pos == 0 && starts < count && !skipping) feed(carry);
    ::close(fd);
    return MergeRuns(entries, count);
}

} // namespace app
