# Precompiled Qt headers. Parsing the Qt headers is most of the time of compiling a source here
# (two of a test's four seconds), so the build makes three precompiled headers, one per Qt floor
# (Core; Gui; Widgets), and every target of the project reuses the one of its floor.
#
# GCC takes a precompiled header only where each macro defined when it was made is defined the
# same way, and where no macro defined only now is one the Qt headers test. The floors follow the
# QT_<MODULE>_LIB macros that Qt's targets define: a target that links Widgets has QT_CORE_LIB,
# QT_GUI_LIB and QT_WIDGETS_LIB, as the Widgets header does. Qt Test stays out: its headers test
# QT_TESTCASE_BUILDDIR, which differs from one test folder to the next. CMake compiles with
# -Winvalid-pch, which -Werror makes fail the build on a header GCC refuses: a mismatch never
# silently costs the time back.
#
# The sources still include what they use: the naming check compiles them without these headers.

set(CHATDESK_PCH_FLOORS core gui widgets)
set(chatdesk_pch_core_qt Qt6::Core)
set(chatdesk_pch_gui_qt Qt6::Core Qt6::Gui)
set(chatdesk_pch_widgets_qt Qt6::Core Qt6::Gui Qt6::Widgets)

foreach(floor ${CHATDESK_PCH_FLOORS})
  add_library(chatdesk_pch_${floor} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch/empty.cpp)
  set_target_properties(chatdesk_pch_${floor} PROPERTIES AUTOMOC OFF)
  target_link_libraries(chatdesk_pch_${floor} PRIVATE ${chatdesk_pch_${floor}_qt})
  target_precompile_headers(chatdesk_pch_${floor} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/${floor}.h)
endforeach()

# The highest Qt floor whose macros `target` compiles with, in `out_var` ("" when it links no
# Qt): those of what it links, and of what they pass on to it (not their private links).
function(chatdesk_pch_floor target out_var)
  get_target_property(queue ${target} LINK_LIBRARIES)
  set(seen "")
  set(floor "")
  while(queue)
    list(POP_FRONT queue item)
    if(NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
      continue()
    endif()
    if(item STREQUAL Qt6::Widgets)
      set(floor widgets)
    elseif(item STREQUAL Qt6::Gui AND NOT floor STREQUAL widgets)
      set(floor gui)
    elseif(item STREQUAL Qt6::Core AND floor STREQUAL "")
      set(floor core)
    endif()
    get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
    foreach(link ${links})
      # $<LINK_ONLY:...> is a private link, which passes on no macros.
      if(NOT link MATCHES "^\\$<" AND NOT link STREQUAL "links-NOTFOUND")
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out_var} "${floor}" PARENT_SCOPE)
endfunction()

# Gives every compiled target below `dir` the precompiled header of its floor. Run once, after
# all targets exist, so that a test or library added in any folder in the usual way gets it. A
# target that sets precompiled headers of its own, or DISABLE_PRECOMPILE_HEADERS, is left alone.
function(chatdesk_precompile_headers dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR target MATCHES "^chatdesk_pch_|_resources_[0-9]+$" OR own OR reused OR disabled)
      continue()
    endif()
    chatdesk_pch_floor(${target} floor)
    if(NOT floor)
      continue()
    endif()
    target_precompile_headers(${target} REUSE_FROM chatdesk_pch_${floor})
    # A source compiled with options of its own (-fno-rtti) cannot take a header made without
    # them; the empty file moc leaves for a program whose source includes its own moc output
    # would only spend the loading of the header.
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      get_source_file_property(options ${source} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
      get_source_file_property(flags ${source} TARGET_DIRECTORY ${target} COMPILE_FLAGS)
      if(options OR flags)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
          PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
    if(type STREQUAL EXECUTABLE)
      get_target_property(binary_dir ${target} BINARY_DIR)
      set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    chatdesk_precompile_headers(${subdir})
  endforeach()
endfunction()
