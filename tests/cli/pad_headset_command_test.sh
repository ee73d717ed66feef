#!/usr/bin/env bash
# End-to-end checks of vorlanthctl pad and headset against the lab: the
# request frames and light reports in the --trace file, the lab's memory
# across runs and the profile file.
set -u
ctl="$1"
src="$2"
# shellcheck source=tests/cli/checks.sh
. "$(dirname "$0")/checks.sh"

# Command frames as "command:length:offset" (offset high byte first).
requests() {
  grep '^> 04' "$1" | awk '{ h = $2; printf "%s:%s:%s%s ", substr(h, 7, 2), substr(h, 9, 2), substr(h, 13, 2), substr(h, 11, 2) }'
}
# The headset's light reports, whole.
light_reports() {
  grep '^> ff' "$1" | awk '{ printf "%s ", $2 }'
}

lab="$work/lab.json"
run() {  # trace name, then the arguments
  local trace="$work/$1.txt"
  shift
  rm -f "$trace"
  "$ctl" --trace "$trace" --lab-state "$lab" "$@" --data-dir "$work/data" --default-data "$src/DefaultData" \
    >"$work/out.txt" 2>&1
}

# ---- pad read: block in a configuration session, then the current profile's record.
run pr --simulate=pad pad read
check "pad read exit" "0" "$?"
check "pad read frames" "01:00:0000 03:22:0000 02:00:0000 05:01:0000 05:15:0000 " "$(requests "$work/pr.txt")"
contains "pad read light" "light effect 0 (light_effect_wave) brightness 4 speed 2" "$(cat "$work/out.txt")"

# ---- pad light: stored in the profile, saved, written into the current profile's record.
run pl --simulate=pad pad light --effect 3 --colour 00FF80 --brightness 2 --speed 4 --direction 1
check "pad light exit" "0" "$?"
check "pad light frames" "05:01:0000 05:15:0000 01:00:0000 06:15:0000 02:00:0000 " "$(requests "$work/pl.txt")"
# Byte 3 goes as 4 minus the speed level.
check "pad light record sent" "0003020001" "$(grep '^> 04' "$work/pl.txt" | sed -n 4p | cut -c19-28)"
profile_file="$(ls "$work/data/MousePad/"*.Json | head -1)"
contains "pad light saved" '"SelectItem" : 3' "$(cat "$profile_file")"
contains "pad light saved colour" '"Green" : 255' "$(cat "$profile_file")"
run pr2 --simulate=pad pad read
contains "pad keeps the light" "light effect 3 (light_effect_steady) brightness 2 speed 4 direction 1 multicolour 1 colour 00ff80" \
  "$(cat "$work/out.txt")"

# ---- pad write-settings: into the named profile's record at profile x 64.
run pw --simulate=pad pad write-settings --profile 3
check "pad write-settings exit" "0" "$?"
check "pad write-settings frames" "01:00:0000 06:15:00c0 02:00:0000 " "$(requests "$work/pw.txt")"
check "record byte 0 is the profile" "03" "$(grep '^> 04' "$work/pw.txt" | sed -n 2p | cut -c19-20)"
# Without --profile: into the profile the pad is on.
run pwc --simulate=pad pad write-settings
check "pad write-settings current frames" "05:01:0000 05:15:0000 01:00:0000 06:15:0000 02:00:0000 " \
  "$(requests "$work/pwc.txt")"

# ---- refusals: nothing opened.
run bad --simulate=pad pad light --brightness 5
check "bad brightness exit" "2" "$?"
contains "bad brightness says why" "--brightness takes 0..4" "$(cat "$work/out.txt")"
run bad2 --simulate=pad pad light --colour 12345
check "bad colour exit" "2" "$?"
run bad3 --simulate=pad pad read --profile 2
check "--profile only for write-settings" "2" "$?"
run bad4 --simulate=pad pad write-settings --profile 5
check "profile beyond the pad's" "2" "$?"
check "refusals send nothing" "" "$(cat "$work/bad.txt" "$work/bad2.txt" "$work/bad3.txt" "$work/bad4.txt" 2>/dev/null)"
# A refused write: the pad is told the session ended, and the command fails.
run refused "--simulate=pad:fail=06" pad write-settings --profile 1
check "refused write exit" "1" "$?"
check "refused write still ends" "01:00:0000 06:15:0040 02:00:0000 " "$(requests "$work/refused.txt")"
run nopad --simulate=mouse pad read
check "no pad exit" "1" "$?"

# ---- headset read: the record and the profile's light and audio settings.
run hr --simulate=headset headset read
check "headset read exit" "0" "$?"
check "headset read frames" "05:01:0000 05:15:0000 " "$(requests "$work/hr.txt")"
contains "headset audio" "audio mic 80 mic-mute 0 monitor 50 monitor-mute 1 eq 5" "$(cat "$work/out.txt")"

# ---- headset light: record written, then the first frame as twelve light reports.
run hl --simulate=headset headset light --effect 3 --colour FF8000 --brightness 4
check "headset light exit" "0" "$?"
check "headset light frames" "05:01:0000 05:15:0000 01:00:0000 06:15:0000 02:00:0000 " "$(requests "$work/hl.txt")"
r7='f7f7f7f7f7f7f7000000000000'
g7='7f7f7f7f7f7f7f000000000000'
b7='00000000000000000000000000'
check "headset light reports" \
  "ff22aa00$r7 ff22ad00$r7 ff44aa00$r7 ff44ad00$r7 ff22ab00$g7 ff22ae00$g7 ff44ab00$g7 ff44ae00$g7 ff22ac00$b7 ff22af00$b7 ff44ac00$b7 ff44af00$b7 " \
  "$(light_reports "$work/hl.txt")"
contains "headset light says so" "sent 12 of 12 light reports" "$(cat "$work/out.txt")"
run hp --simulate=headset headset light --profile 1
check "headset has no --profile" "2" "$?"
run hu --simulate=headset headset frobnicate
check "unknown headset action" "2" "$?"

exit "$failures"
