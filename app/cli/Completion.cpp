// The bash completion script, written from the tables the command line
// parses with, so the two never differ.
#include "CommandLine.h"

#include <algorithm>

namespace app::cli {

namespace {

// Single blanks join the words because the script's _vantrel_words splits its argument at blanks:
// {"A4", "A5"} becomes "A4 A5". A word that itself held a blank would be offered as two, and an
// empty list gives an empty text.
std::string Words(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

std::string OptionNames(std::span<const OptionSpec> options) {
    std::vector<std::string> names;
    for (const OptionSpec& o : options) names.emplace_back(o.name);
    return Words(names);
}

// The case arms for the values of a command's options, by the word before
// the cursor; options that complete alike share an arm.
std::string ValueCases(std::span<const OptionSpec> options) {
    // Keyed by the action's text, in the order the actions first appear. In the print table
    // --settings, --pdf, --zpl and --data share _vantrel_files and so end up in one arm,
    // "--settings|--pdf|--zpl|--data)".
    std::vector<std::pair<std::string, std::string>> arms; // action, options
    for (const OptionSpec& o : options) {
        if (!o.takesValue) continue;
        // An option with nothing to offer still gets an arm: its return keeps the option names
        // listed after the case from being offered where a value is due.
        std::string action = "COMPREPLY=()"; // a number or a text: nothing to offer
        // The list of choices is tested before the kind, because --format and --paper are of kind
        // Text and would otherwise complete to nothing.
        if (o.choices)
            action = "_vantrel_words \"" + Words(o.choices()) + "\"";
        else if (o.kind == TValueKind::File)
            action = "_vantrel_files";
        else if (o.kind == TValueKind::Template)
            action = "_vantrel_templates";
        else if (o.kind == TValueKind::Queue)
            action = "_vantrel_words \"$(lpstat -e 2>/dev/null)\"";
        auto arm = std::find_if(arms.begin(), arms.end(), [&](const auto& a) { return a.first == action; });
        if (arm == arms.end())
            arms.emplace_back(action, std::string(o.name));
        else
            arm->second += "|" + std::string(o.name);
    }
    std::string text;
    // The return leaves _vantrel, so the word list that BashCompletion writes after the esac is
    // reached only when the previous word matched no arm.
    for (const auto& [action, names] : arms) text += "        " + names + ") " + action + "; return ;;\n";
    return text;
}

} // namespace

std::string BashCompletion() {
    std::vector<std::string> commands;
    for (const TCommand& c : Commands()) commands.emplace_back(c.name);

    std::string script =
        "# bash completion for vantrel, written by vantrel --bash-completion\n"
        "# Names match whatever their case: code1 offers Code128.\n"
        "_vantrel_words() {\n"
        "    local w; COMPREPLY=()\n"
        "    for w in $1; do [[ ${w,,} == \"${cur,,}\"* ]] && COMPREPLY+=(\"$w\"); done\n"
        "}\n"
        "_vantrel_files() { compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- \"$cur\")); }\n"
        "# Template names hold blanks: the program lists them, they come back quoted.\n"
        "_vantrel_templates() {\n"
        "    local IFS=$'\\n' name word=${cur//\\\\/}; word=${word#[\\\"\\']}; COMPREPLY=()\n"
        "    for name in $(\"${COMP_WORDS[0]}\" templates --names 2>/dev/null); do\n"
        "        [[ ${name,,} == \"${word,,}\"* ]] && COMPREPLY+=(\"$(printf %q \"$name\")\")\n"
        "    done\n"
        "}\n"
        "_vantrel() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} cmd= i\n"
        "    # --option=value: bash splits at the '='.\n"
        "    if [[ $cur == = ]]; then cur=; elif [[ $prev == = ]]; then prev=${COMP_WORDS[COMP_CWORD-2]}; fi\n"
        "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        "        case ${COMP_WORDS[i]} in\n"
        "        " +
        [&] {
            // The names become one case pattern, such as "print|symbol". The shell loop breaks at
            // the first word that matches, so a later argument spelled like a command does not
            // replace it.
            std::string arms;
            for (const std::string& c : commands) arms += (arms.empty() ? "" : "|") + c;
            return arms;
        }() +
        ") cmd=${COMP_WORDS[i]}; break ;;\n"
        "        esac\n"
        "    done\n"
        "    case $cmd in\n";
    for (const TCommand& c : Commands()) {
        // A command without an options function gets an empty span: ValueCases then writes no arm,
        // and the word list falls back to "--help -h".
        const std::span<const OptionSpec> options = c.options ? c.options() : std::span<const OptionSpec>();
        script += "    " + std::string(c.name) + ")\n        case $prev in\n" + ValueCases(options) +
                  "        esac\n        _vantrel_words \"" +
                  (options.empty() ? std::string("--help -h") : OptionNames(options)) + "\" ;;\n";
    }
    // Reached while no command stands before the cursor: a word begun with '-' is completed from
    // the top-level options, anything else from the commands.
    script += "    *)\n        if [[ $cur == -* ]]; then _vantrel_words \"" + OptionNames(TopLevelOptions()) +
              "\"; else _vantrel_words \"" + Words(commands) +
              "\"; fi ;;\n"
              "    esac\n"
              "}\n"
              "complete -F _vantrel vantrel\n";
    return script;
}

} // namespace app::cli
