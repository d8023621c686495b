#!/bin/sh
# Writes the man page of vantrel from the built program's own --help texts,
# so that the two never differ: man-page.sh BINARY OUTPUT
set -eu
bin=$1
out=$2
here=$(dirname "$0")
version=$("$bin" --version)
main=$("$bin" --help)
# The commands are those the synopsis of the program names.
commands=$(printf '%s\n' "$main" | sed -n 's/^[A-Za-z: ]*vantrel \([a-z][a-z]*\) .*/\1/p')
{
    printf '.TH VANTREL 1 "" "%s" "User Commands"\n' "$version"
    printf '.SH NAME\nvantrel \\- print sheets of barcode labels with consecutive serial codes\n'
    printf '%s\n' "$main" | awk -v mode=main -f "$here/help-to-man.awk"
    printf '.SH COMMANDS\n'
    for command in $commands; do
        "$bin" "$command" --help | awk -v mode=command -v name="$command" -f "$here/help-to-man.awk"
    done
    cat "$here/man-sections.roff"
    printf '.SH "SEE ALSO"\n.BR lp (1),\n.BR lpstat (1)\n'
} >"$out.tmp"
mv "$out.tmp" "$out"
