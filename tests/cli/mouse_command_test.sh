#!/usr/bin/env bash
# End-to-end checks of vorlanthctl mouse against the lab: the request frames
# in the --trace file, the lab's memory across runs and the profile file.
set -u
ctl="$1"
src="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

check() {  # name, expected, actual
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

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

# Arguments are checked before anything is opened.
run bad --simulate=mouse mouse dpi 7 800; check "stage range" "2" "$?"
run bad --simulate=mouse mouse dpi 2; check "dpi operands" "2" "$?"
run bad --simulate=mouse mouse write-keys --profile 2; check "profile only for settings" "2" "$?"
run bad --simulate=mouse mouse bogus; check "unknown action" "2" "$?"
run bad --simulate=pad mouse read; check "no mouse" "1" "$?"
run bad --simulate=mouse --device keyboard mouse read; check "not a mouse" "1" "$?"

[ "$failures" -eq 0 ] && echo "all vorlanthctl mouse checks passed"
exit "$failures"
