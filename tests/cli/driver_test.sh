#!/usr/bin/env bash
# laplace-cli under hostile command lines and failing outputs.
#   driver_test.sh LAPLACE_CLI VERSION
set -uo pipefail
cli=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C  # the system's reasons in English; the separator is given by hand
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run ARGS...: runs the driver with a time limit; sets status, out and err.
run() {
  timeout 20 "$cli" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

expect_usage_error() {
  run "$@"
  [ "$status" -eq 2 ] || fail "exit $status, not 2, for: $*"
  grep -q '^usage: laplace-cli' "$work/err" || fail "no usage on stderr for: $*"
  [ -z "$out" ] || fail "output for a usage error: $*"
}

expect_output() {
  local expected=$1
  shift
  run "$@"
  [ "$status" -eq 0 ] && [ "$out" = "$expected" ] || fail "'$out' (exit $status), not '$expected', for: $* ($err)"
}

# Usage errors: nothing is computed or written.
expect_usage_error --separator=$'\xff' 1 0,01      # ill-formed UTF-8
expect_usage_error --separator=, $'1\xff5' 0,01     # in an operand too
expect_usage_error --separator=, --table 0,01 5 0,0001 -o $'t\xc3.txt'
expect_usage_error --separator=, --table 0,01 5 0,0001 -o ""
expect_usage_error --separator=, --table 0,01 5 0,0001 -o
expect_usage_error --separator=, 1 0,01 -o "$work/single.txt"
expect_usage_error --separator=, --bogus 1 0,01
expect_usage_error --separator=, 1
expect_usage_error --separator=, 1 0,01 2
expect_usage_error --separator=,, 1 0,01
for separator in 5 - + E ' '; do expect_usage_error "--separator=$separator" 1 0,01; done
for threads in 0 -1 x 2x ""; do expect_usage_error --separator=, --threads "$threads" --table 0,01 5 0,0001; done
[ -e "$work/single.txt" ] && fail "-o with a single value wrote a file"

expect_output "$(cat <<'USAGE'
usage: laplace-cli [--separator=C] ARGUMENT PRECISION
       laplace-cli [--separator=C] [--threads N] --table STEP LAST PRECISION [-o FILE]
       laplace-cli --help | --version
USAGE
)" --help
[ -z "$err" ] || fail "--help wrote to stderr: $err"
expect_output "laplace-cli $version" --version

# Negative numbers are operands, whatever the separator; options are known by name.
expect_output "0,8664" --separator=, 1,5 0,0001
expect_output "-0,8664" --separator=, -1,5 0,0001
expect_output "-0,38" --separator=, -,5 0,01
expect_output "-0а38" --separator=а -а5 0а01
expect_output "-0а38" -а5 --separator а 0а01
expect_output "-0а38" --separator=а -- -а5 0а01
run --separator=а --table -0а5 -2 0а01
# The file's cells are ASCII: the separator is written as "?" there.
[ "$status" -eq 0 ] && grep -q $'^0?0\t0?00\t\t-0?5\t-0?38' "$work/out" || fail "table under separator а: $out $err"
# A numeral-like separator read from the locale must not break the options either.
expect_output "-0.38" --separator=. -.5 0.01

# Precisions that never finished are refused at once, naming the text.
for precision in 0 -0,01 1E-15 1E-300 1E-400 1,5; do
  run --separator=, 1 "$precision"
  [ "$status" -eq 1 ] && [[ $err == *"«$precision»"* ]] || fail "precision $precision: exit $status, $err"
done
run --separator=, --table 0,01 5 0
[ "$status" -eq 1 ] || fail "table with precision 0: exit $status"

# Standard output that cannot be written fails the run.
for args in "1 0,01" "--table 0,01 5 0,0001" "--help" "--version"; do
  # shellcheck disable=SC2086
  "$cli" --separator=, $args >/dev/full 2>"$work/err"
  status=$?
  [ "$status" -eq 1 ] && grep -q 'стандартный вывод' "$work/err" || fail "$args > /dev/full: exit $status"
done

# -o writes the very bytes of standard output, keeps an existing file's permissions.
"$cli" --separator=, --table 0,01 5 0,0001 >"$work/stdout.txt" || fail "table to stdout"
echo old >"$work/table.txt"
chmod 640 "$work/table.txt"
run --separator=, --table 0,01 5 0,0001 -o "$work/table.txt"
[ "$status" -eq 0 ] && cmp -s "$work/table.txt" "$work/stdout.txt" || fail "-o wrote other bytes ($err)"
[ "$(stat -c %a "$work/table.txt")" = 640 ] || fail "-o changed the permissions"
run --separator=, --table 0,01 5 0,0001 -o "$work/new.txt"
[ "$(stat -c %a "$work/new.txt")" = "$(printf '%o' $((0666 & ~0$(umask))))" ] ||
  fail "a new file has permissions $(stat -c %a "$work/new.txt")"

# Any number of threads writes the same bytes, huge arguments included.
for threads in 1 2 5; do
  run --separator=, --threads=$threads --table 0,01 5 0,0001
  [ "$status" -eq 0 ] && cmp -s "$work/out" "$work/stdout.txt" || fail "--threads=$threads wrote other bytes ($err)"
done
"$cli" --separator=, --threads 1 --table 1,E300 1E301 0,00000001 >"$work/huge1.txt" || fail "huge table"
run --separator=, --threads 3 --table 1,E300 1E301 0,00000001
[ "$status" -eq 0 ] && cmp -s "$work/out" "$work/huge1.txt" || fail "huge table on 3 threads ($err)"

# A write that fails midway leaves the old file whole and no temporary file behind.
echo "the old table" >"$work/existing.txt"
(trap '' XFSZ; ulimit -f 8; exec "$cli" --separator=, --table 0,001 50 0,01 -o "$work/existing.txt") \
  2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "file size limit: exit $status"
[ "$(cat "$work/existing.txt")" = "the old table" ] || fail "file size limit: the old file is gone"
grep -q "«$work/existing.txt»: File too large" "$work/err" || fail "file size limit: $(cat "$work/err")"
leftovers=$(find "$work" -name 'existing.txt.*')
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"

run --separator=, --table 0,01 5 0,0001 -o /dev/full
[ "$status" -eq 1 ] && [[ $err == *"«/dev/full»: No space left on device"* ]] || fail "-o /dev/full: $status $err"
[ -c /dev/full ] || fail "/dev/full is no longer a device"
run --separator=, --table 0,01 5 0,0001 -o "$work/missing/table.txt"
[ "$status" -eq 1 ] && [[ $err == *"«$work/missing/table.txt»: No such file or directory"* ]] ||
  fail "missing folder: $status $err"

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "all driver checks passed"
