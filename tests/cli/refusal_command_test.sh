#!/usr/bin/env bash
# What vorlanthctl says when a step cannot be done: every failing case exits
# non-zero with its real cause and leaves the files as they were; unusable
# data folders are refused before anything is created; names from files and
# from the command line reach the terminal without control characters; the
# global options work wherever they stand.
#
# Tests run as root, where a read-only folder still takes writes. A full disk
# stops root too: "ulimit -f 0" (with SIGXFSZ ignored) makes every write of
# a byte fail, so it stands for a data folder that cannot be written, and
# /dev/full for a single file on a full disk.
set -u
ctl="$1"
src="$2"
# shellcheck source=tests/cli/checks.sh
. "$(dirname "$0")/checks.sh"

data="$work/data"
dd="$src/DefaultData"
ctlin() { "$ctl" "$@" --data-dir "$data" --default-data "$dd"; }
full() { (trap '' XFSZ; ulimit -f 0; "$@"); }
# Every file of the data folder with its bytes, to see that nothing changed.
snapshot() { (cd "$data" && find . -type f | sort | xargs md5sum); }

# A data folder with two profiles (the second selected) and one macro.
ctlin profile add --kind mouse >/dev/null
ctlin profile select 1 --kind mouse >/dev/null
ctlin macro create --kind mouse >/dev/null
ctlin mouse read --simulate=mouse >/dev/null
touch "$work/file"

# --- failing steps: exit status, the cause named, nothing changed ----------
# name | exit | text in the output | wrap | command (words split on blanks)
while IFS='|' read -r name want text wrap words; do
  [ -z "$name" ] && continue
  before="$(snapshot)"
  # shellcheck disable=SC2086
  out="$($wrap "$ctl" $words --data-dir "$data" --default-data "$dd" 2>&1)"; status=$?
  check "$name: exit" "$want" "$status"
  contains "$name: cause" "$text" "$out"
  check "$name: data folder unchanged" "$before" "$(snapshot)"
done <<EOF
trace on a full disk|1|trace file /dev/full not written|env|--simulate=mouse --trace /dev/full info
lab state that cannot be saved|1|lab state $work/file/lab.json not saved|env|--simulate=mouse --lab-state $work/file/lab.json write-memory 0x80 01
lab state unsaved, command refused too|1|result -102|env|--simulate=mouse:fail=06 --lab-state $work/file/lab.json write-memory 0x80 01
settings read refused after the key table|1|read failed: result -102|env|mouse read --simulate=mouse:fail=05
settings read refused after the first read|1|read failed: result -102|env|mouse read --simulate=mouse:fail=05@1
key table write refused|1|write-keys failed: result -102|env|mouse write-keys --simulate=mouse:fail=09
settings write refused|1|write-settings failed: result -102|env|mouse write-settings --simulate=mouse:fail=06
memory write refused|1|result -102|env|--simulate=mouse:fail=06 write-memory 0x80 01
end of sequence refused|1|result -102|env|--simulate=mouse:fail=02 info
dpi not saved|1|the profile file keeps its earlier values|full|mouse dpi 2 3200 --simulate=mouse
read not kept|1|the settings read were not kept|full|mouse read --simulate=mouse
profile select on a full disk|1|cannot be written|full|profile select 0 --kind mouse
profile delete on a full disk|1|cannot be written|full|profile delete --kind mouse
profile add on a full disk|1|could not be written|full|profile add --kind mouse
profile rename on a full disk|1|could not be written|full|profile rename Other --kind mouse
profile reset on a full disk|1|cannot be written|full|profile reset --kind mouse
macro create on a full disk|1|cannot write|full|macro create --kind mouse
macro rename on a full disk|1|cannot write|full|macro rename Other --kind mouse
EOF
out="$(full "$ctl" mouse write-settings --simulate=mouse --data-dir "$work/empty" --default-data "$dd" 2>&1)"
check "mouse without a writable profile list: exit" "1" "$?"
contains "mouse without a writable profile list: cause" "cannot write $work/empty/mouse/ProfileList.ini" "$out"
# The dpi write reached the mouse although the file kept its value: the
# failure is the file's alone.
out="$(ctlin mouse dpi 2 3200 --simulate=mouse:fail=06 2>&1)"; status=$?
check "dpi write refused: exit" "1" "$status"
contains "dpi write refused: cause" "dpi failed: result -102" "$out"
"$ctl" --simulate list >/dev/full 2>/dev/null; check "output on a full disk" "1" "$?"
out="$(ctlin mouse read --simulate=mouse:fail=05 2>&1)"
check "failed read prints no settings" "" "$(printf '%s\n' "$out" | grep '^settings ')"

# --- unusable data folders: refused, nothing created ----------------------
while IFS='|' read -r name text args; do
  [ -z "$name" ] && continue
  before="$(ls -A "$work")"
  # shellcheck disable=SC2086
  out="$("$ctl" profile list --kind mouse $args 2>&1)"; status=$?
  check "$name: exit" "1" "$status"
  contains "$name: message" "$text" "$out"
  check "$name: nothing created" "$before" "$(ls -A "$work")"
