# Run after a test program is linked (cmake -P): lists its tests (--gtest_list_tests) and
# writes the ctest file that registers them, in two forms that ctest chooses between when it
# reads the file:
#  - each test an entry of its own, named as the test (the default: ctest -R NAME runs one);
#  - with ANLAN_TESTS_TOGETHER set in ctest's environment (CI, scripts/test), the tests of one
#    label (and so one environment) several to an entry (one process), whole suites packed
#    together where they fit (see below), except the groups that run alone (their tests need a
#    process of their own, or are long enough that a start is nothing beside them). The test
#    main watches such an entry's tests from a process of its own (tests/support/PackedRun.h):
#    each step (a test, a suite's set-up or tear-down, the start, the exit) has the limit a
#    test alone would have (ANLAN_TEST_LIMIT_S), a crash names its test and the tests after
#    it run in a fresh process, and an entry whose every test skipped ends with the skip code.
#    ctest's own limit for the entry only stands behind that: one test's limit and a quarter
#    of it for each test.
# Every test carries the label of the first group whose filter takes it, or none.
#
# Variables: EXE, the program; RUNNER, what runs it (a list joined by "|"); WORKDIR; CONFIG, a
# file that sets the groups (see tests/CMakeLists.txt); OUT, the ctest file to write.
cmake_minimum_required(VERSION 3.25)

include("${CONFIG}")

execute_process(COMMAND "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}):\n${listing}\n${errors}")
endif()

# A GoogleTest filter's pattern ("Suite.*", "Prefix/Suite.Test/*") as a regular expression.
function(anlan_glob_regex pattern out)
  string(REGEX REPLACE "([][.+^$(){}|\\\\])" "\\\\\\1" rx "${pattern}")
  string(REPLACE "*" ".*" rx "${rx}")
  string(REPLACE "?" "." rx "${rx}")
  set(${out} "^${rx}$" PARENT_SCOPE)
endfunction()

