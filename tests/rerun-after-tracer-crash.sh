#!/usr/bin/env bash
# Runs one test program of a sanitizer build. LeakSanitizer's own stop-the-world tracer now
# and then crashes while it suspends the threads at exit ("Tracer caught signal 11", then
# "LeakSanitizer has encountered a fatal error"), after every test of the run has passed: a
# fault of the sanitizer, not a leak report, and not the program's. Only that run is made
# once more; a failed test, a leak report or any other crash stands as it is.
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
"$@" > >(tee "$out") 2> >(tee "$err" >&2)
rc=$?
wait # for both copies to be written
if [ "$rc" -ne 0 ] && grep -q '^Tracer caught signal' "$err" &&
   grep -q 'LeakSanitizer has encountered a fatal error' "$err" &&
   ! grep -q '^\[  FAILED  \]' "$out"; then
  echo "== LeakSanitizer's tracer crashed at exit (exit code $rc); the run is made once more" >&2
  "$@"
  rc=$?
fi
exit "$rc"