done <<EOF
data folder at the root|the root folder cannot hold the data|--data-dir /
data folder at the root, spelt oddly|the root folder cannot hold the data|--data-dir /tmp/..
data folder that is a file|is not a folder|--data-dir $work/file
data folder inside a file|is not a folder|--data-dir $work/file/data
missing default data folder|not a folder|--data-dir $work/new --default-data $work/none
EOF
"$ctl" profile list --kind mouse --data-dir "" >/dev/null 2>&1; check "empty data folder refused" "1" "$?"
"$ctl" --data-dir= profile list --kind mouse >/dev/null 2>&1; check "empty data folder (=) refused" "1" "$?"
"$ctl" --default-data "" profile list --kind mouse >/dev/null 2>&1; check "empty default data refused" "1" "$?"
check "nothing made at the root" "" "$(ls -d /mouse /keyboard 2>/dev/null)"
# Commands that only look create nothing, not even the folder.
for words in "profile list --kind mouse" "macro list --kind keyboard"; do
  # shellcheck disable=SC2086
  "$ctl" $words --data-dir "$work/looked" --default-data "$dd" >/dev/null 2>&1
  check "$words: exit" "0" "$?"
  check "$words: nothing created" "" "$(ls -d "$work/looked" 2>/dev/null)"
done

# --- terminal text: no control characters reach the terminal ---------------
# Names put into the files by hand, as another program or a damaged file may.
sed -i '0,/"profilename" : "[^"]*"/s//"profilename" : "Red\\u001b[31mX\\u0007"/' "$data/mouse/ProfileList.ini"
sed -i 's/"MacroName" : "[^"]*"/"MacroName" : "Fire\\u001b]0;owned\\u0007\\u009b2J\\nnext"/' "$data/mouse/macro.config"
clean() {  # exit 0 when stdin is UTF-8 without control characters but line ends
  python3 -c 'import sys,re; t=sys.stdin.buffer.read().decode("utf-8"); sys.exit(1 if re.search("[\x00-\x09\x0b-\x1f\x7f-\x9f]", t) else 0)' 2>/dev/null
}
while IFS='|' read -r name words; do
  [ -z "$name" ] && continue
  # shellcheck disable=SC2086
  out="$(ctlin $words 2>&1)"
  printf '%s' "$out" | clean; check "$name: no control characters" "0" "$?"
  [ -n "$out" ]; check "$name: printed something" "0" "$?"
done <<EOF
profile list|profile list --kind mouse
profile select|profile select 0 --kind mouse
macro list|macro list --kind mouse
keyfn describe a macro|keyfn describe 0x700000 --kind mouse
macro rename|macro rename Fire2 --kind mouse
EOF
# What the user typed comes back escaped, byte for byte as the helper writes it.
out="$(ctlin profile select "$(printf '9\033[2J')" --kind mouse 2>&1)"
check "typed operand escaped" 'refused: no profile 9\x1b[2J' "$out"
guid="$(sed -n 's/.*"Guid" : "\(.*\)",/\1/p' "$data/mouse/macro.config")"
printf '{\n"Events": []\n}\n' >"$data/mouse/$guid.mac"
out="$(ctlin macro export "$work/$(printf 'a\tb\\c\302\233d\377')" --kind mouse 2>&1)"
check "typed path escaped" "exported Fire2 to $work/"'a\x09b\\c\xc2\x9bd\xff' "$out"

# --- global options stand anywhere; "--" ends options ----------------------
rm -rf "$data"
ctlin profile add --kind mouse >/dev/null
expected="$("$ctl" --data-dir "$data" --default-data "$dd" profile list --kind mouse)"
while IFS='|' read -r name words; do
  [ -z "$name" ] && continue
  # shellcheck disable=SC2086
  check "options $name" "$expected" "$("$ctl" $words)"
done <<EOF
after the command|profile list --kind mouse --data-dir $data --default-data $dd
between the words|profile --data-dir=$data list --default-data=$dd --kind mouse
before and after|--data-dir $data profile list --kind mouse --default-data $dd
EOF
expected="$("$ctl" --simulate=mouse,receiver --device receiver info)"
check "options after a device command" "$expected" "$("$ctl" info --device receiver --simulate=mouse,receiver)"
expected="$("$ctl" --simulate=mouse mouse read --data-dir "$data" --default-data "$dd")"
check "--simulate after mouse" "$expected" "$(ctlin mouse read --simulate=mouse)"
ctlin macro create --kind mouse >/dev/null
check "-- keeps an operand that looks like an option" "renamed macro 0 macro_1 to --kind" \
  "$("$ctl" --data-dir "$data" --default-data "$dd" macro rename --kind mouse -- --kind)"
"$ctl" --simulate=mouse --lab-state "$work/lab.json" write-memory -- 0x80 0a0b >/dev/null
check "-- before device operands" "0a0b" "$("$ctl" read-memory 0x80 2 --simulate=mouse --lab-state "$work/lab.json")"
"$ctl" --simulate=mouse info --bogus >/dev/null 2>&1; check "unknown option after a device command" "2" "$?"
"$ctl" --trace >/dev/null 2>&1; check "option without its value" "2" "$?"

[ "$failures" -eq 0 ] && echo "all refusal checks passed"
exit "$failures"
