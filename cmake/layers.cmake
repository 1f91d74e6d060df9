# The layer check: every source file of a module may include only headers of
# its own module and of the modules below it, and no portable file includes a
# Win32 header, and no file outside view/ defines a method of View (a layer
# above keeps its part of a view in a record of its own and its operations as
# functions taking the view). Run by the build (target
# velm_layers) before any module compiles; one upward include stops the build
# with the file, the line and the rule it breaks.
#
#   cmake -DSOURCE_DIR=<tree> [-DSTAMP=<file>] -P cmake/layers.cmake
#
# The order: lib -> lib/coi -> lib/fileset -> settings -> text -> search
# -> view -> bookmarks, editor -> app -> setup; lib/tool sits on the library
# (lib, lib/coi, lib/fileset) alone.
# res/ holds resource ids only and may be included anywhere; the program's
# WinMain (app/main_win.cpp) may include setup/ as well.
#
cmake_minimum_required(VERSION 3.24)

# The folders each module may include, itself first.
set(allowed_lib         lib)
set(allowed_lib_coi     lib/coi ${allowed_lib})
set(allowed_lib_fileset lib/fileset ${allowed_lib_coi})
set(allowed_lib_tool    lib/tool ${allowed_lib_fileset})
set(allowed_settings    settings ${allowed_lib_fileset})
set(allowed_text       text ${allowed_settings})
set(allowed_search     search ${allowed_text})
set(allowed_view       view ${allowed_search})
set(allowed_bookmarks  bookmarks ${allowed_view})
set(allowed_editor     editor ${allowed_view})
set(allowed_app        app bookmarks editor ${allowed_view})
set(allowed_setup      setup ${allowed_app})

set(modules lib lib/coi lib/fileset lib/tool settings text search view bookmarks editor app setup)

set(faults "")
foreach(module ${modules})
  string(REPLACE "/" "_" rules ${module})
  file(GLOB files ${SOURCE_DIR}/${module}/*.cpp ${SOURCE_DIR}/${module}/*.h)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
      if(NOT header MATCHES "/")
        continue()   # a header beside the file
      endif()
      get_filename_component(folder ${header} DIRECTORY)
      if(folder STREQUAL "res" OR folder IN_LIST allowed_${rules})
        continue()
      endif()
      # The program's WinMain (app/main_win.cpp) is the program, not part of
      # app/: it sets up every module and may include the top one.
      if(file MATCHES "/app/main_win\\.cpp$" AND folder STREQUAL "setup")
        continue()
      endif()
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
      list(JOIN allowed_${rules} ", " permitted)
      string(APPEND faults "\n  ${shown}: #include \"${header}\": ${module}/ may include only ${permitted}")
    endforeach()
  endforeach()
endforeach()

# The platform boundary: portable files name no Win32 header. The Win32 bodies
# live in *_win.cpp files beside their portable module.
set(win32_headers windows.h shlobj.h shellapi.h commdlg.h commctrl.h objbase.h ole2.h shlwapi.h mmsystem.h
    winreg.h winuser.h winbase.h io.h)
foreach(module ${modules})
  file(GLOB files ${SOURCE_DIR}/${module}/*.cpp ${SOURCE_DIR}/${module}/*.h)
  list(FILTER files EXCLUDE REGEX "_win\\.cpp$")
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*$" "\\1" header "${line}")
      string(TOLOWER "${header}" header)
      if(header IN_LIST win32_headers)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        string(APPEND faults "\n  ${shown}: #include <${header}>: a portable file; its Win32 body goes into a *_win.cpp beside it")
      endif()
    endforeach()
  endforeach()
endforeach()

# The view is defined in view/ alone: a definition of a View method starts a
# line with its return type (or with View:: itself for the constructor).
foreach(module ${modules})
  if(module STREQUAL "view")
    continue()
  endif()
  file(GLOB files ${SOURCE_DIR}/${module}/*.cpp ${SOURCE_DIR}/${module}/*.h)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^(View::|[A-Za-z_][^/(]*[ \t*&]View::)~?[A-Za-z_0-9]+[ \t]*\\(")
    foreach(line ${lines})
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
      string(APPEND faults "\n  ${shown}: ${line}: View's methods are defined in view/; a layer above writes a function taking the view")
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "layer faults (a lower module that needs something above declares an interface; View belongs to view/):${faults}")
endif()
if(STAMP)
  file(WRITE ${STAMP} "layers checked\n")
endif()
