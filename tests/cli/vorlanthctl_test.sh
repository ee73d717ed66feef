#!/usr/bin/env bash
# End-to-end checks of vorlanthctl against the lab: what a user or a script
# sees (lines, exit status, the trace file).
set -u
ctl="$1"
# shellcheck source=tests/cli/checks.sh
. "$(dirname "$0")/checks.sh"

rows() { "$ctl" "$@" list | awk '{print $1}' | tr '\n' ' '; }

check "default lab rows" "0 1 4 5 8 9 10 " "$(rows --simulate)"
check "cable and receiver rows" "4 5 6 7 " "$(rows --simulate=mouse,receiver)"
check "receiver alone" "6 7 " "$(rows --simulate=receiver)"

# A sleeping wireless mouse: the receiver answers the first command itself.
out="$("$ctl" --simulate=receiver:asleep --trace "$work/t.txt" info)"; status=$?
check "asleep result" "result -101" "$out"
check "asleep exit" "1" "$status"
check "asleep trace lines" "2" "$(wc -l < "$work/t.txt")"
check "asleep trace request" "> 0401000100" "$(head -n1 "$work/t.txt" | cut -c1-12)"
check "asleep trace reply is a report" "130" "$(tail -n1 "$work/t.txt" | tr -d '\n' | wc -c)"

# Information block: 68 hex digits on the first line, the same over both links.
cable="$("$ctl" --simulate=mouse,receiver --device mouse info | head -n1)"
wireless="$("$ctl" --simulate=mouse,receiver --device receiver info | head -n1)"
check "info length" "68" "${#cable}"
check "info over both links" "$cable" "$wireless"

# Settings memory survives between runs through the lab state file.
"$ctl" --simulate=mouse --lab-state "$work/lab.json" write-memory 0x80 0a0b0c >/dev/null
check "write then read across runs" "0a0b0c" \
  "$("$ctl" --simulate=mouse --lab-state "$work/lab.json" read-memory 0x80 3)"

# A malformed state file is refused, not replaced by factory memory.
echo '{"Devices": [' > "$work/bad.json"
"$ctl" --simulate=mouse --lab-state "$work/bad.json" info >/dev/null 2>&1; status=$?
check "malformed lab state refused" "1" "$status"
check "malformed lab state kept" '{"Devices": [' "$(cat "$work/bad.json")"

# Argument errors are caught before anything is sent.
"$ctl" --simulate read-memory 0x10000 1 >/dev/null 2>&1; check "offset range" "2" "$?"
"$ctl" --simulate write-memory 0 0g >/dev/null 2>&1; check "bad hex" "2" "$?"
"$ctl" --simulate=pad --device mouse info >/dev/null 2>&1; check "absent device" "1" "$?"
"$ctl" --simulate=bogus list >/dev/null 2>&1; check "unknown lab device" "1" "$?"

check "link online" "online" "$("$ctl" --simulate=receiver link)"
"$ctl" --simulate=receiver:asleep link >/dev/null; check "link asleep exit" "1" "$?"

[ "$failures" -eq 0 ] && echo "all vorlanthctl checks passed"
exit "$failures"
