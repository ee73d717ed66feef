#!/usr/bin/env bash
# End-to-end checks of vorlanthctl mouse light and vorlanthctl sync against
# the lab: the settings frames in the --trace file, the bytes the mouse
# keeps, the profile file, and what sync says of every device kind.
set -u
ctl="$1"
src="$2"
# shellcheck source=tests/cli/checks.sh
. "$(dirname "$0")/checks.sh"

# Request lines only, as "command:length:offset" (offset high byte first).
requests() {
  grep '^> ' "$1" | awk '{ h = $2; printf "%s:%s:%s%s ", substr(h, 7, 2), substr(h, 9, 2), substr(h, 13, 2), substr(h, 11, 2) }'
}
# Bytes 1..8 of the settings record in the first data frame: effect,
# brightness, 4 - speed, direction, colourful, red, green, blue.
light_bytes() {
  grep "^> " "$1" | sed -n 2p | cut -c21-36
}

run() {  # trace name, then the arguments
  local trace="$work/$1.txt"
  shift
  rm -f "$trace"
  "$ctl" --trace "$trace" "$@" --data-dir "$work/data" --default-data "$src/DefaultData" >"$work/out.txt" 2>"$work/err.txt"
}
profile_light() {  # a member of the profile's LightInfo
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["Device"][0]["LightInfo"][sys.argv[2]])' \
    "$(ls "$work"/data/mouse/*.Json | head -n1)" "$1"
}

lab="$work/lab.json"
# Every option at once: one settings write, the profile keeps the values.
run l1 --simulate=mouse --lab-state "$lab" mouse light --effect 1 --brightness 3 --speed 1 --direction 1 --colour 10A0FF
check "light exit" "0" "$?"
check "light frames" "01:00:0000 06:38:0000 06:1f:0038 02:00:0000 " "$(requests "$work/l1.txt")"
# Speed level 1 goes out as 3; a colour ends the colour cycle.
check "light record" "0103030100" "$(light_bytes "$work/l1.txt" | cut -c1-10)"
check "light colour" "10a0ff" "$(light_bytes "$work/l1.txt" | cut -c11-16)"
check "light prints" "light effect 1 brightness 3 speed 1 direction 1 multicolour 0 colour 10A0FF" "$(cat "$work/out.txt")"
check "profile brightness" "3" "$(profile_light Light)"
check "profile red" "16" "$(profile_light Red)"

# Options not given keep the profile's values.
run l2 --simulate=mouse --lab-state "$lab" mouse light --brightness 0
check "partial exit" "0" "$?"
check "partial keeps the rest" "light effect 1 brightness 0 speed 1 direction 1 multicolour 0 colour 10A0FF" "$(cat "$work/out.txt")"
check "partial record" "0100030100 10a0ff" "$(light_bytes "$work/l2.txt" | cut -c1-10) $(light_bytes "$work/l2.txt" | cut -c11-16)"

# Without options: the settings in force, nothing sent.
run l3 --simulate=mouse mouse light
check "show exit" "0" "$?"
check "show sends nothing" "" "$(requests "$work/l3.txt")"
check "show prints" "light effect 1 brightness 0 speed 1 direction 1 multicolour 0 colour 10A0FF" "$(cat "$work/out.txt")"

# Through the receiver: 24-byte chunks after link checks.
run lr --simulate=receiver mouse light --effect 3
check "receiver exit" "0" "$?"
check "receiver frames" \
  "aa:00:0000 01:00:0000 aa:00:0000 06:18:0000 06:18:0018 06:18:0030 06:0f:0048 aa:00:0000 02:00:0000 " \
  "$(requests "$work/lr.txt")"

# Bad values are refused before anything is opened.
for bad in "--brightness 5" "--speed x" "--direction 2" "--effect 12" "--colour 12345" "--colour GG0000" "--colour" "--fast 1"; do
  # shellcheck disable=SC2086
  run bad --simulate=mouse mouse light $bad
  check "refused: $bad" "2" "$?"
  check "nothing sent: $bad" "" "$(requests "$work/bad.txt" 2>/dev/null)"
done

# Sync from the mouse: every connected kind is named; the mouse and the
# keyboard each take their own number of the common effect.
run s1 --simulate=mouse --lab-state "$lab" mouse light --effect 6 --brightness 2 --speed 4 --multicolour 1
run s2 --simulate=mouse,keyboard --lab-state "$lab" sync --from mouse
check "sync with a keyboard" "0" "$?"
check "sync report" "common effect 2 (blinking) brightness 2 speed 4 direction 1 multicolour 1 colour 10A0FF
keyboard: effect 23 brightness 2 speed 4 direction 1 multicolour 1 colour 10A0FF
mouse: effect 6 brightness 2 speed 4 direction 1 multicolour 1 colour 10A0FF
pad: not connected
headset: not connected" "$(cat "$work/out.txt")"
check "keyboard record written once" "1" "$(requests "$work/s2.txt" | tr ' ' '\n' | grep -c '^06:2d:0000')"
keyboard_light() {  # a member of the keyboard profile's LightInfo
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["Device"][0]["LightInfo"][sys.argv[2]])' \
    "$(ls "$work"/data/keyboard/*.Json | head -n1)" "$1"
}
check "keyboard profile keeps the effect" "23" "$(keyboard_light SelectItem)"

