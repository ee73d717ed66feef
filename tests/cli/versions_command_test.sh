#!/usr/bin/env bash
# vorlanthctl versions: one line per connected device with its firmware
# version as the settings window lists it ("V0126" for 0x0126), then the
# program's own row; a device flashed by the lab's stand-in updater is listed
# with its new version.
set -u
ctl="$1"
updater="${2:-}"
# shellcheck source=tests/cli/checks.sh
. "$(dirname "$0")/checks.sh"

nl=$'\n'
# lab devices | expected lines
while IFS='|' read -r devices want; do
  [ -z "$devices" ] && continue
  out="$("$ctl" --simulate="$devices" versions 2>&1)"; status=$?
  check "$devices: exit" 0 "$status"
  check "$devices: rows" "${want//;/$nl}" "$out"
done <<'EOF_CASES'
mouse|MS V0105;AP V0101
mouse,keyboard|MS V0105;KB V0110;AP V0101
headset,pad|Q71 V0101;HD V0100;AP V0101
receiver|MS V0203;AP V0101
mouse,receiver|MS V0105;AP V0101
EOF_CASES

# No device at all: only the program. Only where no HID device is present.
if ! ls /dev/hidraw* >/dev/null 2>&1; then
  check "no device" "AP V0101" "$("$ctl" versions 2>&1)"
fi

"$ctl" --simulate=mouse versions extra >/dev/null 2>&1; check "an operand is refused" 2 "$?"

# A saved lab flashed by the stand-in updater reports the new version.
if [ -n "$updater" ]; then
  "$ctl" --simulate=mouse --lab-state "$work/lab.json" write-memory 0x80 0a >/dev/null
  # Every saved device below the version is flashed, as the updater does with a running lab.
  check "flash" "flashed mouse to V0126${nl}flashed keyboard to V0126${nl}flashed pad to V0126${nl}flashed headset to V0126" \
    "$("$updater" --lab-state "$work/lab.json")"
  check "flashed" "MS V0126${nl}KB V0126${nl}AP V0101" \
    "$("$ctl" --simulate=mouse,keyboard --lab-state "$work/lab.json" versions)"
  check "the memory survives the flash" "0a" "$("$ctl" --simulate=mouse --lab-state "$work/lab.json" read-memory 0x80 1)"
  check "a second flash finds nothing to do" "" "$("$updater" --lab-state "$work/lab.json")"
fi

[ "$failures" -eq 0 ] && echo "all versions checks passed"
exit "$failures"
