#!/usr/bin/env bash
# Installs the build into a scratch prefix and runs the installed programs there:
# they must find every data file under P/share/vorlanth, with nothing of the build
# or source tree in reach.
set -u
cmake="$1"
build="$2"
shift 2
programs=(vorlanth vorlanthctl)
for p in "$@"; do [ -n "$p" ] && programs+=("$p"); done  # companions, when built
# shellcheck source=tests/cli/checks.sh
. "$(dirname "$0")/../cli/checks.sh"

P="$work/P"
"$cmake" --install "$build" --prefix "$P" >/dev/null
check "install exit" "0" "$?"
data="$P/share/vorlanth"

for f in "${programs[@]/#/bin/}" \
         share/vorlanth/skin/main.xml share/vorlanth/skin/res.xml share/vorlanth/DefaultData/mouse.Json \
         share/vorlanth/DefaultData/Language.config share/vorlanth/XML/CustomControlXML/DeviceOption.xml \
         share/applications/vorlanth.desktop share/icons/hicolor/scalable/apps/vorlanth.svg \
         lib/udev/rules.d/70-vorlanth.rules; do
  [ -f "$P/$f" ] || check "installed $f" "present" "missing"
done
for f in SDK/libvorlanth-labchip.so SDK/libvorlanth-alsaconf.so; do
  [ -f "$data/$f" ] || check "installed $f" "present" "missing"
done
for d in Font SDK Update; do
  [ -d "$data/$d" ] || check "folder $d" "present" "missing"
done
# Copies, not the build tree's links back into the source tree.
check "links in the data" "" "$(find "$P" -type l)"

# Private home and XDG folders: nothing of the user's is read or changed.
home="$work/home"
mkdir -p "$home/config" "$home/data" "$home/run"
chmod 700 "$home/run"
run() {
  env -u VORLANTH_DEFAULT_DATA HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
      XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=offscreen "$@" 2>>"$work/stderr.txt"
}
missing() { grep -E '^cannot (load|read)' "$1"; }

VORLANTH_DEBUG="$work/diag.txt" run "$P/bin/vorlanth" --simulate --screenshot "$work/out.png"
check "screenshot exit" "0" "$?"
check "screenshot is a PNG" "89504e47" "$(head -c 4 "$work/out.png" | od -An -tx1 | tr -d ' \n')"
check "data folder" "data folder $data/" "$(grep '^data folder ' "$work/diag.txt")"
check "missing files" "" "$(missing "$work/diag.txt")"

# The same check catches a file that is not where the layouts expect it.
mv "$data/skin/common/logo.svg" "$work/logo.svg"
VORLANTH_DEBUG="$work/diag2.txt" run "$P/bin/vorlanth" --simulate --screenshot "$work/out2.png"
contains "a missing picture is reported" "cannot load image $data/skin/common/logo.svg" "$(missing "$work/diag2.txt")"
mv "$work/logo.svg" "$data/skin/common/logo.svg"

out="$(run "$P/bin/vorlanthctl" --simulate=mouse list)"
check "vorlanthctl list exit" "0" "$?"
contains "vorlanthctl list" "Mouse command lab:mouse-cable" "$out"
out="$(run "$P/bin/vorlanthctl" --simulate=mouse info)"
check "vorlanthctl info exit" "0" "$?"
contains "vorlanthctl info" "signature 0x55aa" "$out"
# The audio chip library comes from the installed SDK folder.
out="$(run "$P/bin/vorlanthctl" --simulate=headset headset audio)"
check "vorlanthctl headset audio exit" "0" "$?"
contains "audio library from SDK/" "audio library $data/SDK/libvorlanth-labchip.so" "$out"
# A new profile is the installed default file with its names added.
run "$P/bin/vorlanthctl" profile add --kind mouse --data-dir "$work/profiles" >/dev/null
check "profile add exit" "0" "$?"
first="$(ls "$work/profiles/mouse/"*.Json | head -n 1)"
check "profile from the installed defaults" "$(head -n -3 "$data/DefaultData/mouse.Json")" \
  "$(head -n "$(($(wc -l < "$data/DefaultData/mouse.Json") - 3))" "$first")"

exit "$failures"
