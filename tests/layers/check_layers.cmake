# Imports run down the layers only. Every #include "folder/..." of a source file
# below SOURCE_DIR/src, and of a test below SOURCE_DIR/tests, must name a folder of
# the file's own layer or of one below it. Run as
#   cmake -DSOURCE_DIR=<tree> -P check_layers.cmake
# It fails, naming each file and include, when one runs up a layer, and when a
# file lies in a folder that has no layer yet.
#
# The layers, bottom up; folders on one line (comma separated) share a layer. A new
# library folder gets its place here, so that where it stands is decided, not guessed.
cmake_minimum_required(VERSION 3.16)

set(layers
  "platform/runtime"
  "platform/ado"
  "platform/ui"
  "dorvzel2"
  "state"
  "data,actionbar"
  "lookup"
  "session"
  "numbering"
  "listapipe"
  "codesearch"
  "lotdialogs"
  "voucherpicker"
  "voucher"
  "eliminacion"
  "quotations"
  "sheet")
# The layers below the UI (the runtime, the data objects) use Qt Core only: no
# header of Qt's GUI or widget modules.
set(core_only_layers 1 2)
set(gui_headers_regex "^[ \t]*#[ \t]*include[ \t]*<(QtGui/|QtWidgets/|QGuiApplication|QApplication|QWidget|QDialog|QMessageBox|QColor|QFont|QPixmap|QImage|QPainter|QPalette|QIcon|QKeyEvent|QMouseEvent|QScreen|QClipboard)")

# Test folders that are in no layer: the shared test helpers, and tests of the
# tools and of the layering itself.
set(free_test_folders support tools layers)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers.cmake: SOURCE_DIR is not set")
endif()

# The layer (1 = bottom) of a path relative to src/ or tests/; 0 when none holds it.
# The longest folder that starts the path wins (platform/ui before platform).
function(layer_of rel out)
  set(rank 0)
  set(best 0)
  set(best_len 0)
  foreach(line IN LISTS layers)
    math(EXPR rank "${rank} + 1")
    string(REPLACE "," ";" folders "${line}")
    foreach(folder IN LISTS folders)
      string(LENGTH "${folder}" len)
      string(FIND "${rel}/" "${folder}/" at)
      if(at EQUAL 0 AND len GREATER best_len)
        set(best ${rank})
        set(best_len ${len})
      endif()
    endforeach()
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

set(faults "")
set(checked 0)
foreach(root src tests)
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}/${root}"
       "${SOURCE_DIR}/${root}/*.h" "${SOURCE_DIR}/${root}/*.cpp")
  foreach(rel IN LISTS files)
    string(REGEX MATCH "^[^/]+" top "${rel}")
    if(root STREQUAL "tests" AND top IN_LIST free_test_folders)
      continue()
    endif()
    if(NOT rel MATCHES "/")
      continue()   # files at the top of src/ or tests/ (none today)
    endif()
    layer_of("${rel}" own)
    if(own EQUAL 0)
      string(APPEND faults "  ${root}/${rel}: its folder has no layer in ${CMAKE_CURRENT_LIST_FILE}\n")
      continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${root}/${rel}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
    foreach(inc IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" target "${inc}")
      string(REGEX MATCH "^[^/]+" inc_top "${target}")
      if(inc_top IN_LIST free_test_folders)
        continue()   # test helpers (support/...)
      endif()
      layer_of("${target}" theirs)
      if(theirs GREATER own)
        string(APPEND faults "  ${root}/${rel}: #include \"${target}\" runs up a layer\n")
      endif()
    endforeach()
    if(own IN_LIST core_only_layers)
      file(STRINGS "${SOURCE_DIR}/${root}/${rel}" gui REGEX "${gui_headers_regex}")
      foreach(inc IN LISTS gui)
        string(STRIP "${inc}" inc)
        string(APPEND faults "  ${root}/${rel}: ${inc}: Qt GUI below the UI layer\n")
      endforeach()
    endif()
    math(EXPR checked "${checked} + 1")
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that break the layering:\n${faults}")
endif()
message(STATUS "${checked} files checked: every include runs down the layers")
