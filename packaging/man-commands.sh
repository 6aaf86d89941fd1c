#!/bin/sh
# Writes a help2man include file for orbalt(1): a COMMANDS section with the --help of every
# command and sub-command, read from the program itself so that the page never drifts from it.
# Usage: man-commands.sh ORBALT OUTPUT
set -eu
program=$1
out=$2

commands_of() {
    "$program" "$@" --help | awk '
        /^[A-Za-z][^ ]*:$/ { sect = $0; next }
        /^[^ ]/ { sect = "" }
        sect == "Subcommands:" && /^  [a-z]/ { print $1 }'
}

section() {
    # Bold command path, then its help without the usage line, kept as the program wrapped it.
    printf '.TP\n.B orbalt %s\n.nf\n' "$*"
    "$program" "$@" --help | sed -e '/^Usage:/d' -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\\&\\1/"
    printf '.fi\n'
}

walk() {
    for command in $(commands_of "$@"); do
        section "$@" "$command"
        walk "$@" "$command"
    done
}

{
    printf '[COMMANDS]\n'
    walk
    printf '[FILES]\n.TP\n.I ~/.config/orbalt/orbalt.ini\nSettings of this workstation (ORBALT_CONFIG_DIR moves the folder).\n'
    printf '.TP\n.I ~/.local/share/orbalt/Data\nThe data root when no setting names another.\n'
    printf '[SEE ALSO]\n.BR accounts (1),\n.BR stock (1),\n.BR backup (1),\n.BR maintain (1),\n.BR datacheck (1)\n'
} >"$out"
