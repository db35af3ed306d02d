# The ladder of folders: a file may include only what stands below it.
#   platform/ knows nothing of app/ or devserver/; devserver/ nothing of either.
#   app/: shell -> features -> core -> data, Tool -> model -> platform.
#   A feature takes from shell/ only the app delegate and the chat stream service, and
#   uses another feature only where one of its screens opens that feature's screens
#   (the pairs listed in ALLOWED_FEATURE_EDGES).
# Run as: cmake -DSOURCE_DIR=<tree> -P cmake/CheckLayers.cmake
# Fails with every offending file and include.

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

set(FEATURES account broadcast office payment learning teaching books news)
set(RANK_shell 5)
foreach(f ${FEATURES})
  set(RANK_${f} 4)
endforeach()
set(RANK_core 3)
set(RANK_data 2)
set(RANK_Tool 2)
set(RANK_model 1)
set(RANK_platform 0)

# feature>feature: the screens of the first open screens of the second.
set(ALLOWED_FEATURE_EDGES
  account>office
  office>account
  payment>account
  books>payment
  books>account
  learning>account
  learning>payment
  teaching>payment
  teaching>account
  news>account
)
set(ALLOWED_SHELL_FOR_FEATURES shell/AppDelegate.h shell/XmppStreamService.h)

set(errors "")
file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/platform/*.h" "${SOURCE_DIR}/platform/*.cpp"
  "${SOURCE_DIR}/devserver/*.h" "${SOURCE_DIR}/devserver/*.cpp"
  "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cpp"
  "${SOURCE_DIR}/tests/platform/*.h" "${SOURCE_DIR}/tests/platform/*.cpp")

foreach(file ${files})
  string(REGEX MATCH "^[^/]+" top "${file}")
  if(top STREQUAL "tests")
    set(top platform)
    set(is_platform_test TRUE)
  else()
    set(is_platform_test FALSE)
  endif()
  set(from "")
  if(top STREQUAL "app")
    string(REGEX MATCH "^app/([^/]+)/" m "${file}")
    set(from "${CMAKE_MATCH_1}")
    if(from STREQUAL "")
      continue() # app/main.cpp stands above everything
    endif()
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX MATCH "\"([^\"]+)\"" m "${line}")
    set(inc "${CMAKE_MATCH_1}")
    string(REGEX MATCH "^[^/]+" itop "${inc}")
    if(NOT inc MATCHES "/")
      continue() # a sibling in the same folder
    endif()
    set(bad FALSE)
    if(top STREQUAL "platform")
      if(is_platform_test)
        if(NOT itop STREQUAL "platform" AND NOT itop STREQUAL "support"
           AND NOT itop STREQUAL "devserver")
          set(bad TRUE)
        endif()
        if(inc MATCHES "^support/AppServerFixture")
          set(bad TRUE)
        endif()
      elseif(NOT itop STREQUAL "platform")
        set(bad TRUE)
      endif()
    elseif(top STREQUAL "devserver")
      if(NOT itop STREQUAL "devserver")
        set(bad TRUE)
      endif()
    elseif(top STREQUAL "app")
      if(itop STREQUAL "devserver" OR itop STREQUAL "tests" OR itop STREQUAL "support")
        set(bad TRUE)
      elseif(NOT DEFINED RANK_${itop})
        set(bad TRUE)
      elseif(NOT DEFINED RANK_${from})
        set(bad TRUE)
      elseif(RANK_${itop} GREATER RANK_${from})
        set(bad TRUE)
        if(itop STREQUAL "shell" AND RANK_${from} EQUAL 4)
          list(FIND ALLOWED_SHELL_FOR_FEATURES "${inc}" ok)
          if(ok GREATER -1)
            set(bad FALSE)
          endif()
        endif()
      elseif(RANK_${itop} EQUAL 4 AND RANK_${from} EQUAL 4 AND NOT itop STREQUAL from)
        list(FIND ALLOWED_FEATURE_EDGES "${from}>${itop}" ok)
        if(ok EQUAL -1)
          set(bad TRUE)
        endif()
      endif()
    endif()
    if(bad)
      string(APPEND errors "  ${file}: #include \"${inc}\"\n")
    endif()
  endforeach()
endforeach()

# Font sizes are device-independent pixels, set through platform/ui/Fonts alone: a size
# in typographic points comes out a third larger at 96 DPI.
set(point_errors "")
foreach(file ${files})
  if(file MATCHES "^(app|platform)/" AND NOT file STREQUAL "platform/ui/Fonts.cpp")
    file(STRINGS "${SOURCE_DIR}/${file}" hits REGEX "setPointSize")
    foreach(hit ${hits})
      string(STRIP "${hit}" hit)
      string(APPEND point_errors "  ${file}: ${hit}\n")
    endforeach()
  endif()
endforeach()

if(errors)
  message(FATAL_ERROR "Includes against the ladder of folders:\n${errors}")
endif()
if(point_errors)
  message(FATAL_ERROR "Fonts set in typographic points (use platform/ui/Fonts):\n${point_errors}")
endif()
message(STATUS "Ladder of folders: every include points down")
