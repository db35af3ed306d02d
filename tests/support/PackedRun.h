#pragma once

// Several tests of a program in one process (ctest's packed entries give the process
// ANLAN_TEST_LIMIT_S, the limit each test would have had alone). The test main then forks
// before anything else: the first process stays small and watches, the second runs the tests
// and tells the first, through a pipe, each step it begins (its start, a suite's set-up, each
// test, each test's end and result, the end of the tests, then its own exit).
//
// The watcher:
// - gives every step the one limit: a test, a suite's set-up or tear-down, the start, or the
//   exit after the last test that runs past it is named and its process killed;
// - names the test a process died in (a signal, a sanitizer's report, an exit mid-test) and
//   the tests that had not run, then runs those in a fresh process, so a crash loses no
//   other test's verdict; the run still fails;
// - ends with a line naming the tests that skipped, and with kAllSkipped when every test
//   skipped and none failed (ctest's SKIP_RETURN_CODE for such an entry).
namespace testsupport::PackedRun {

constexpr int kAllSkipped = 77;

// First thing in main, before any thread starts. Without ANLAN_TEST_LIMIT_S, or when the
// program only lists its tests or runs a death test's statement, returns at once. Otherwise
// returns only in a process that runs tests; the watcher ends the program itself.
void superviseIfPacked(int argc, char **argv);

// After InitGoogleTest, in the process that runs the tests: narrows the filter to the tests
// still to run (after a crash) and reports each step to the watcher. Does nothing when no
// watcher is there.
void reportToWatcher();

} // namespace testsupport::PackedRun
