# Moc runs again only when a file it already knows changes, so a source file that a glob newly
# finds would never be moc'ed. When a target's file list changes, its moc step is made to run.
function(chatdesk_rerun_moc_on_new_files target files)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_files.txt)
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL "${files}")
    file(WRITE ${list_file} "${files}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# The folder that makes the headers of the calling source folder reachable, and nothing else: a
# generated tree holding a link to each header at its path below src/ (or below tests/), such as
# <build>/include/chatcore/core/MessagePool.h. Sets `out_var` to it. A header made by the build
# goes into the same tree, beside the links.
function(chatdesk_header_tree target out_var)
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "^${CMAKE_SOURCE_DIR}/src/")
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  else()
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(tree ${CMAKE_BINARY_DIR}/include/${target})
  # Links of headers since removed go; headers generated into the tree stay.
  file(GLOB_RECURSE previous LIST_DIRECTORIES false ${tree}/*)
  foreach(link ${previous})
    if(IS_SYMLINK ${link})
      file(REMOVE ${link})
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${tree}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${tree}/${folder}/${name} SYMBOLIC)
  endforeach()
  set(${out_var} ${tree} PARENT_SCOPE)
endfunction()

# One library per source folder, from the sources found in it (not in its subfolders).
#
#   chatdesk_library(<target> [SHARED] [LIBS <targets>...] [HEADERS_OF <targets>...])
#
# Every project include names its folder ("core/MessagePool.h", "ui/widgets/Navigator.h"). A
# library's headers are on the include path of the library itself and of what links it, and of
# nothing else: an include that runs back up a layer, to a folder the library does not link,
# fails to build. LIBS are linked publicly; HEADERS_OF lends only the headers of other libraries
# (a run-time module implements interfaces declared below it without linking their code). A
# SHARED library is a module the program loads at run time, put beside the program.
function(chatdesk_library target)
  cmake_parse_arguments(ARG "SHARED" "" "LIBS;HEADERS_OF" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(ARG_SHARED)
    add_library(${target} SHARED ${sources})
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src/app)
  else()
    add_library(${target} STATIC ${sources})
  endif()
  chatdesk_rerun_moc_on_new_files(${target} "${sources}")
  chatdesk_header_tree(${target} tree)
  target_include_directories(${target} PUBLIC ${tree})
  foreach(lender ${ARG_HEADERS_OF})
    target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/include/${lender})
  endforeach()
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

# One Qt Test executable per tst_*.cpp file in the calling folder, each registered with CTest.
# Tests reach the helpers of tests/support as "support/<Name>.h".
function(chatdesk_tests prefix)
  cmake_parse_arguments(ARG "" "" "LIBS;ENV;LABELS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(test_source ${tests})
    get_filename_component(name ${test_source} NAME_WE)
    set(target ${prefix}_${name})
    add_executable(${target} ${test_source})
    target_link_libraries(${target} PRIVATE Qt6::Test ${ARG_LIBS})
    add_test(NAME ${prefix}/${name} COMMAND ${target})
    set_tests_properties(${prefix}/${name} PROPERTIES ENVIRONMENT "${ARG_ENV}" TIMEOUT 300)
    if(ARG_LABELS)
      set_tests_properties(${prefix}/${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
  endforeach()
endfunction()
