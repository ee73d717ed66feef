#!/usr/bin/env bash
# vorlanthctl headset audio against the lab chip: settings applied through the
# audio library are kept in the headset profile and read back in the next run;
# what the library refuses or lacks is named and changes nothing; without a
# library the stored settings are shown as they are.
set -u
ctl="$1"
src="$2"
# shellcheck source=tests/cli/checks.sh
. "$(dirname "$0")/checks.sh"

data="$work/data"
dd="$src/DefaultData"
audio() { "$ctl" headset audio "$@" --data-dir "$data" --default-data "$dd" --simulate --lab-state "$work/lab"; }
profile_files() { (cd "$data/HD" && find . -name '*.Json' | sort | xargs md5sum); }

out="$(audio)"; status=$?
check "read: exit" 0 "$status"
contains "read: lab chip" "libvorlanth-labchip.so: playback type 1" "$out"
contains "read: chip's microphone" "mic on 80" "$out"
contains "read: default preset" "eq 5 bands 0,0,0,0,0,0,0,0,0,0" "$out"

out="$(audio --mic 37 --eq 11 --magic 3 --monitor-mute 0)"; status=$?
check "apply: exit" 0 "$status"
contains "apply: microphone" "mic on 37" "$out"
contains "apply: monitor unmuted" "monitor on 50" "$out"
contains "apply: preset 11" "eq 11 bands 18,14,8,2,-3,-6,-1,2,5,6" "$out"
contains "apply: voice changer" "magic on effect 3" "$out"
contains "apply: kept in the profile" '"EqType" : 11' "$(cat "$data"/HD/*.Json)"

out="$(audio)"
contains "next run: the chip kept the level" "mic on 37" "$out"
contains "next run: the profile kept the preset" "eq 11" "$out"

# The chip refuses a write: the profile keeps its value.
before="$(profile_files)"
out="$(VORLANTH_LABCHIP_FAULTS=write:VolumeScalarControl audio --mic 5)"; status=$?
check "refused write: exit" 1 "$status"
contains "refused write: said" "did not take the microphone level" "$out"
check "refused write: profile unchanged" "$before" "$(profile_files)"

# A chip without equaliser or voice changer: refused, nothing changed.
out="$(VORLANTH_LABCHIP_FAULTS=noeq,nomagic audio --eq 3 --magic 1)"; status=$?
check "absent features: exit" 1 "$status"
contains "absent features: equaliser" "has no equaliser" "$out"
contains "absent features: voice changer" "has no voice changer" "$out"
check "absent features: profile unchanged" "$before" "$(profile_files)"

# No library at all: the stored settings, nothing written, nothing said about the library's texts.
out="$(VORLANTH_AUDIO_LIBRARY="$work/none.so" audio)"; status=$?
check "no library: exit" 0 "$status"
contains "no library: said" "not loaded" "$out"
contains "no library: stored preset" "eq 11" "$out"
check "no library: profile unchanged" "$before" "$(profile_files)"

# A failing initialisation is told and the rest goes on.
out="$(VORLANTH_LABCHIP_FAULTS=init audio)"
contains "init failure: told" "audio library: ConfLibInit called failed!" "$out"
contains "init failure: goes on" "features microphone yes" "$out"

# Bad usage changes nothing.
for bad in "--mic 101" "--eq 0" "--magic 5" "--mic-mute 2" "--mic" "--volume 3"; do
  # shellcheck disable=SC2086
  out="$(audio $bad 2>&1)"; status=$?
  check "usage $bad: exit" 2 "$status"
done
check "usage: profile unchanged" "$before" "$(profile_files)"

exit "$failures"