function(anlan_filter_regex patterns out)
  set(all)
  foreach(p ${patterns})
    anlan_glob_regex("${p}" rx)
    list(APPEND all "${rx}")
  endforeach()
  list(JOIN all "|" joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

foreach(label ${LABELS})
  anlan_filter_regex("${TESTS_${label}}" RX_${label})
endforeach()
anlan_filter_regex("${TESTS_ALONE}" RX_alone)

# The listing: "Suite." lines, then "  Test" lines; a parameter's value follows a '#'. A
# test alone is named as GoogleTest's discovery named it: with that value ("  # GetParam()
# = prosody").
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "[" "(" listing "${listing}")
string(REPLACE "]" ")" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(tests)
foreach(line ${lines})
  if(line MATCHES "^([^ #]+)\\.( *#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  +([^ #]+)( *#.*)?$")
    set(name "${CMAKE_MATCH_1}")
    set(value "${CMAKE_MATCH_2}")
    if(suite AND NOT suite MATCHES "(^|/)DISABLED_" AND NOT name MATCHES "^DISABLED_")
      list(APPEND tests "${suite}.${name}")
      string(STRIP "${value}" value)
      if(value)
        set(shown_${suite}.${name} "${suite}.${name}  ${value}")
      else()
        set(shown_${suite}.${name} "${suite}.${name}")
      endif()
    endif()
  endif()
endforeach()

string(REPLACE "|" ";" runner "${RUNNER}")
set(command)
foreach(word ${runner} "${EXE}")
  string(APPEND command " [==[${word}]==]")
endforeach()

# Appends to the variable `var` an entry: its name, the tests' filter, label, environment and
# the other properties.
function(anlan_write_entry var name filter label env props)
  if(label)
    string(APPEND props " LABELS ${label}")
  endif()
  if(env)
    string(APPEND props " ENVIRONMENT [==[${env}]==]")
  endif()
  set(text "${${var}}")
  string(APPEND text "  add_test([=[${name}]=]${command} [==[--gtest_filter=${filter}]==] --gtest_also_run_disabled_tests)\n")
  string(APPEND text "  set_tests_properties([=[${name}]=] PROPERTIES ${props})\n")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# Each test alone.
set(alone "")
# Entries of several tests: key (label, suite) -> its tests in the order listed.
set(keys)
foreach(test ${tests})
  set(label "")
  foreach(l ${LABELS})
    if(RX_${l} AND test MATCHES "${RX_${l}}")
      set(label "${l}")
      break()
    endif()
  endforeach()
  set(timeout 240)
  if(TIMEOUT_${label})
    set(timeout ${TIMEOUT_${label}})
  endif()
  set(env "${ENV_${label}}")
  set(props "WORKING_DIRECTORY [==[${WORKDIR}]==] SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==] TIMEOUT ${timeout}")
  anlan_write_entry(alone "${shown_${test}}" "${test}" "${label}" "${env}" "${props}")

  string(REGEX REPLACE "\\.[^/]*(/.*)?$" "" test_suite "${test}")
  if(label IN_LIST LABELS_ALONE OR (RX_alone AND test MATCHES "${RX_alone}"))
    set(key "alone:${test}")
  else()
    set(key "${label}:${test_suite}")
  endif()
  string(MAKE_C_IDENTIFIER "${key}" id)
  if(NOT DEFINED members_${id})
    list(APPEND keys "${key}")
    set(label_${id} "${label}")
    set(suite_${id} "${test_suite}")
    set(members_${id})
  endif()
  list(APPEND members_${id} "${test}")
endforeach()

# Appends an entry of the together form: `alone` (one test, named as the test, with no limit of
# its own to pass on) or `packed` (several, named `name`); its tests (a list) and label.
function(anlan_add_together kind chunk name label)
  list(LENGTH chunk n)
  set(timeout 240)
  if(TIMEOUT_${label})
    set(timeout ${TIMEOUT_${label}})
  endif()
  set(env "${ENV_${label}}")
  if(kind STREQUAL "packed")
    if(env)
      string(APPEND env ";")
    endif()
    string(APPEND env "ANLAN_TEST_LIMIT_S=${timeout}")
  endif()
  list(JOIN chunk ":" filter)
  math(EXPR limit "${timeout} + ${n} * ${timeout} / 4")
  # Longer entries first when ctest has no times of an earlier run: a long one started last
  # would leave the other jobs idle at the end.
  set(cost ${n})
  if(COST_${label})
    math(EXPR cost "${n} * ${COST_${label}}")
  endif()
  set(props "WORKING_DIRECTORY [==[${WORKDIR}]==] COST ${cost}")
  if(kind STREQUAL "alone")
    set(name "${shown_${chunk}}")
    set(limit ${timeout})
    string(APPEND props " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
  else()
    # The test main's exit code when every test of the entry skipped (PackedRun::kAllSkipped).
    string(APPEND props " SKIP_RETURN_CODE 77")
  endif()
  string(APPEND props " TIMEOUT ${limit}")
  if(kind STREQUAL "packed" AND label)
    # A suite can have tests of two labels: its entries' names stay apart.
    string(APPEND name " (${label})")
  endif()
  anlan_write_entry(together "${name}" "${filter}" "${label}" "${env}" "${props}")
  set(together "${together}" PARENT_SCOPE)
endfunction()

# Whole suites of one label are packed into an entry while it holds no more than
# TESTS_TOGETHER_MAX tests, or TOGETHER_MAX_<label> (named "A.*, B.*"): a program's start and
# end cost more than most of its quick suites. A suite larger than that is spread evenly over
# entries of its own ("Suite.* 2/3").
set(together "")
foreach(key ${keys})
  string(MAKE_C_IDENTIFIER "${key}" id)
  set(label "${label_${id}}")
  string(MAKE_C_IDENTIFIER "pack_${label}" pack)
  set(members ${members_${id}})
  list(LENGTH members count)
  if(key MATCHES "^alone:")
    anlan_add_together(alone "${members}" "" "${label}")
    continue()
  endif()
  if(NOT DEFINED ${pack}_label)
    list(APPEND packs "${pack}")
    set(${pack}_label "${label}")
    set(${pack}_tests)
    set(${pack}_names)
  endif()
  set(max ${TESTS_TOGETHER_MAX})
  if(TOGETHER_MAX_${label})
    set(max ${TOGETHER_MAX_${label}})
  endif()
  list(LENGTH ${pack}_tests held)
  math(EXPR total "${held} + ${count}")
  if(held GREATER 0 AND (total GREATER max OR count GREATER max))
    list(JOIN ${pack}_names ", " name)
    anlan_add_together(packed "${${pack}_tests}" "${name}" "${label}")
    set(${pack}_tests)
    set(${pack}_names)
  endif()
  if(count GREATER max)
    math(EXPR parts "(${count} + ${max} - 1) / ${max}")
    # Spread evenly over the parts.
    math(EXPR per "(${count} + ${parts} - 1) / ${parts}")
    set(part 0)
    while(members)
      math(EXPR part "${part} + 1")
      list(LENGTH members left)
      set(take ${per})
      if(take GREATER left)
        set(take ${left})
      endif()
      list(SUBLIST members 0 ${take} chunk)
      if(take EQUAL left)
        set(members "")
      else()
        list(SUBLIST members ${take} -1 members)
      endif()
      anlan_add_together(packed "${chunk}" "${suite_${id}}.* ${part}/${parts}" "${label}")
    endwhile()
  else()
    list(APPEND ${pack}_tests ${members})
    list(APPEND ${pack}_names "${suite_${id}}.*")
  endif()
endforeach()
foreach(pack ${packs})
  if(${pack}_tests)
    list(JOIN ${pack}_names ", " name)
    anlan_add_together(packed "${${pack}_tests}" "${name}" "${${pack}_label}")
  endif()
endforeach()

file(WRITE "${OUT}.new" "if(\"\$ENV{ANLAN_TESTS_TOGETHER}\" STREQUAL \"\")\n${alone}else()\n${together}endif()\n")
file(RENAME "${OUT}.new" "${OUT}")
