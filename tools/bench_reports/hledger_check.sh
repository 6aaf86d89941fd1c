#!/usr/bin/env bash
# Cross-check of the trial balance against hledger (plain-text accounting) on the same journal
# lines: every account's movement over the whole year, Masters rolled up, must be equal.
#
#   ORBALT_PASSWORD=... tools/bench_reports/hledger_check.sh ORBALT_BINARY DATA_ROOT COMPANY YEAR
#
# The journal is exported with `orbalt report ledger --format csv`; each line becomes a posting
# to the account's path through its Masters (a Master's number begins every number below it),
# so that hledger's tree totals are the Masters' roll-ups.
set -euo pipefail
orbalt=$1 root=$2 company=$3 year=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v hledger >/dev/null || { echo "hledger is not installed (apt-get install hledger)"; exit 2; }

common=(--data-root "$root" report)
"$orbalt" "${common[@]}" trial-balance --company "$company" --year "$year" --from-acc 0 --to-acc zzzzzzzzzz \
    --format csv --out "$work/tb.csv"
"$orbalt" "${common[@]}" ledger --company "$company" --year "$year" --from-acc 0 --to-acc zzzzzzzzzz \
    --format csv --out "$work/ledger.csv"

# Quoted fields (names and remarks holding commas) are blanked first: the fields used here are
# plain numbers, dates and account numbers.
sed -E -i 's/"([^"]|"")*"/-/g' "$work/tb.csv" "$work/ledger.csv"

# Masters of the chart, then one virtual posting per journal line (debit positive).
awk -F, 'NR == FNR { if (FNR > 1 && $3 == "Master") masters[$1] = 1; next }
         FNR == 1 { next }
         {
             path = ""
             for (n = 1; n < length($1); n++) if (substr($1, 1, n) in masters) path = path "a" substr($1, 1, n) ":"
             printf "%s line\n    (%sa%s)  %.3f\n\n", $4, path, $1, $5 - $6
         }' "$work/tb.csv" "$work/ledger.csv" > "$work/journal"

hledger -f "$work/journal" bal --tree --no-elide -N -O csv \
    | awk -F'"' 'NR > 1 { n = split($2, parts, ":"); acc = substr(parts[n], 2); print acc "," $4 }' | sort > "$work/hledger.txt"
awk -F, 'NR > 1 && $1 != "TOTAL" { m = $6 - $7; if (m != 0) printf "%s,%.3f\n", $1, m }' "$work/tb.csv" | sort > "$work/orbalt.txt"
# hledger prints amounts as written; bring both to three decimals.
awk -F, '{ printf "%s,%.3f\n", $1, $2 }' "$work/hledger.txt" | awk -F, '$2 != "0.000"' | sort > "$work/hledger3.txt"

if diff "$work/orbalt.txt" "$work/hledger3.txt" > "$work/diff"; then
    echo "hledger agrees: $(wc -l < "$work/orbalt.txt") accounts with movement, $(($(wc -l < "$work/ledger.csv") - 1)) journal lines"
else
    echo "hledger disagrees (orbalt < >, hledger):"
    head -20 "$work/diff"
    exit 1
fi
