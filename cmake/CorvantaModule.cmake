# Helpers shared by every deliverable's CMakeLists.

# The real map files of other programs that tests read where they lie. A
# clone without this folder skips those tests; under CI they fail instead
# (common/tests/CorpusTestSupport.h).
set(CV_CORPUS_DIR "${CMAKE_SOURCE_DIR}/../shared/corpus" CACHE PATH
    "Folder of real map files the tests read in place")

# cv_add_test(NAME SOURCES... [LIBS libs...] [XVFB])
# A GoogleTest program run by CTest offscreen; with XVFB it runs in a real X
# server (xvfb-run) instead. Test programs live in the build's tests/ folder.
function(cv_add_test name)
  cmake_parse_arguments(T "XVFB" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock Qt6::Test ${T_LIBS})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH "${CV_INSTALL_DIR}")
  target_compile_definitions(${name} PRIVATE
    CV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    CV_CORPUS_DIR="${CV_CORPUS_DIR}"
    CV_INSTALL_DIR="${CV_INSTALL_DIR}"
    CV_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
  if(T_XVFB)
    add_test(NAME ${name}
      COMMAND xvfb-run -a -s "-screen 0 1600x1200x24" $<TARGET_FILE:${name}>)
    # The test command exports QT_QPA_PLATFORM=offscreen for every test; a
    # test that needs the X server must not inherit it.
    set_tests_properties(${name} PROPERTIES LABELS xvfb ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "CV_TEST_OUTPUT_DIR=${CMAKE_BINARY_DIR}/test-output")
endfunction()

# cv_stamp_version(TARGET) compiles the version record (FileVersion and friends)
# into the binary's own ELF section, where GetVerInfo reads it without running it.
function(cv_stamp_version target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/VersionRecord.cpp.in ${out} @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()

# cv_add_asan_copy(COPY OF DIR): the shared library OF built a second time,
# instrumented with AddressSanitizer, as target COPY with OF's file name in
# DIR. A test linked to COPY (see cv_asan_test) loads it in place of OF; the
# rest of the program stays as built, its frees still tracked, so any use of
# freed memory in OF's code ends the run. -O1 -g1: quick to build, still exact
# about the faulting line.
set(CV_ASAN_FLAGS -fsanitize=address -fno-omit-frame-pointer)
function(cv_add_asan_copy copy of dir)
  get_target_property(of_dir ${of} SOURCE_DIR)
  get_target_property(of_sources ${of} SOURCES)
  set(sources)
  foreach(source ${of_sources})
    if(NOT IS_ABSOLUTE ${source} AND NOT source MATCHES "^\\$<")
      set(source ${of_dir}/${source})
    endif()
    list(APPEND sources ${source})
  endforeach()
  add_library(${copy} SHARED ${sources})
  get_target_property(of_includes ${of} INCLUDE_DIRECTORIES)
  get_target_property(of_links ${of} LINK_LIBRARIES)
  get_target_property(of_name ${of} OUTPUT_NAME)
  if(NOT of_name)
    set(of_name ${of})
  endif()
  target_include_directories(${copy} PUBLIC ${of_includes})
  target_link_libraries(${copy} PUBLIC ${of_links})
  target_compile_options(${copy} PRIVATE ${CV_ASAN_FLAGS} -O1 -g1)
  target_link_options(${copy} PUBLIC ${CV_ASAN_FLAGS})
  set_target_properties(${copy} PROPERTIES
    OUTPUT_NAME ${of_name}
    LIBRARY_OUTPUT_DIRECTORY ${dir}
    BUILD_RPATH "${CV_INSTALL_DIR}")
endfunction()

# cv_asan_test(NAME DIR): the test NAME (made by cv_add_test) instrumented,
# finding its instrumented copies in DIR first. Use after free and the like
# end the run; leaks at exit are not its concern.
function(cv_asan_test name dir)
  target_compile_options(${name} PRIVATE ${CV_ASAN_FLAGS} -O1 -g1)
  set_target_properties(${name} PROPERTIES BUILD_RPATH "${dir};${CV_INSTALL_DIR}")
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:halt_on_error=1")
endfunction()
