# Sourced by the vorlanthctl shell tests: a scratch folder removed on exit,
# and the checks that count failures (the test exits with the count).
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

check() {  # name, expected, actual
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

contains() {  # name, text expected inside, actual
  case "$3" in
    *"$2"*) ;;
    *) printf 'FAIL %s\n  expected to contain: %s\n  actual: %s\n' "$1" "$2" "$3"
       failures=$((failures + 1)) ;;
  esac
}
