/*
 * Lists the papers a CUPS queue offers, with sizes and printable areas in points, and picks the
 * one that fits a given page. The queue's PPD is fetched into a temporary file and parsed first;
 * when that yields no usable size, the sizes come from the destination's own media list instead.
 * Both sources end in the same form, edges as positions measured from the bottom left corner, so
 * matching need not know where a paper came from.
 */
#include "app/sheet/QueueMedia.h"

#include "app/sheet/LibCups.h"

#include <QTemporaryFile>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace app {

namespace {

// An inch is 72 points or 2540 hundredths of a millimetre, so a width of 10160 becomes 288 points.
constexpr double PointsPerHundredthMm = 72.0 / 2540.0;

// "*Keyword Name/Text: "values"" -> Name and the quoted values.
bool SplitEntry(const std::string& line, const char* keyword, std::string& name, std::string& values) {
    const std::string head = std::string("*") + keyword + " ";
    if (line.rfind(head, 0) != 0) return false;
    const std::size_t colon = line.find(':', head.size());
    // With no colon the search starts at the line's end and finds nothing, so the check below
    // rejects the line.
    const std::size_t open = line.find('"', colon == std::string::npos ? line.size() : colon);
    const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (colon == std::string::npos || close == std::string::npos) return false;
    name = line.substr(head.size(), colon - head.size());
    // The text after the slash is for display; sizes and areas are joined by the bare name.
    if (const std::size_t slash = name.find('/'); slash != std::string::npos) name.resize(slash);
    values = line.substr(open + 1, close - open - 1);
    return !name.empty();
}

} // namespace

std::vector<TQueueMedia> PpdMedia(std::string_view ppd) {
    // Sizes and areas are gathered apart and joined at the end, so either entry may come first.
    // The maps sort by name, hence the separate list that keeps the PPD's order.
    std::map<std::string, TQueueMedia> sizes;
    std::map<std::string, std::array<double, 4>> areas;
    std::vector<std::string> order;
    std::istringstream lines{std::string(ppd)};
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string name, values;
        if (SplitEntry(line, "PaperDimension", name, values)) {
            TQueueMedia m;
            m.name = name;
            if (std::sscanf(values.c_str(), "%lf %lf", &m.widthPt, &m.heightPt) != 2 || !(m.widthPt > 0) ||
                !(m.heightPt > 0))
                continue;
            // A repeated name keeps its first place but takes the later size.
            if (!sizes.count(name)) order.push_back(name);
            sizes[name] = m;
        } else if (SplitEntry(line, "ImageableArea", name, values)) {
            std::array<double, 4> a{};
            if (std::sscanf(values.c_str(), "%lf %lf %lf %lf", &a[0], &a[1], &a[2], &a[3]) == 4) areas[name] = a;
        }
    }
    std::vector<TQueueMedia> papers;
    for (const std::string& name : order) {
        TQueueMedia m = sizes[name];
        // A paper without an ImageableArea entry extends to its full right and top edges.
        m.right = m.widthPt;
        m.top = m.heightPt;
        if (const auto a = areas.find(name); a != areas.end()) {
            m.left = a->second[0];
            m.bottom = a->second[1];
            m.right = a->second[2];
            m.top = a->second[3];
        }
        papers.push_back(m);
    }
    return papers;
}

// Each side may differ by half a millimetre, about 1.42 points. A 100 x 150 mm page is 283.46 x
// 425.20 points: paper of 283 x 425 fits, 288 x 432 does not. Sides are not swapped, and on a tie
// the earlier paper wins.
std::optional<TQueueMedia> MatchMedia(const std::vector<TQueueMedia>& papers, double widthMm, double heightMm) {
    constexpr double PointsPerMm = 72.0 / 25.4, Tolerance = 0.5 * PointsPerMm;
    const double w = widthMm * PointsPerMm, h = heightMm * PointsPerMm;
    const TQueueMedia* best = nullptr;
    double bestError = 0;
    for (const TQueueMedia& m : papers) {
        const double error = std::abs(m.widthPt - w) + std::abs(m.heightPt - h);
        if (std::abs(m.widthPt - w) <= Tolerance && std::abs(m.heightPt - h) <= Tolerance &&
            (!best || error < bestError)) {
            best = &m;
            bestError = error;
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

// Both flags are optional and set before any request, so they hold a value even when the queue
// answers nothing.
std::vector<TQueueMedia> QueueMediaOf(http_t* http, cups_dest_t* dest, bool* raw, bool* custom) {
    if (raw) *raw = false;
    if (custom) *custom = true;
    // The scheduler serves a queue's PPD as /printers/NAME.ppd.
    QTemporaryFile file;
    if (file.open()) {
        const std::string resource = std::string("/printers/") + dest->name + ".ppd";
        const http_status_t status = cupsGetFd(http, resource.c_str(), file.handle());
        if (raw && status == HTTP_STATUS_NOT_FOUND) {
            // A driverless queue may serve no PPD either, but it names its printer.
            const char* model = cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
            *raw = !model || !*model || std::string(model) == "Local Raw Printer";
        }
        if (status == HTTP_STATUS_OK) {
            // The download wrote through the file's descriptor, so reading must go back to the
            // start.
            file.seek(0);
            const QByteArray text = file.readAll();
            std::vector<TQueueMedia> papers = PpdMedia(std::string_view(text.constData(), text.size()));
            if (!papers.empty()) {
                if (custom) *custom = text.contains("*CustomPageSize");
                return papers;
            }
        }
    }
    // A driverless queue answers its sizes in hundredths of millimetres.
    std::vector<TQueueMedia> papers;
    if (cups_dinfo_t* info = cupsCopyDestInfo(http, dest)) {
        const int count = cupsGetDestMediaCount(http, dest, info, 0);
        for (int i = 0; i < count; ++i) {
            cups_size_t size{};
            if (!cupsGetDestMediaByIndex(http, dest, info, i, 0, &size)) continue;
            TQueueMedia m;
            m.name = size.media;
            m.widthPt = size.width * PointsPerHundredthMm;
            m.heightPt = size.length * PointsPerHundredthMm;
            m.left = size.left * PointsPerHundredthMm;
            m.bottom = size.bottom * PointsPerHundredthMm;
            // CUPS gives margins inward from each edge; right and top become positions by
            // subtracting from the size, so a margin of 318 on 288 points leaves 278.99.
            m.right = m.widthPt - size.right * PointsPerHundredthMm;
            m.top = m.heightPt - size.top * PointsPerHundredthMm;
            if (m.widthPt > 0 && m.heightPt > 0) papers.push_back(m);
        }
        cupsFreeDestInfo(info);
    }
    return papers;
}

} // namespace app
