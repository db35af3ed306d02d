# moc through a wrapper that leaves the compiler's own include folders out of its search
# (see moc-without-system-headers.sh.in): with them moc reads the standard library for each of
# our headers and writes the same output, and the application has some 270 headers to moc
# before any of its sources can compile. anlan_moc_wrapper() sets it on every target with
# AUTOMOC, once all targets exist.
get_target_property(ANLAN_MOC Qt6::moc LOCATION)
set(ANLAN_MOC_SKIPPED "")
foreach(dir ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
  list(APPEND ANLAN_MOC_SKIPPED "\"-I${dir}\"")
endforeach()
string(JOIN "|" ANLAN_MOC_SKIPPED ${ANLAN_MOC_SKIPPED})
configure_file(${CMAKE_CURRENT_LIST_DIR}/moc-without-system-headers.sh.in
  ${CMAKE_BINARY_DIR}/moc-without-system-headers.sh @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

function(anlan_moc_wrapper dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES
        AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc-without-system-headers.sh)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    anlan_moc_wrapper(${subdir})
  endforeach()
endfunction()
