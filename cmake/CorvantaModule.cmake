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