run s3 --simulate=receiver sync --from mouse
check "sync through the receiver" "0" "$?"
contains "sync names the mouse" "mouse: effect 6 " "$(cat "$work/out.txt")"
check "sync writes the record once" "1" "$(requests "$work/s3.txt" | tr ' ' '\n' | grep -c '^06:18:0000')"

# A source effect without a common one stops the flow: nothing is written.
run s4 --simulate=mouse mouse light --effect 7
run s5 --simulate=mouse sync --from mouse
check "no common effect exit" "1" "$?"
contains "no common effect said" "has no common effect" "$(cat "$work/err.txt")"
check "no common effect sends nothing" "" "$(requests "$work/s5.txt")"

# From the keyboard: its breathing (5) is the mouse's 1, with the keyboard's values.
run k1 --simulate=keyboard --lab-state "$lab" keyboard light --effect 5 --brightness 3 --speed 1 --colour 00FF40 --multicolour 0
check "keyboard light exit" "0" "$?"
run s6 --simulate=mouse,keyboard --lab-state "$lab" sync --from keyboard
check "keyboard source exit" "0" "$?"
contains "keyboard source common effect" "common effect 0 (breathing) brightness 3 speed 1" "$(cat "$work/out.txt")"
contains "mouse follows the keyboard" "mouse: effect 1 brightness 3 speed 1 direction 1 multicolour 0 colour 00FF40" "$(cat "$work/out.txt")"
contains "keyboard keeps its effect" "keyboard: effect 5 brightness 3 speed 1" "$(cat "$work/out.txt")"

# Mouse, pad and headset together: each takes the common effect in its own
# kind's number (blinking: mouse 6, pad and headset 4), stores it in its
# selected profile and its settings record; a sync from the pad or the headset
# drives the others the same way.
kind_effect() {  # data folder of the kind
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["Device"][0]["LightInfo"]["SelectItem"])' \
    "$(ls "$work"/data/"$1"/*.Json | grep -v -i index | head -n1)"
}
run m1 --simulate=mouse --lab-state "$lab" mouse light --effect 6 --brightness 2 --speed 4 --multicolour 1
run m2 --simulate=mouse,pad,headset --lab-state "$lab" sync --from mouse
check "sync mouse+pad+headset exit" "0" "$?"
contains "pad takes blinking" "pad: effect 4 brightness 2 speed 4" "$(cat "$work/out.txt")"
contains "headset takes blinking" "headset: effect 4 brightness 2 speed 4" "$(cat "$work/out.txt")"
check "pad profile keeps blinking" "4" "$(kind_effect MousePad)"
check "headset profile keeps blinking" "4" "$(kind_effect HD)"
run m3 --simulate=pad,headset --lab-state "$lab" pad read
contains "pad record keeps blinking" "light effect 4 " "$(cat "$work/out.txt")"
# Common effect table, from the pad's and the headset's side: pad effect
# n -> mouse effect.
for row in "2 1 breathing" "3 0 steady" "1 3 colour cycle" "8 10 off"; do
  set -- $row
  run "p$1" --simulate=mouse,pad,headset --lab-state "$lab" pad light --effect "$1"
  run "q$1" --simulate=mouse,pad,headset --lab-state "$lab" sync --from pad
  check "sync from pad effect $1 exit" "0" "$?"
  contains "pad effect $1 gives mouse effect $2" "mouse: effect $2 " "$(cat "$work/out.txt")"
  contains "pad effect $1 reaches the headset" "headset: effect $1 " "$(cat "$work/out.txt")"
done
run h1 --simulate=mouse,headset --lab-state "$lab" headset light --effect 3
run h2 --simulate=mouse,headset --lab-state "$lab" sync --from headset
check "sync from headset exit" "0" "$?"
contains "headset steady gives mouse steady" "mouse: effect 0 " "$(cat "$work/out.txt")"
# A pad effect without a common one (5) stops the flow.
run p5 --simulate=mouse,pad --lab-state "$lab" pad light --effect 5
run q5 --simulate=mouse,pad --lab-state "$lab" sync --from pad
check "pad without common effect exit" "1" "$?"
check "pad without common effect sends no record" "0" "$(requests "$work/q5.txt" | tr ' ' '\n' | grep -c '^06:')"

# A source that is not there is refused clearly.
run s7 --simulate=mouse sync --from pad
check "absent source exit" "1" "$?"
contains "absent source said" "the pad is not connected" "$(cat "$work/err.txt")"
run s8 --simulate=mouse sync --from lamp
check "unknown source" "2" "$?"

exit "$failures"
