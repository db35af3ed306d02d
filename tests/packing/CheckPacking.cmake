# Checks how the test main runs an entry of several tests in one process (see
# tests/support/PackedRun.h), with the probe program whose tests crash, hang, skip or fail when
# ANLAN_PROBE tells them to (PackingProbe.cpp: ProbeA.First, .Second, .Third, then
# ProbeB.Fourth, .Fifth). First the probe run directly, a case at a time; then its entry as
# cmake/TestList.cmake writes it, run by ctest, and scripts/failure-digest on that run.
# Variables: PROBE, the probe; SOURCE_DIR; WORK, a folder of its own; CTEST.
cmake_minimum_required(VERSION 3.25)

set(failures "")

# Runs the probe with the environment `env` (a list of NAME=VALUE) and checks its exit code
# (a number, or "nonzero") and its output: every pattern after the code must match, and
# none of those written "!PATTERN".
function(check case env expected_rc)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${PROBE}
    OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc TIMEOUT 120)
  set(wrong "")
  if(expected_rc STREQUAL "nonzero")
    if(rc EQUAL 0 OR NOT rc MATCHES "^[0-9]+$")
      string(APPEND wrong "\n  exit code ${rc}, expected another than 0")
    endif()
  elseif(NOT rc STREQUAL expected_rc)
    string(APPEND wrong "\n  exit code ${rc}, expected ${expected_rc}")
  endif()
  foreach(pattern ${ARGN})
    if(pattern MATCHES "^!(.*)")
      if(out MATCHES "${CMAKE_MATCH_1}")
        string(APPEND wrong "\n  shows what it must not: ${CMAKE_MATCH_1}")
      endif()
    elseif(NOT out MATCHES "${pattern}")
      string(APPEND wrong "\n  does not show: ${pattern}")
    endif()
  endforeach()
  if(wrong)
    set(failures "${failures}\n== ${case}:${wrong}\n--- its output:\n${out}\n---" PARENT_SCOPE)
  endif()
endfunction()

set(limit ANLAN_TEST_LIMIT_S=60)
# A hang is stopped at the limit: a short one, still above a loaded machine's start.
set(short ANLAN_TEST_LIMIT_S=5)
set(ok "\\[       OK \\] ")

check("a test crashes: it is named, the tests after it run in a fresh process"
  "${limit};ANLAN_PROBE=crash:ProbeA.Second" nonzero
  "== crashed in ProbeA.Second: "
  "== not run in that process \\(3\\): ProbeA.Third, ProbeB.Fourth, ProbeB.Fifth\n== they run now in a fresh process.*${ok}ProbeA.Third.*${ok}ProbeB.Fifth"
  "== the run fails: crashed in ProbeA.Second")
check("a test aborts in the second suite"
  "${limit};ANLAN_PROBE=abort:ProbeB.Fourth" nonzero
  "== crashed in ProbeB.Fourth: signal 6"
  "== not run in that process \\(1\\): ProbeB.Fifth\n.*${ok}ProbeB.Fifth")
check("a test hangs: stopped at the limit, the rest run"
  "${short};ANLAN_PROBE=hang:ProbeA.Third" nonzero
  "== ProbeA.Third ran past its limit of 5 s: the process is stopped"
  "== not run in that process \\(2\\): ProbeB.Fourth, ProbeB.Fifth\n.*${ok}ProbeB.Fifth"
  "== the run fails: stopped in ProbeA.Third")
check("a suite's set-up hangs: stopped at the limit, and not tried again alone"
  "${short};ANLAN_PROBE=hang:ProbeB.set-up" nonzero
  "== The set-up of suite ProbeB ran past its limit of 5 s"
  "== not run in that process \\(2\\): ProbeB.Fourth, ProbeB.Fifth\n.*== no test had started: they are not run again"
  "!${ok}ProbeB.Fourth")
check("the process hangs at exit after its last test"
  "${short};ANLAN_PROBE=hang:exit" nonzero
  "${ok}ProbeB.Fifth"
  "== The end of the process after its last test ran past its limit of 5 s"
  "!== not run")
check("a test skips: the run passes and says which"
  "${limit};ANLAN_PROBE=skip:ProbeA.Third" 0
  "== skipped \\(1 of 5\\): ProbeA.Third\n")
