#!/usr/bin/env bash
# The Debian package, tested as installed: packs the programs of an existing build folder with
# cpack (nothing is built again), checks it with lintian (no error), unpacks it into a temporary
# root with dpkg -x and, from that root only, runs the administration tool, makes the demo
# books and their trial balance, starts accounts and stock offscreen to their login window and
# accounts to its first-start window, validates the menu entries and the AppStream file, and
# checks that the manual page names every orbalt command.
# Usage: scripts/package-test.sh [BUILD_DIR]   (ORBALT_PACKAGE_PICTURES=DIR keeps the windows' PNGs)
set -euo pipefail
if [ $# -gt 0 ]; then BUILD_DIR=$(cd "$1" && pwd); else BUILD_DIR=$(cd "$(dirname "$0")/.." && cd "${ORBALT_BUILD_DIR:-build}" && pwd); fi

fail() { echo "package test: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps fakeroot lintian desktop-file-validate appstreamcli help2man rsvg-convert; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

WORK=$(mktemp -d /tmp/orbalt-package.XXXXXX)
LINTIAN_PID=
trap '[ -z "$LINTIAN_PID" ] || kill "$LINTIAN_PID" 2>/dev/null || true; rm -rf "$WORK"' EXIT

(cd "$BUILD_DIR" && cpack -G DEB -B "$WORK/pack" >"$WORK/cpack.log" 2>&1) || { cat "$WORK/cpack.log"; fail "cpack failed"; }
DEB=$(ls "$WORK"/pack/orbalt_*.deb)
echo "Package: $(basename "$DEB")"
dpkg-deb -f "$DEB" Depends | sed 's/^/Depends: /'
# Lintian takes its time: it runs while the programs are tried.
lintian --tag-display-limit 0 "$DEB" >"$WORK/lintian.log" 2>&1 &
LINTIAN_PID=$!

ROOT=$WORK/root
dpkg -x "$DEB" "$ROOT"
# Nothing of the build tree or of an earlier installation may be found.
export PATH="$ROOT/usr/bin:/usr/bin:/bin"
unset LD_LIBRARY_PATH ORBALT_SHARE_DIR ORBALT_DATA_ROOT ORBALT_BACKEND ORBALT_PG ORBALT_PASSWORD LANGUAGE
export HOME=$WORK/home XDG_DATA_HOME=$WORK/home/.local/share XDG_CONFIG_HOME=$WORK/home/.config
export ORBALT_CONFIG_DIR=$WORK/config QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$WORK/run
mkdir -p "$HOME" "$ORBALT_CONFIG_DIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
VERSION=$(dpkg-deb -f "$DEB" Version | cut -d- -f1)
for p in accounts accounts2 stock backup maintain datacheck orbalt; do
  [ "$(command -v $p)" = "$ROOT/usr/bin/$p" ] || fail "$p is not in the package's bin"
  if ldd "$ROOT/usr/bin/$p" | grep -q 'not found'; then fail "$p misses a library: $(ldd "$ROOT/usr/bin/$p" | grep 'not found')"; fi
  [ "$("$p" --version)" = "$p (Orbalt) $VERSION" ] || fail "$p --version does not name the package's version"
done

orbalt --help >"$WORK/help.txt" || fail "orbalt --help failed"
grep -q '^  demo ' "$WORK/help.txt" || fail "orbalt --help does not list demo"

DATA=$WORK/data
orbalt --data-root "$DATA" init
ORBALT_PASSWORD=7593 orbalt --data-root "$DATA" demo
YEAR=$(ORBALT_PASSWORD=7593 orbalt --data-root "$DATA" year list | cut -f2 | head -1)
ORBALT_PASSWORD=7593 orbalt --data-root "$DATA" report trial-balance --company 1 --year "$YEAR" --format csv >"$WORK/tb.csv"
# The totals row: debits equal credits, over a year that has movements.
awk -F, '$1 == "TOTAL" { found = 1; ok = $6 == $7 && $8 == $9 && $6 + 0 > 0 } END { exit !(found && ok) }' "$WORK/tb.csv" \
  || fail "the demo's trial balance does not balance: $(tail -1 "$WORK/tb.csv")"
echo "Trial balance of the demo: $(($(wc -l <"$WORK/tb.csv") - 2)) accounts, $(tail -1 "$WORK/tb.csv")"

# The windowed programs from the package, offscreen, up to their first window (its picture is
# the proof that it showed).
snapshot() {   # NAME PROGRAM [VAR=VALUE...]: PROGRAM's first window into $WORK/NAME.png
  local name=$1 program=$2
  shift 2
  env "$@" ORBALT_START_SNAPSHOT="$WORK/$name.png" timeout 60 "$program" || fail "$program did not reach its $name window"
  [ -s "$WORK/$name.png" ] || fail "$program drew no $name window"
}
snapshot accounts-login accounts ORBALT_DATA_ROOT="$DATA"
snapshot stock-login stock ORBALT_DATA_ROOT="$DATA"
# A data root without books: the first-start window, in the desktop's language.
snapshot first-start accounts ORBALT_DATA_ROOT="$WORK/fresh"
snapshot first-start-ar stock ORBALT_DATA_ROOT="$WORK/fresh" LANGUAGE=ar
[ ! -e "$WORK/fresh/master.db" ] || fail "the first-start window made books before it was asked"
if [ -n "${ORBALT_PACKAGE_PICTURES:-}" ]; then cp "$WORK"/*.png "$ORBALT_PACKAGE_PICTURES"/; fi

[ "$(ls "$ROOT"/usr/share/applications/*.desktop | wc -l)" -eq 5 ] || fail "five menu entries expected"
for f in "$ROOT"/usr/share/applications/*.desktop; do
  desktop-file-validate "$f" || fail "$f is not a valid desktop entry"
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$f")
  [ -x "$ROOT/usr/bin/$program" ] || fail "$f starts $program, which the package lacks"
  icon=$(sed -n 's/^Icon=//p' "$f")
  for size in scalable/apps/$icon.svg 16x16/apps/$icon.png 48x48/apps/$icon.png 256x256/apps/$icon.png; do
    [ -s "$ROOT/usr/share/icons/hicolor/$size" ] || fail "icon $size of $f is missing"
  done
done
appstreamcli validate --no-net "$ROOT"/usr/share/metainfo/*.metainfo.xml >"$WORK/appstream.log" 2>&1 \
  || { cat "$WORK/appstream.log"; fail "the AppStream file does not validate"; }
# Bash completion: a command under a command, then an option of it.
complete_words() {   # WORDS...: what Tab offers for the last word
  (source "$ROOT/usr/share/bash-completion/completions/orbalt"
   COMP_WORDS=("$@") COMP_CWORD=$(($# - 1))
   _orbalt
   echo "${COMPREPLY[*]}")
}
[ "$(complete_words orbalt year l)" = list ] || fail "Tab after 'orbalt year l' offers '$(complete_words orbalt year l)'"
[ "$(complete_words orbalt year add --co)" = --company ] || fail "Tab after 'orbalt year add --co' offers '$(complete_words orbalt year add --co)'"

# The manual page names every command and sub-command of orbalt, as its own help lists them.
for p in accounts accounts2 stock backup maintain datacheck orbalt; do
  [ -s "$ROOT/usr/share/man/man1/$p.1.gz" ] || fail "no manual page $p(1) (was help2man there when the build was configured?)"
done
zcat "$ROOT/usr/share/man/man1/orbalt.1.gz" >"$WORK/orbalt.1"
commands_of() {
  orbalt "$@" --help | awk '/^[A-Za-z][^ ]*:$/ { sect = $0; next } /^[^ ]/ { sect = "" }
                            sect == "Subcommands:" && /^  [a-z]/ { print $1 }'
}
checked=0
walk() {
  local c
  for c in $(commands_of "$@"); do
    local path="${*:+$* }$c"
    grep -qxF ".B orbalt $path" "$WORK/orbalt.1" || fail "orbalt(1) does not mention 'orbalt $path'"
    checked=$((checked + 1))
    walk "$@" "$c"
  done
}
walk
[ "$checked" -gt 20 ] || fail "only $checked commands found in orbalt --help"
echo "orbalt(1) names all $checked commands"

# Lintian: warnings are listed, errors fail the test.
wait "$LINTIAN_PID" || true
LINTIAN_PID=
grep -v 'running with root privileges' "$WORK/lintian.log" || true
if grep -q '^E:' "$WORK/lintian.log"; then fail "lintian reports errors"; fi
echo "package test passed"
