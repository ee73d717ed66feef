#!/usr/bin/env bash
# End-to-end checks of vorlanthctl mouse against the lab: the request frames
# in the --trace file, the lab's memory across runs and the profile file.
set -u
ctl="$1"
src="$2"
# shellcheck source=tests/cli/checks.sh
. "$(dirname "$0")/checks.sh"

# Request lines only, as "command:length:offset" (offset high byte first).
requests() {
  grep '^> ' "$1" | awk '{ h = $2; printf "%s:%s:%s%s ", substr(h, 7, 2), substr(h, 9, 2), substr(h, 13, 2), substr(h, 11, 2) }'
}

run() {  # trace name, then the arguments
  local trace="$work/$1.txt"
  shift
  rm -f "$trace"
  "$ctl" --trace "$trace" "$@" --data-dir "$work/data" --default-data "$src/DefaultData" >"$work/out.txt" 2>&1
}

# Settings: begin, 87 bytes at profile x 128 in 56 + 31, end.
run ws --simulate=mouse mouse write-settings
check "write-settings exit" "0" "$?"
check "write-settings frames" "01:00:0000 06:38:0000 06:1f:0038 02:00:0000 " "$(requests "$work/ws.txt")"

run ws3 --simulate=mouse mouse write-settings --profile 3
check "write-settings profile 3 frames" "01:00:0000 06:38:0180 06:1f:01b8 02:00:0000 " "$(requests "$work/ws3.txt")"
check "record byte 0 is the profile" "03" "$(grep '^> ' "$work/ws3.txt" | sed -n 2p | cut -c19-20)"

# Through the receiver: 24-byte chunks, each step after a link check.
run wsr --simulate=receiver mouse write-settings
check "receiver write-settings frames" \
  "aa:00:0000 01:00:0000 aa:00:0000 06:18:0000 06:18:0018 06:18:0030 06:0f:0048 aa:00:0000 02:00:0000 " \
  "$(requests "$work/wsr.txt")"

# A sleeping mouse: one link check, nothing else, and a failure.
run asleep --simulate=receiver:asleep mouse write-settings
check "asleep exit" "1" "$?"
check "asleep frames" "aa:00:0000 " "$(requests "$work/asleep.txt")"
check "asleep result" "write-settings failed: result 0" "$(cat "$work/out.txt")"

# Keys: the page's read (begin, block, table, end), then block, begin, table, end.
run wk --simulate=mouse mouse write-keys
check "write-keys exit" "0" "$?"
check "write-keys frames" \
  "01:00:0000 03:22:0000 07:21:0000 02:00:0000 03:22:0000 01:00:0000 09:21:0000 02:00:0000 " \
  "$(requests "$work/wk.txt")"

# No key uses a macro: nothing is downloaded.
run wm --simulate=mouse mouse write-macros
check "write-macros without macros" "wrote 0 macros" "$(cat "$work/out.txt")"
check "write-macros sends no image" "" "$(requests "$work/wm.txt" | tr ' ' '\n' | grep '^15:')"

# Recoil patterns: block, begin, 56-byte frames, end.
run sh --simulate=mouse mouse write-shoot
check "write-shoot exit" "0" "$?"
shoot="$(requests "$work/sh.txt")"
check "write-shoot starts" "03:22:0000 01:00:0000 17" "$(echo "$shoot" | cut -c1-24)"
check "write-shoot ends" "02:00:0000" "$(echo "$shoot" | tr ' ' '\n' | grep -v '^$' | tail -n1)"

# DPI: converted by the lab's 0x3104 sensor, saved in the profile, written,
# and read back from the mouse in a later run.
lab="$work/lab.json"
run dpi --simulate=mouse --lab-state "$lab" mouse dpi 2 3200
check "dpi exit" "0" "$?"
check "dpi conversion" "stage 2: 3200 dpi is index 56 (3200 dpi)" "$(cat "$work/out.txt")"
check "dpi ends with one settings write" "01:00:0000 06:38:0000 06:1f:0038 02:00:0000 " \
  "$(requests "$work/dpi.txt" | tr ' ' '\n' | grep -v '^$' | tail -n4 | tr '\n' ' ')"
profile="$(ls "$work"/data/mouse/*.Json | head -n1)"
check "dpi stored in the profile" "56" \
  "$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["Device"][0]["DPIStages"]["StageDPIs"][2]["StageDPIX"])' "$profile")"
run rd --simulate=mouse --lab-state "$lab" mouse read
# The rest of the stage is the profile's: Y index 31, blue.
check "dpi read back" "stage 2 on x 56 (3200 dpi) y 31 (1850 dpi) colour 0,0,255" \
  "$(grep '^stage 2 ' "$work/out.txt")"

# DPI by sensor: a value the sensor cannot take is refused with its range
# before anything is stored or sent; an accepted one prints the DPI of the
# index the stage stores, and the mouse reads that index back.
while IFS='|' read -r sensor value want line readback; do
  name="dpi $value on $sensor"
  lab="$work/lab-$sensor.json"
  rm -f "$lab"
  before="$(md5sum "$profile")"
  run dpis --simulate=mouse:sensor=$sensor --lab-state "$lab" mouse dpi 0 "$value"
  check "$name: exit" "$want" "$?"
  check "$name: printed" "$line" "$(cat "$work/out.txt")"
  if [ -z "$readback" ]; then
    check "$name: nothing sent" "" "$(requests "$work/dpis.txt" | tr ' ' '\n' | grep '^06:')"
    check "$name: profile unchanged" "$before" "$(md5sum "$profile")"
    continue
  fi
  run rd --simulate=mouse:sensor=$sensor --lab-state "$lab" mouse read
  check "$name: read back" "$readback" "$(grep '^stage 0 ' "$work/out.txt" | cut -d' ' -f4-7)"
