# One library per source folder: every .cpp below the folder (not in subfolders
# that are libraries of their own) goes into it. The libraries are shared: a
# hundred test programs then hold only their own code, and a whole build with
# its debug information stays near 1.5 GB instead of 7 GB.
function(orb_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE_DIRS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    # A folder whose code has not been written yet still gives a (empty) library.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// empty\n")
    set(srcs ${stub})
  endif()
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# One test program per *_test.cpp file of the calling folder, each linked with the
# shared test main (QApplication offscreen + GoogleTest) and the given libraries.
function(orb_tests)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  foreach(t ${tests})
    get_filename_component(base ${t} NAME_WE)
    set(exe ${prefix}_${base})
    add_executable(${exe} ${t})
    target_link_libraries(${exe} PRIVATE orb_test_main ${ARG_DEPS} GTest::gtest GTest::gmock)
    target_compile_definitions(${exe} PRIVATE ORB_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  endforeach()
endfunction()

# A window test program run again on a real X display of its own (Xvfb), once
# without a window manager and once with openbox (tests/support/en_pantalla.sh):
# frames, placement and the maximized state as a clerk's desktop gives them. A
# display or window manager that cannot be started skips the test, saying why.
function(orb_test_en_pantalla exe)
  foreach(modo sin_gestor con_gestor)
    set(opcion "")
    if(modo STREQUAL "con_gestor")
      set(opcion "--gestor")
    endif()
    add_test(NAME ${exe}_${modo}
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/en_pantalla.sh ${opcion} $<TARGET_FILE:${exe}>)
    set_tests_properties(${exe}_${modo} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  endforeach()
endfunction()

# A window test program run again under a font configuration whose default
# sans-serif is another family than the one the windows are laid out with
# (tests/support/otra_sans.conf): every text still fits, because the windows name
# the families they draw with instead of taking the desktop's default.
function(orb_test_otra_sans exe)
  cmake_parse_arguments(ARG "" "FILTER" "" ${ARGN})
  set(filtro "")
  if(ARG_FILTER)
    set(filtro TEST_FILTER "${ARG_FILTER}")
  endif()
  # Each test in a process of its own, as the first run has it: a test that ran
  # before in the same process may have set what the one after it must not need.
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    TEST_SUFFIX "/otra_sans"
    TEST_LIST ${exe}_otra_sans
    ${filtro}
    # (the test entry puts a program without a display on the offscreen platform)
    PROPERTIES ENVIRONMENT "FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/tests/support/otra_sans.conf"
               TIMEOUT 300)
endfunction()
