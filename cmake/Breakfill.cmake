# Build helpers shared by every folder.

set(BF_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
# CI turns the project's own warnings into errors (scripts/test.sh), so none come back.
option(BREAKFILL_WERROR "Treat warnings in the project's own code as errors" OFF)
if(BREAKFILL_WERROR)
  list(APPEND BF_WARNINGS -Werror)
endif()

# Adds each listed folder that has a CMakeLists.txt.
function(bf_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# bf_library(<name> [STATIC] DIRS <folders...> [DEPS <targets...>] [EXCLUDE <regex>])
# One shared library from every source below the folders (relative to the calling CMakeLists);
# EXCLUDE is matched against each source's path relative to the calling folder.
function(bf_library name)
  cmake_parse_arguments(A "STATIC" "EXCLUDE" "DIRS;DEPS" ${ARGN})
  set(srcs)
  foreach(dir IN LISTS A_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.qrc)
    list(APPEND srcs ${found})
  endforeach()
  if(A_EXCLUDE)
    # Matched against the path below the calling folder, so the checkout's own path
    # never decides what is built.
    set(kept)
    foreach(src IN LISTS srcs)
      file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${src})
      if(NOT rel MATCHES "${A_EXCLUDE}")
        list(APPEND kept ${src})
      endif()
    endforeach()
    set(srcs ${kept})
  endif()
  # The sources are compiled once, into <name>_obj: the shared library the tests load is made
  # from them, and bf_program links them straight into a shipped program, so the program
  # does not pay at every start for loading and binding a few dozen libraries of its own.
  # Our own dependencies map to their _obj twins (only their usage requirements pass on;
  # object files reach only the target that links the _obj library directly).
  set(obj_deps)
  foreach(dep IN LISTS A_DEPS)
    list(APPEND obj_deps $<IF:$<TARGET_EXISTS:${dep}_obj>,${dep}_obj,${dep}>)
  endforeach()
  add_library(${name}_obj OBJECT ${srcs})
  target_include_directories(${name}_obj PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name}_obj PRIVATE ${BF_WARNINGS})
  target_link_libraries(${name}_obj PUBLIC ${obj_deps})
  if(A_STATIC)
    add_library(${name} STATIC)
  else()
    add_library(${name} SHARED)
  endif()
  # Its code is all in the objects, moc's output included.
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
  target_link_libraries(${name} PRIVATE ${name}_obj)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY BF_LIBRARIES ${name})
endfunction()

# bf_program(<target> LIBS <our libraries...>)
# Links the objects of our libraries into a shipped program in place of their shared
# libraries, lowest layer first, so their static objects are built in the order the shared
# libraries gave them. LIBS must name every library of ours the program reaches.
function(bf_program target)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  foreach(lib IN LISTS A_LIBS)
    target_link_libraries(${target} PRIVATE ${lib}_obj)
  endforeach()
endfunction()

# bf_test(<prefix> DIRS <folders> DEPS <targets...> [TIMEOUT <s>] [EXCLUDE <regex>])
# One GoogleTest program per .cpp file below the folders (so one broken file breaks only its
# own program), named <prefix>_<file>; each test case becomes a ctest test. Other .cpp/.h
# files in a "fixtures" folder below are compiled into every program of the call. EXCLUDE
# (matched as bf_library's) leaves out a sub-folder that makes its own call.
# The shared test main gives each program a temporary data root and a scripted UI.
# EXCLUDE leaves out the files whose path matches (a folder with tests of its own).
function(bf_test prefix)
  cmake_parse_arguments(A "" "TIMEOUT;EXCLUDE" "DIRS;DEPS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  if(BREAKFILL_SANITIZE OR BREAKFILL_FUZZ)
    # Instrumented programs run two to three times slower.
    math(EXPR A_TIMEOUT "${A_TIMEOUT} * 3")
  endif()
  set(tests)
  set(fixtures)
  foreach(dir IN LISTS A_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    file(GLOB_RECURSE fx CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/fixtures/*.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/fixtures/*.h)
    list(FILTER found EXCLUDE REGEX "/fixtures/")
    if(A_EXCLUDE)
      # Matched against the path below the calling folder, as for libraries.
      foreach(src IN LISTS found fx)
        file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${src})
        if(rel MATCHES "${A_EXCLUDE}")
          list(REMOVE_ITEM found ${src})
          list(REMOVE_ITEM fx ${src})
        endif()
      endforeach()
    endif()
    list(APPEND tests ${found})
    list(APPEND fixtures ${fx})
  endforeach()
  foreach(src IN LISTS tests)
    get_filename_component(base ${src} NAME_WE)
    set(name ${prefix}_${base})
    add_executable(${name} ${src} ${fixtures})
    target_compile_options(${name} PRIVATE ${BF_WARNINGS})
    target_link_libraries(${name} PRIVATE bf_testsupport ${A_DEPS})
    gtest_discover_tests(${name}
      TEST_PREFIX "${prefix}."
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT ${A_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_OFFSCREEN_NO_GLX=1;LC_ALL=C.UTF-8")
  endforeach()
endfunction()

# bf_xcb_test(<prefix> <program> <name> <gtest filter>)
# Runs the tests of a bf_test program that the filter picks once more on a real X server
# (tests/with-xvfb.sh starts an Xvfb of its own), where timing and focus differ from the
# offscreen platform's; without Xvfb they run offscreen. Named <prefix>.xcb.<name>.
function(bf_xcb_test prefix program name filter)
  add_test(NAME ${prefix}.xcb.${name}
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/with-xvfb.sh $<TARGET_FILE:${program}> --gtest_filter=${filter})
  # A filter that picks no test fails, so a renamed test is not passed by running nothing.
  set_tests_properties(${prefix}.xcb.${name} PROPERTIES TIMEOUT 120 ENVIRONMENT "LC_ALL=C.UTF-8"
    FAIL_REGULAR_EXPRESSION "PASSED  \\] 0 tests")
endfunction()

# bf_module(<name> <source> LIBS <outside libraries...>)
# A library the programs and tests load at run time (lib<name>.so in the library folder). It
# links outside libraries only, so loading it brings no second copy of ours, and shows only
# the functions it marks for export.
function(bf_module name source)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  add_library(${name} MODULE ${source})
  set_target_properties(${name} PROPERTIES PREFIX "lib" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${BF_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
endfunction()
