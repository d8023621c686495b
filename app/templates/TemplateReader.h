// The XML files of the label database, one at a time. Used by the database
// only; a file's templates come back as written, before their paper names
// and equivalents are resolved against the other files.
#pragma once

#include "app/templates/LabelTemplate.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

namespace app::templates::detail {

struct TReadTemplate {
    TLabelTemplate t;
    std::string equiv;  // as written: a part of the same brand
    std::string sizeId; // the paper as written: an id of the paper table, "Other" or "roll"
    bool severalLabels = false;
    long long line = 0;
};

// Each reader takes a whole file or nothing: false, with a message, when it
// is not well-formed or not that kind of file. A damaged entry of a sound
// file is left out with a message of its own.
bool ReadTemplates(QIODevice& device, const std::string& source, std::vector<TReadTemplate>& out,
                   std::vector<std::string>& messages);
// Entries are added only where the map lacks their id, so the first file
// read decides.
bool ReadPaperSizes(QIODevice& device, const std::string& source, std::map<std::string, TPaper>& papers,
                    std::vector<std::string>& messages);
bool ReadVendors(QIODevice& device, const std::string& source, std::map<std::string, std::string>& vendors,
                 std::vector<std::string>& messages);
bool ReadCategories(QIODevice& device, const std::string& source, std::map<std::string, std::string>& categories,
                    std::vector<std::string>& messages);

// The set used when the package is absent, in the same format.
std::string_view BuiltInTemplatesXml();
std::string_view BuiltInPaperSizesXml();
std::string_view BuiltInRollsXml();

} // namespace app::templates::detail
