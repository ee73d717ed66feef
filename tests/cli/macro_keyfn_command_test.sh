#!/usr/bin/env bash
# End-to-end checks of "vorlanthctl macro" and "vorlanthctl keyfn": the files
# left in a fresh data folder, the profiles a deletion rewrites, what is
# printed, and the refusals.
set -u
ctl="$1"
src="$2"
# shellcheck source=tests/cli/checks.sh
. "$(dirname "$0")/checks.sh"

macro() { "$ctl" macro "$@" --kind mouse --data-dir "$work/data" --default-data "$src/DefaultData"; }
profile() { "$ctl" profile "$@" --kind mouse --data-dir "$work/data" --default-data "$src/DefaultData"; }
list="$work/data/mouse/macro.config"
guid() { sed -n 's/.*"Guid" : "\(.*\)",/\1/p' "$list" | sed -n "$1p"; }

macro create >/dev/null; check "create exit" "0" "$?"
check "list file" "$(cat "$src/tests/data/config/macro_list_one.config")" "$(sed "s/$(guid 1)/GUID0/" "$list")"
check "list file ends in two line ends" "7d0a0a" "$(tail -c 3 "$list" | od -An -tx1 | tr -d ' \n')"

printf '{\n"Events": []\n}\n' > "$work/Fire.mac"
macro import "$work/Fire.mac" >/dev/null; check "import exit" "0" "$?"
macro import "$work/Fire.mac" >/dev/null
check "imported names" "macro_1 Fire Fire(2)" "$(macro list | awk '{print $2}' | tr '\n' ' ' | sed 's/ $//')"
check "imported file has CR LF line ends" "$(printf '{\r\n"Events": []\r\n}\r\n' | od -An -tx1)" \
  "$(od -An -tx1 < "$work/data/mouse/$(guid 2).mac")"
macro import "$work/missing.mac" >/dev/null 2>&1; check "missing import refused" "1" "$?"

macro rename FIRE --index 0 >/dev/null 2>&1; check "duplicate name refused" "1" "$?"
macro rename '   ' --index 0 >/dev/null 2>&1; check "blank name refused" "1" "$?"
macro rename Grenade --index 7 >/dev/null 2>&1; check "missing macro refused" "1" "$?"
macro rename Grenade --index 0 >/dev/null; check "rename exit" "0" "$?"
"$ctl" macro list --kind HD --data-dir "$work/data" >/dev/null 2>&1; check "headset has no macros" "1" "$?"
check "refusals changed nothing" "Grenade Fire Fire(2)" "$(macro list | awk '{print $2}' | tr '\n' ' ' | sed 's/ $//')"

macro export "$work/out.mac" --index 1 >/dev/null; check "export exit" "0" "$?"
check "exported copy" "$(od -An -tx1 < "$work/data/mouse/$(guid 2).mac")" "$(od -An -tx1 < "$work/out.mac")"

# Key 0 of the selected profile plays macro 2 (0x700200), key 1 macro 1 (0x700100).
profile add >/dev/null
selected="$work/data/mouse/$(sed -n 's/.*"profileUUID" : "\(.*\)",/\1/p' "$work/data/mouse/ProfileList.ini" | sed -n 2p).Json"
sed -i -e '0,/"Assignment" : 1048832/s//"Assignment" : 7340544/' \
       -e '0,/"Assignment" : 1049088/s//"Assignment" : 7340288/' "$selected"
macro delete --index 2 >/dev/null 2>&1; check "deleting a used macro asks first" "1" "$?"
check "declined delete kept the macro" "3" "$(macro list | wc -l)"
macro delete --index 0 >/dev/null; check "delete exit" "0" "$?"
check "later macros moved down in the profile" "7340288 7340032" \
  "$(grep -o '"Assignment" : [0-9]*' "$selected" | head -2 | awk '{print $3}' | tr '\n' ' ' | sed 's/ $//')"
macro delete --index 1 --yes >/dev/null; check "confirmed delete exit" "0" "$?"
check "the key got its default back" "1048832 7340032" \
  "$(grep -o '"Assignment" : [0-9]*' "$selected" | head -2 | awk '{print $3}' | tr '\n' ' ' | sed 's/ $//')"
check "one macro left" "Fire" "$(macro list | awk '{print $2}')"

keyfn() { "$ctl" keyfn "$@"; }
check "describe chord" "keyboard_key_LCtrl+keyboard_key_A" "$(keyfn describe 0x200104)"
check "describe combination on keyboard" "custem_open" "$(keyfn describe 0x201012 --kind keyboard)"
check "describe wheel down" "mouse_key_down_Swing" "$(keyfn describe 0x1211FD)"
check "describe unknown type" "关闭" "$(keyfn describe 0x990000)"
check "describe macro by name" "Fire" "$(keyfn describe 0x700000 --kind mouse --data-dir "$work/data")"
keyfn describe 0xB00000 >/dev/null 2>&1; check "no text refused" "1" "$?"
keyfn describe 0x1000000 >/dev/null 2>&1; check "too large refused" "1" "$?"
check "scan right ctrl" "4 keyboard_key_RCtrl 0x201000 vk 0xA3" "$(keyfn scan 0x1D --extended)"
check "scan pause" "75 keyboard_key_Pause 0x200048 vk 0x13" "$(keyfn scan 0x45)"
keyfn scan 0x99 >/dev/null 2>&1; check "unknown scan refused" "1" "$?"
keyfn scan 0x100 >/dev/null 2>&1; check "scan beyond a byte refused" "1" "$?"

[ "$failures" -eq 0 ] && echo "all macro and keyfn command checks passed"
exit "$failures"
