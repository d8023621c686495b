# Turns one --help text of vantrel into roff for its man page.
#   mode=main     the program's own text: SYNOPSIS, DESCRIPTION, OPTIONS
#   mode=command  a command's text (name=print, ...): a subsection of COMMANDS
# The texts follow one layout: "Usage:" lines, paragraphs, option lines
# ("  -o, --output FILE      what it does") with continuation lines indented
# further, and headings of a few options ("Other options:").

# Roff's own characters: backslashes, and a dash that starts an option is a
# minus sign, not a hyphen.
function esc(s,    out, i, c, prev) {
    out = ""; prev = ""
    for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        if (c == "\\") c = "\\e"
        else if (c == "-" && (prev == "" || index(" [(|,=-", prev) > 0)) c = "\\-"
        out = out c
        prev = substr(s, i, 1)
    }
    if (out ~ /^[.']/) out = "\\&" out
    return out
}

# Names bold, placeholders italic, brackets and bars plain:
# "[--pdf FILE | --printer QUEUE]", "-o, --output FILE".
function spec(s,    n, words, i, w, head, tail, out) {
    n = split(s, words, " ")
    out = ""
    for (i = 1; i <= n; i++) {
        w = words[i]; head = ""; tail = ""
        while (w ~ /^[[(]/) { head = head substr(w, 1, 1); w = substr(w, 2) }
        while (w ~ /[])|,.]$/ && w !~ /^\.\.\.$/) { tail = substr(w, length(w)) tail; w = substr(w, 1, length(w) - 1) }
        if (w ~ /^-/ || w == "vantrel" || (i == 2 && words[1] == "vantrel" && w ~ /^[a-z]+$/)) w = "\\fB" esc(w) "\\fR"
        else if (w ~ /^[A-Z][A-Z,.]*$/) w = "\\fI" esc(w) "\\fR"
        else w = esc(w)
        out = out (i > 1 ? " " : "") esc(head) w esc(tail)
    }
    return out
}

# The main text's sections are gathered and written in their order at the end.
function emit(text, where) {
    if (mode != "main") print text
    else if (where == "options") options_out = options_out text "\n"
    else description_out = description_out text "\n"
}

function flush_paragraph() {
    if (para != "") emit(".PP\n" esc(para), "description")
    para = ""
}

BEGIN { para = ""; option = 0; synopsis = 0 }

/^Usage: / || (synopsis && /^       vantrel/) {
    line = $0; sub(/^(Usage:)? +/, "", line)
    form = line; purpose = ""
    if (match(line, /  +/)) { form = substr(line, 1, RSTART - 1); purpose = substr(line, RSTART + RLENGTH) }
    if (mode == "main") {
        if (!synopsis) print ".SH SYNOPSIS"
        else print ".br"
        print spec(form)
        if (purpose != "") emit(".TP\n" spec(form) "\n" esc(purpose), "description")
    } else {
        print ".SS \"vantrel " name "\""
        print spec(form)
    }
    synopsis = 1
    next
}

{ synopsis = 0 }

/^  -/ {
    flush_paragraph()
    line = substr($0, 3)
    desc = ""
    if (match(line, /  +/)) { desc = substr(line, RSTART + RLENGTH); line = substr(line, 1, RSTART - 1) }
    emit(".TP\n" spec(line) (desc == "" ? "" : "\n" esc(desc)), "options")
    option = 1
    next
}

/^   +/ && option {
    line = $0; sub(/^ +/, "", line)
    emit(esc(line), "options")
    next
}

/^[A-Z][^ ].*:$/ && length($0) < 40 {
    flush_paragraph()
    option = 0
    emit(".PP\n\\fI" esc($0) "\\fR", "options")
    next
}

{
    option = 0
    line = $0; sub(/^ +/, "", line)
    para = para (para == "" ? "" : " ") line
}

END {
    flush_paragraph()
    if (mode == "main") printf ".SH DESCRIPTION\n%s.SH OPTIONS\n%s", description_out, options_out
}
