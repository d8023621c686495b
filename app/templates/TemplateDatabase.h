// The installed label database (the glabels-data package's template files),
// the user's own templates, and a small built-in set for when the package is
// absent. Reading never throws on a file's content: what cannot be read is
// skipped and told in Messages().
#pragma once

#include "app/templates/LabelTemplate.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace app::templates {

// The folders that hold the *-templates.xml files.
struct TTemplateFolders {
    std::vector<std::string> system; // most important first, as the XDG data dirs are
    std::string user;                // the user's own; empty for none
    // Thermal printers' common roll labels (brand "Roll"), after the files.
    bool rolls = false;

    // libglabels-3.0/templates under every XDG data dir ($XDG_DATA_HOME, then
    // $XDG_DATA_DIRS: /usr/local/share, /usr/share), and libglabels/templates
    // under the XDG config home (~/.config); the rolls too.
    static TTemplateFolders Default();
};

class TTemplateDatabase {
public:
    // A template of the user's folder stands before a system one of the same
    // name, and a more important system folder before a less important one.
    // The built-in set is used when no system folder gave a template.
    static TTemplateDatabase Load(const TTemplateFolders& folders = TTemplateFolders::Default());

    // Sorted by brand, then part (numbers in the part in numeric order).
    const std::vector<TLabelTemplate>& Templates() const { return FTemplates; }

    // By "brand part", ignoring case and runs of blanks: "avery  l7651".
    const TLabelTemplate* Find(std::string_view name) const;

    // For a picker: every word of query, ignoring case, is found in the
    // brand, part, description or an equivalent part. A template whose name
    // or part is a word of the query comes first. An empty query gives all.
    std::vector<const TLabelTemplate*> Search(std::string_view query) const;

    // One line per skipped file or template: "<file>:<line>: <what>".
    const std::vector<std::string>& Messages() const { return FMessages; }
    // Every template file that was read whole.
    const std::vector<std::string>& Files() const { return FFiles; }
    bool UsesBuiltIn() const { return FUsesBuiltIn; }

    // vendors.xml: brand -> web address; categories.xml: id -> name.
    const std::map<std::string, std::string>& Vendors() const { return FVendors; }
    const std::map<std::string, std::string>& Categories() const { return FCategories; }

private:
    std::vector<TLabelTemplate> FTemplates;
    std::map<std::string, std::size_t> FByName; // folded name -> index
    std::vector<std::string> FSearchText;       // per template: its folded words for Search
    std::vector<std::string> FMessages;
    std::vector<std::string> FFiles;
    std::map<std::string, std::string> FVendors;
    std::map<std::string, std::string> FCategories;
    bool FUsesBuiltIn = false;
};

} // namespace app::templates
