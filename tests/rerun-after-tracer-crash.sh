#!/usr/bin/env bash
# Runs one test program of a sanitizer build. LeakSanitizer's own stop-the-world tracer now
# and then crashes while it suspends the threads at exit ("Tracer caught signal 11", then
# "LeakSanitizer has encountered a fatal error"), after every test of the run has passed: a
# fault of the sanitizer, not a leak report, and not the program's. Only that run is made
# once more; a failed test, a leak report or any other crash stands as it is.
# The sanitizer runtime of this compiler reads a dynamic TLS block that happens to start 16
# bytes past a page boundary as carrying an old C library's header, takes the two words before
# it as an address and a length, and its tracer then dies scanning that range at exit: a
# program that plays sound often crashed so, and its rerun too. Not following
# __tls_get_addr leaves those blocks to be found through the thread's own vector of them, a
# heap block like any other, so leaks are still reported.
# AddressSanitizer hands the free parts of its heap back to the system every five seconds by
# default, in one go on whichever thread allocates next: with a test's heap of a few hundred
# megabytes that holds the interface thread for about a second at a time (madvise and the
# flushes of every core's page tables it sets off), which the tests that bound the interface's
# pauses would count as the code's. The heap is kept instead; the process ends within minutes.
# Freed blocks wait in a quarantine of 16 MB rather than the default 256 MB before they are
# used again: a use after free is still caught for the last 16 MB freed, which covers the
# short-lived objects where such faults live, and a test's heap stays about half the size.
# Filling a 256 MB quarantine touches fresh pages all through a test: a test program of the
# sanitizer build then spent a fifth to a half more of a core (user and system) on the same run.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0:allocator_release_to_os_interval_ms=-1:quarantine_size_mb=16"
case " $* " in
  *" --gtest_list_tests "*) exec "$@" ;; # ctest asking for the list of tests
esac
# The output goes to a file, not through a pipe: a process the test started and left (a
# server it launched) may hold the output open long after the test has ended. It is shown
# as it comes, so what a run that is killed at its time limit printed is not lost.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" >"$log" 2>&1 &
pid=$!
tail -n +1 -s 0.02 -f --pid="$pid" "$log" &
shown=$!
wait "$pid"
rc=$?
wait "$shown"
if [ "$rc" -ne 0 ] && grep -q '^Tracer caught signal' "$log" &&
   grep -q 'LeakSanitizer has encountered a fatal error' "$log" &&
   ! grep -q '^\[  FAILED  \]' "$log"; then
  echo "== LeakSanitizer's tracer crashed at exit (exit code $rc); the run is made once more"
  "$@"
  rc=$?
fi
exit "$rc"
