# Every source folder is a static library of its own that links only the layers
# below it. A file that includes a header of a layer it may not use stops the
# configuration, so a wrong include never reaches a build.

# pennywren_layer(<layer> BELOW <layers...> SOURCES <files...> [LIBRARIES <targets...>])
# <layer> is a folder of src/ such as "ledger" or "ledger/ui".
function(pennywren_layer layer)
  cmake_parse_arguments(ARG "" "" "BELOW;SOURCES;LIBRARIES" ${ARGN})
  string(REPLACE "/" "_" target "pennywren_${layer}")

  # What the layer may include: itself and everything its lower layers may include.
  set(allowed ${layer})
  foreach(below IN LISTS ARG_BELOW)
    get_property(below_allowed GLOBAL PROPERTY PENNYWREN_ALLOWED_${below})
    if(NOT below_allowed)
      message(FATAL_ERROR "Layer ${layer} names ${below} below it, which is not defined yet")
    endif()
    list(APPEND allowed ${below_allowed})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY PENNYWREN_ALLOWED_${layer} ${allowed})

  # Check the layer's own files, headers included.
  file(GLOB files CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
  foreach(file IN LISTS files)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]*)\".*" "\\1" header "${line}")
      get_filename_component(folder ${header} DIRECTORY)
      if(folder AND NOT folder IN_LIST allowed)
        file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${file})
        message(FATAL_ERROR
                "${shown} includes \"${header}\", a header of a higher layer.\n"
                "Layer ${layer} may include only: ${allowed}")
      endif()
    endforeach()
  endforeach()

  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(below IN LISTS ARG_BELOW)
    string(REPLACE "/" "_" below_target "pennywren_${below}")
    target_link_libraries(${target} PUBLIC ${below_target})
  endforeach()
  if(ARG_LIBRARIES)
    target_link_libraries(${target} PUBLIC ${ARG_LIBRARIES})
  endif()
  # Window layers get Qt's meta-object code.
  if(layer MATCHES "/ui$")
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
endfunction()
