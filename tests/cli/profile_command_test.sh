#!/usr/bin/env bash
# End-to-end checks of "vorlanthctl profile": the files it leaves in a fresh
# data folder, byte for byte, and its refusals.
set -u
ctl="$1"
src="$2"
# shellcheck source=tests/cli/checks.sh
. "$(dirname "$0")/checks.sh"

profile() { "$ctl" profile "$@" --kind mouse --data-dir "$work/data" --default-data "$src/DefaultData"; }
uuid() { sed -n "s/.*\"profileUUID\" : \"\\(.*\\)\",/\\1/p" "$work/data/mouse/ProfileList.ini" | sed -n "$1p"; }

out="$(profile add)"; status=$?
check "add exit" "0" "$status"
check "add lines" "2" "$(printf '%s\n' "$out" | wc -l)"
u0="$(uuid 1)"
u1="$(uuid 2)"
# The index in the styled writer's form, UUIDs aside (the longer one first:
# one made in the same millisecond extends the other).
check "index file" "$(cat "$src/tests/data/config/ProfileList_two.ini")" \
  "$(sed -e "s/$u1/UUID1/" -e "s/$u0/UUID0/" "$work/data/mouse/ProfileList.ini")"
check "index ends in two line ends" "7d0a0a" "$(tail -c 3 "$work/data/mouse/ProfileList.ini" | od -An -tx1 | tr -d ' \n')"

# A profile file is the default file with the two names added at the root.
expected() {  # uuid, name
  head -n -3 "$src/DefaultData/mouse.Json"
  printf '   ],\n   "profileUUID" : "%s",\n   "profilename" : "%s"\n}\n\n' "$1" "$2"
}
check "Profile1 file" "$(expected "$u0" Profile1 | od -An -tx1)" "$(od -An -tx1 < "$work/data/mouse/$u0.Json")"
check "profile2 file" "$(expected "$u1" profile2 | od -An -tx1)" "$(od -An -tx1 < "$work/data/mouse/$u1.Json")"

profile rename 'a b' >/dev/null 2>&1; check "forbidden name refused" "1" "$?"
profile rename abcdefghijklmnopq >/dev/null 2>&1; check "long name refused" "1" "$?"
profile select 5 >/dev/null 2>&1; check "missing profile refused" "1" "$?"
profile frobnicate >/dev/null 2>&1; check "unknown action refused" "1" "$?"
check "refusals changed nothing" "2" "$(profile list | wc -l)"

profile select 1 >/dev/null
profile delete >/dev/null
profile delete >/dev/null 2>&1; check "last profile kept" "1" "$?"
check "after delete" "*  0  Profile1" "$(profile list | cut -c1-14)"

[ "$failures" -eq 0 ] && echo "all profile command checks passed"
exit "$failures"
