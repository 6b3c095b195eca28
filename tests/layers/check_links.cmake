# The runtime and the data objects link no widgets. Run as
#   cmake "-DLINKS=<target>=<library>,<library>...;..." -P check_links.cmake
# where each entry names a library and everything it links, directly or through
# others (tests/CMakeLists.txt works that out at configure time). It fails when
# a Qt GUI or widget library is among them.
cmake_minimum_required(VERSION 3.16)

set(forbidden Qt6::Gui Qt6::Widgets Qt6::GuiPrivate Qt6::WidgetsPrivate)
set(faults "")
foreach(entry IN LISTS LINKS)
  string(REGEX REPLACE "=.*$" "" target "${entry}")
  string(REGEX REPLACE "^[^=]*=" "" linked "${entry}")
  string(REPLACE "," ";" linked "${linked}")
  foreach(lib IN LISTS linked)
    if(lib IN_LIST forbidden)
      string(APPEND faults "  ${target} links ${lib}\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Libraries below the UI that link the GUI:\n${faults}")
endif()
message(STATUS "no GUI library below the UI: ${LINKS}")
