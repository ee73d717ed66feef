#!/usr/bin/env bash
# End-to-end checks of vorlanthctl keyboard against the lab keyboard: the
# request frames in the --trace file, the lab's memory across runs and the
# profile file.
set -u
ctl="$1"
src="$2"
# shellcheck source=tests/cli/checks.sh
. "$(dirname "$0")/checks.sh"

# Request lines only, as "command:length:offset" (offset high byte first).
requests() {
  grep '^> ' "$1" | awk '{ h = $2; printf "%s:%s:%s%s ", substr(h, 7, 2), substr(h, 9, 2), substr(h, 13, 2), substr(h, 11, 2) }'
}
# Data byte N of the request on line L of a trace.
request_byte() {  # trace, line, byte
  grep '^> ' "$1" | sed -n "$2p" | cut -c$((19 + 2 * $3))-$((20 + 2 * $3))
}

lab="$work/lab.json"
run() {  # trace name, then the arguments
  local trace="$work/$1.txt"
  shift
  rm -f "$trace"
  "$ctl" --trace "$trace" --simulate=keyboard --lab-state "$lab" "$@" --data-dir "$work/data" \
    --default-data "$src/DefaultData" >"$work/out.txt" 2>&1
}

# Settings: begin, 45 bytes at profile x 25, end.
run ws keyboard write-settings
check "write-settings exit" "0" "$?"
check "write-settings frames" "01:00:0000 06:2d:0000 02:00:0000 " "$(requests "$work/ws.txt")"
run ws2 keyboard write-settings --profile 2
check "profile 2 at offset 50" "01:00:0000 06:2d:0032 02:00:0000 " "$(requests "$work/ws2.txt")"
check "record byte 0 is the profile" "02" "$(request_byte "$work/ws2.txt" 2 0)"

# The streamed effect goes as 0xFE; read back, the profile's effect stays.
run li keyboard light --effect 30 --brightness 2 --colour 10A0FF
check "light exit" "0" "$?"
check "light frames" "01:00:0000 06:2d:0000 02:00:0000 " "$(requests "$work/li.txt")"
check "effect 30 goes as fe" "fe" "$(request_byte "$work/li.txt" 2 1)"
check "colour sent" "10a0ff" "$(request_byte "$work/li.txt" 2 6)$(request_byte "$work/li.txt" 2 7)$(request_byte "$work/li.txt" 2 8)"
run lm keyboard light --multicolour 1
check "multicolour exit" "0" "$?"
check "multicolour sent" "01" "$(request_byte "$work/lm.txt" 2 5)"
run lc keyboard light --colourful 1
check "the old option name is refused" "2" "$?"
run li keyboard light --effect 30 --brightness 2 --colour 10A0FF --multicolour 0
run rd keyboard read
check "read exit" "0" "$?"
contains "kept effect read back" "light effect 30 brightness 2" "$(cat "$work/out.txt")"

# Per-key colours of profile 3: the five blocks read, then profile 3's block
# written at 3 x 512 in 56-byte pieces.
printf '[[8, "FF0000"], [55, "00ff80"]]\n' >"$work/colours.json"
run kc keyboard key-colours --profile 3 "$work/colours.json"
check "key-colours exit" "0" "$?"
check "key-colours said" "wrote 2 key colours into profile 3" "$(cat "$work/out.txt")"
check "first write at 0x600" "0b:38:0600" "$(requests "$work/kc.txt" | tr ' ' '\n' | grep '^0b:' | head -n1)"
check "blocks read first" "50" "$(requests "$work/kc.txt" | tr ' ' '\n' | grep -c '^0a:')"
run rd2 keyboard read
contains "profile 3 lit" "per-key profile 3 lit 2" "$(cat "$work/out.txt")"
contains "profile 2 dark" "per-key profile 2 lit 0" "$(cat "$work/out.txt")"

# A file that is not the list: refused before anything is sent.
printf '[[8, "red"]]\n' >"$work/bad.json"
run kb keyboard key-colours --profile 3 "$work/bad.json"
check "bad file exit" "1" "$?"
check "bad file sends nothing" "" "$(requests "$work/kb.txt")"
printf 'not json' >"$work/bad2.json"
run kb2 keyboard key-colours --profile 1 "$work/bad2.json"
check "unparsable file exit" "1" "$?"

# A key to a media function: key A sits at position 8 of the lab's table.
run as keyboard assign 8 0x30E900
check "assign exit" "0" "$?"
check "assign said" "key 8 position 8 function 0x30E900 media_vol_add" "$(cat "$work/out.txt")"
contains "key table written" "09:38:0000" "$(requests "$work/as.txt")"
contains "profile keeps it" '"Assignment" : 3205376' "$(cat "$work/data/keyboard/"*.Json)"

# Usage.
run u1 keyboard write-settings --profile 5; check "profile 5" "2" "$?"
run u2 keyboard key-colours "$work/colours.json"; check "key-colours needs --profile" "2" "$?"
run u3 keyboard read --effect 3; check "light option elsewhere" "2" "$?"
run u4 keyboard assign 170 default; check "no key 170" "2" "$?"
run u5 keyboard light --colour red; check "bad colour" "2" "$?"

[ "$failures" -eq 0 ] && echo "all vorlanthctl keyboard checks passed"
exit "$failures"