done <<EOF
7b36|30000|2|vorlanthctl: refused: sensor 0x7b36 takes 50 to 10000 dpi|
7b36|49|2|vorlanthctl: refused: sensor 0x7b36 takes 50 to 10000 dpi|
7b36|10000|0|stage 0: 10000 dpi is index 149 (10000 dpi)|x 149 (10000 dpi)
7b36|9999|0|stage 0: 9999 dpi is index 148 (9900 dpi)|x 148 (9900 dpi)
3104|8001|2|vorlanthctl: refused: sensor 0x3104 takes 200 to 8000 dpi|
3104|8000|0|stage 0: 8000 dpi is index 104 (8000 dpi)|x 104 (8000 dpi)
3104|2700|0|stage 0: 2700 dpi is index 51 (2850 dpi)|x 51 (2850 dpi)
3325|800|1|vorlanthctl: refused: sensor 0x3325 keeps the stages' resolution; nothing was changed|
EOF

# Key assignment: a macro on the left button goes out with its macro; the lab
# returns its current mapping, so after a restart the left click's factory
# triple is gone from the table, yet the key keeps its place, its macro is
# still downloaded, and it can be set back to its default.
keytable() {  # the bytes of the key table write, in hex
  grep '^> ' "$1" 2>/dev/null | awk '{ if (substr($2, 7, 2) == "09") print substr($2, 17, 66) }'
}
lab="$work/lab-keys.json"
"$ctl" --data-dir "$work/data" --default-data "$src/DefaultData" \
  macro import "$src/tests/data/config/macro_event_file.mac" --kind mouse >/dev/null 2>&1
run as1 --simulate=mouse --lab-state "$lab" mouse assign 0 0x700000
check "assign exit" "0" "$?"
check "assign prints the new function" "key 0 mouse_key_left position 0 function 0x700000 macro_event_file" \
  "$(cat "$work/out.txt")"
check "assign writes the key table" "700000100200100400100800101000130300130100130200147802169001a01b00" \
  "$(keytable "$work/as1.txt")"
check "assign downloads the macro" "15:" "$(requests "$work/as1.txt" | tr ' ' '\n' | grep -o '^15:' | head -n1)"

run ks1 --simulate=mouse --lab-state "$lab" mouse keys
check "keys after a restart" "key 0 mouse_key_left position 0 (remembered) function 0x700000 macro_event_file" \
  "$(grep '^key 0 ' "$work/out.txt")"
check "keys lists every page key" "11" "$(grep -c '^key ' "$work/out.txt")"
run wm1 --simulate=mouse --lab-state "$lab" mouse write-macros
check "the remapped key's macro is still downloaded" "wrote 1 macros" "$(cat "$work/out.txt")"

run as2 --simulate=mouse --lab-state "$lab" mouse assign 0 default
check "assign default exit" "0" "$?"
check "assign default writes left click back" "100100" "$(keytable "$work/as2.txt" | cut -c1-6)"
run ks2 --simulate=mouse --lab-state "$lab" mouse keys
check "default found by its triple again" "key 0 mouse_key_left position 0 function 0x100100 mouse_key_left" \
  "$(grep '^key 0 ' "$work/out.txt")"

# Refused assignments change nothing: no key table goes out, the profile stays.
while IFS='|' read -r words want; do
  before="$(md5sum "$profile")"
  # shellcheck disable=SC2086
  run asr --simulate=mouse --lab-state "$lab" mouse assign $words
  check "assign $words: exit" "$want" "$?"
  check "assign $words: nothing written" "" "$(keytable "$work/asr.txt")"
  check "assign $words: profile unchanged" "$before" "$(md5sum "$profile")"
done <<EOF
11 0x100100|2
0 0x1000000|2
0 left|2
0|2
0 0x700100|1
EOF
check "a macro that does not exist is named" \
  "vorlanthctl: refused: there is no macro 1 (the macro list has 1); nothing was changed" \
  "$(cat "$work/out.txt")"
run bad --simulate=mouse mouse keys 3; check "keys takes no operands" "2" "$?"

# Arguments are checked before anything is opened.
run bad --simulate=mouse mouse dpi 7 800; check "stage range" "2" "$?"
run bad --simulate=mouse mouse dpi 2; check "dpi operands" "2" "$?"
run bad --simulate=mouse mouse write-keys --profile 2; check "profile only for settings" "2" "$?"
run bad --simulate=mouse mouse bogus; check "unknown action" "2" "$?"
run bad --simulate=pad mouse read; check "no mouse" "1" "$?"
run bad --simulate=mouse --device keyboard mouse read; check "not a mouse" "1" "$?"

[ "$failures" -eq 0 ] && echo "all vorlanthctl mouse checks passed"
exit "$failures"