check("every test skips: the skip code"
  "${limit};ANLAN_PROBE=skip:ProbeA.First,skip:ProbeA.Second,skip:ProbeA.Third,skip:ProbeB.Fourth,skip:ProbeB.Fifth" 77
  "== skipped \\(5 of 5\\)")
check("a test fails: the run fails with the tests' code and nothing crashed"
  "${limit};ANLAN_PROBE=fail:ProbeA.First,skip:ProbeA.Second" 1
  "\\[  FAILED  \\] ProbeA.First" "${ok}ProbeB.Fifth" "!crashed" "== skipped \\(1 of 5\\): ProbeA.Second")

# The entry as ctest runs it, written by the test list, and the digest of that run.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/groups.cmake" "set(LABELS \"\")\nset(TESTS_ALONE \"\")\nset(LABELS_ALONE \"prosody\")\nset(TESTS_TOGETHER_MAX 16)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DEXE=${PROBE} -DRUNNER= -DWORKDIR=${WORK} -DCONFIG=${WORK}/groups.cmake
    -DOUT=${WORK}/tests.cmake -P ${SOURCE_DIR}/cmake/TestList.cmake
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake/TestList.cmake failed on the probe:\n${out}")
endif()
file(READ "${WORK}/tests.cmake" entries)
# Five tests at 240 s: one test's limit and a quarter of it for each test.
if(NOT entries MATCHES "set_tests_properties\\(\\[=\\[ProbeA\\.\\*, ProbeB\\.\\*\\]=\\][^\n]* SKIP_RETURN_CODE 77 TIMEOUT 540 ENVIRONMENT \\[==\\[ANLAN_TEST_LIMIT_S=240\\]==\\]")
  string(APPEND failures "\n== the test list's packed entry has not the limit, skip code and timeout expected:\n${entries}")
endif()
file(WRITE "${WORK}/CTestTestfile.cmake" "include([==[${WORK}/tests.cmake]==])\n")

# Runs ctest on the entry with ANLAN_PROBE set; sets `ctest_out` and `digest_out`.
function(run_entry probe)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ANLAN_TESTS_TOGETHER=1 ANLAN_PROBE=${probe}
      ${CTEST} --test-dir ${WORK} --timeout 120
    OUTPUT_VARIABLE o ERROR_VARIABLE o)
  execute_process(COMMAND bash ${SOURCE_DIR}/scripts/failure-digest ${WORK} OUTPUT_VARIABLE d ERROR_VARIABLE d)
  set(ctest_out "${o}" PARENT_SCOPE)
  set(digest_out "${d}" PARENT_SCOPE)
endfunction()

# Checks that `text` (the output of `what` for `case`) matches each pattern.
function(expect case what text)
  foreach(pattern ${ARGN})
    if(NOT text MATCHES "${pattern}")
      set(failures "${failures}\n== ${case}: ${what} does not show ${pattern}\n--- it shows:\n${text}\n---" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

run_entry("crash:ProbeA.Second")
expect("a crash under ctest" "the digest" "${digest_out}"
  "== failed: ProbeA\\.\\*, ProbeB\\.\\*\n   == crashed in ProbeA.Second: [^\n]*\n   == not run in that process \\(3\\): ProbeA.Third, ProbeB.Fourth, ProbeB.Fifth")
run_entry("skip:ProbeB.Fourth")
expect("a skip under ctest" "ctest" "${ctest_out}" "ProbeA\\.\\*, ProbeB\\.\\* [.]* +Passed")
expect("a skip under ctest" "the digest" "${digest_out}"
  "^== skipped in ProbeA\\.\\*, ProbeB\\.\\*:\n   skipped \\(1 of 5\\): ProbeB.Fourth\n$")
run_entry("skip:ProbeA.First,skip:ProbeA.Second,skip:ProbeA.Third,skip:ProbeB.Fourth,skip:ProbeB.Fifth")
expect("every test skipped under ctest" "ctest" "${ctest_out}" "ProbeA\\.\\*, ProbeB\\.\\* [.]*\\*+Skipped")

if(failures)
  message(FATAL_ERROR "packed runs:${failures}")
endif()
