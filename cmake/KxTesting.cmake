# Test helpers.
#
#   kx_add_test(<name> LABEL <area> SOURCES <files...> [LIBS <targets...>]
#               [DISPLAY] [SOUND] [TIMEOUT <seconds>] [ARGS <args...>])
#
# builds a GoogleTest executable (gtest_main is linked) and registers it with
# CTest under the label <area> (with KX_TEST_MERGE, below, the programs of
# one label are built as one; the tests stay as they are). Every test runs
# through tests/harness/run-test.sh, which gives it a fresh temporary HOME and
# XDG_DATA_HOME (removed afterwards); DISPLAY runs it under xvfb-run with
# Mesa's llvmpipe. Every test runs with ALSOFT_DRIVERS=null (SOUND, which
# marks a test that plays sound, changes nothing more).
#
#   kx_add_test_command(<name> LABEL <area> COMMAND <cmd...> [DISPLAY] [SOUND] [TIMEOUT <s>])
#
# registers an existing command (a tool, a script) with the same harness.
#
#   kx_add_fuzzer(<name> SOURCES <files...> [LIBS <targets...>] [CORPUS <dir>] [LABEL <area>])
#
# builds a fuzz target defining LLVMFuzzerTestOneInput. With KX_FUZZ (clang)
# it is a libFuzzer binary; otherwise it is linked with a replay driver and,
# when CORPUS is given, CTest replays every file of the corpus through it.
#
#   kx_add_benchmark(<name> SOURCES <files...> [LIBS <targets...>])
#
# builds a Google Benchmark program (never run by CTest).

set(KX_TEST_RUNNER ${PROJECT_SOURCE_DIR}/tests/harness/run-test.sh)

# The test, fuzz and benchmark programs by kind, one "kind target" a line
# (read by scripts/build-cost.sh).
set(KX_TEST_TARGETS_FILE ${PROJECT_BINARY_DIR}/kx-test-targets.txt)
file(WRITE ${KX_TEST_TARGETS_FILE} "")

# Helpers shared by tests of several modules (tests/harness/include/kxtest/).
add_library(kx_test_support INTERFACE)
target_include_directories(kx_test_support INTERFACE ${PROJECT_SOURCE_DIR}/tests/harness/include)

# A test program's own sources (files in a tests/ or harness folder, or
# named *Test.cpp, *_test.cpp, *Tests.cpp) are compiled with
# KX_TEST_OPTIMIZE: they are about half the build and run briefly. The
# code under test, in the libraries and in sources a test compiles from the
# program's folders, keeps the build type's optimisation.
#
# KX_TEST_OPTIMIZE_EXCEPT lists test sources that keep the build type's
# optimisation all the same (none now).
#
# With PCH, a source compiled at the build type's optimisation in a program
# that uses the test programs' precompiled header (kx_test_pch, compiled
# with KX_TEST_OPTIMIZE) is compiled without it: GCC 12 crashes on a
# precompiled header made at another -O level. A test program's sources are
# sorted when its folder's CMakeLists.txt has been read, so a source added
# with target_sources in that file is sorted too (one added from another
# folder is not).
set(KX_TEST_OPTIMIZE_EXCEPT)
function(_kx_is_test_source path out)
  get_filename_component(file "${path}" NAME_WE)
  if(NOT path IN_LIST KX_TEST_OPTIMIZE_EXCEPT AND
     (path MATCHES "/(tests|harness|testkit)/" OR file MATCHES "(Test|Tests|_test)$"))
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(_kx_test_sources_optimize)
  cmake_parse_arguments(O "PCH" "" "" ${ARGN})
  foreach(src ${O_UNPARSED_ARGUMENTS})
    if(src MATCHES "\\$<")
      continue()
    endif()
    get_filename_component(path "${src}" ABSOLUTE)
    if(O_PCH AND NOT path MATCHES "\\.(cpp|cc|cxx)$")
      set_property(SOURCE "${src}" PROPERTY SKIP_PRECOMPILE_HEADERS ON)  # a C file, a header
      continue()
    elseif(KX_TEST_OPTIMIZE STREQUAL "")
      continue()
    endif()
    _kx_is_test_source("${path}" test)
    if(test)
      get_source_file_property(done "${src}" KX_TEST_OPTIMIZED)
      if(NOT done)
        set_property(SOURCE "${src}" APPEND PROPERTY COMPILE_OPTIONS ${KX_TEST_OPTIMIZE})
        set_property(SOURCE "${src}" PROPERTY KX_TEST_OPTIMIZED TRUE)
      endif()
    elseif(O_PCH)
      set_property(SOURCE "${src}" PROPERTY SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# KX_TEST_UNITY: a test program of two or more C++ files, all of them test
# sources, is compiled as unity units of up to KX_TEST_UNITY_BATCH files
# each (CMake's UNITY_BUILD): the precompiled header is loaded, and the
# headers it leaves out parsed, once a unit instead of once a file, and the
# inline code they share is generated once. Its files then take
# KX_TEST_OPTIMIZE from the program, not each its own (CMake compiles a
# file with options of its own alone). The files of one unit share one
# translation unit: a name local to a file (in an anonymous namespace, a
# static function, a macro) must not clash with another file's, and a
# `using namespace` at the top of a file reaches the files after it. A file
# whose names clash gets a namespace of its own around its anonymous one
# (namespace vgame_test::mask_menu_step); one that cannot share a unit is
# marked SKIP_UNITY_BUILD_INCLUSION in its folder. A program that holds a
# source of the code under test is compiled file by file.
# -DKX_TEST_UNITY=OFF compiles every test file alone, as before.
option(KX_TEST_UNITY "Compile the test programs' sources as unity units" ON)
set(KX_TEST_UNITY_BATCH 8 CACHE STRING "Test sources in one unity unit (KX_TEST_UNITY)")

function(_kx_test_target_sources name)
  _kx_test_merge_check(${name})
  get_target_property(sources ${name} SOURCES)
  if(KX_TEST_UNITY)
    set(unity TRUE)
    set(files 0)
    foreach(src ${sources})
      if(src MATCHES "\\$<")
        continue()
      endif()
      get_filename_component(path "${src}" ABSOLUTE)
      if(NOT path MATCHES "\\.(cpp|cc|cxx)$")
        continue()
      endif()
      _kx_is_test_source("${path}" test)
      if(NOT test)
        set(unity FALSE)
      endif()
      math(EXPR files "${files} + 1")
    endforeach()
    if(unity AND files GREATER 1)
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KX_TEST_UNITY_BATCH})
      target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${KX_TEST_OPTIMIZE}>)
      # GCC takes an included file for a header and reports a fixture in an
      # anonymous namespace under a test's class (-Wsubobject-linkage): in
      # a unit of test files that is what a single test file does.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
      endif()
      foreach(src ${sources})
        if(NOT src MATCHES "\\$<" AND NOT src MATCHES "\\.(cpp|cc|cxx)$")
          set_property(SOURCE "${src}" PROPERTY SKIP_PRECOMPILE_HEADERS ON)  # a C file, a header
        endif()
      endforeach()
      return()
    endif()
  endif()
  _kx_test_sources_optimize(PCH ${sources})
endfunction()

# The test programs' precompiled header: GoogleTest and the standard headers
# most tests include, parsed once for all of them (each test file spent
# about a third of its time on them). The programs reuse it, so they are
# all compiled with its flags: -pthread (which some libraries' flags add),
# an executable's -fPIE and KX_TEST_OPTIMIZE. A program whose flags differ
# all the same gets a warning (not an error) and GCC's fallback: the headers
# parsed as before.
add_library(kx_test_pch OBJECT ${PROJECT_SOURCE_DIR}/tests/harness/test_pch.cpp)
set_target_properties(kx_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
target_link_libraries(kx_test_pch PRIVATE kx_test_support GTest::gtest GTest::gmock)
target_compile_options(kx_test_pch PRIVATE -fPIE -pthread ${KX_TEST_OPTIMIZE})
set(KX_TEST_PCH_HEADERS
  <gtest/gtest.h> <gmock/gmock.h>
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
  <functional> <limits> <map> <memory> <set> <sstream> <string> <thread> <utility> <vector>)
target_precompile_headers(kx_test_pch PRIVATE ${KX_TEST_PCH_HEADERS})
# GCC 12 with the header precompiled reports std::string's own inlined copy
# in `std::string(a) + b` as out of bounds or overlapping (-Warray-bounds,
# -Wstringop-overflow, -Wrestrict: known false reports of that version);
# the test programs leave those warnings out there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(KX_TEST_PCH_WARNINGS -Wno-array-bounds -Wno-stringop-overflow -Wno-restrict)
endif()

#   kx_test_kit_pch(<kit library> HEADERS <headers...>)
#
# A test kit's own precompiled header: the test programs' headers and the
# kit's headers its tests include most (a game test spent about half its
# compile on the kit's headers). Every test program that links the kit
# directly (kx_add_test's LIBS or target_link_libraries, in any folder)
# reuses it instead of kx_test_pch; a program linking two kits takes the
# first registered. Made with the same flags as kx_test_pch.
function(kx_test_kit_pch kit)
  cmake_parse_arguments(K "" "" "HEADERS" ${ARGN})
  set(pch kx_test_pch_${kit})
  add_library(${pch} OBJECT ${PROJECT_SOURCE_DIR}/tests/harness/test_pch.cpp)
  set_target_properties(${pch} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_link_libraries(${pch} PRIVATE kx_test_support GTest::gtest GTest::gmock ${kit})
  target_compile_options(${pch} PRIVATE -fPIE -pthread ${KX_TEST_OPTIMIZE} ${KX_TEST_PCH_WARNINGS})
  target_precompile_headers(${pch} PRIVATE ${KX_TEST_PCH_HEADERS} ${K_HEADERS})
  set_property(GLOBAL APPEND PROPERTY KX_TEST_KITS ${kit})
endfunction()

# At the end of the top folder, when every kit and every link is known: a
# test program linking a kit reuses the kit's header.
function(_kx_test_kit_pch name)
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  get_property(kits GLOBAL PROPERTY KX_TEST_KITS)
  get_target_property(libs ${name} LINK_LIBRARIES)
  foreach(kit ${kits})
    if(kit IN_LIST libs)
      set_property(TARGET ${name} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM kx_test_pch_${kit})
      add_dependencies(${name} kx_test_pch_${kit})
      return()
    endif()
  endforeach()
endfunction()

# The fuzz targets' replay driver and their unflushed atomic writes, compiled
# once for all of them (object libraries: every target links the objects
# themselves, so the writes' static initialiser stays in).
if(NOT KX_FUZZ)
  add_library(kx_fuzz_replay_main OBJECT ${PROJECT_SOURCE_DIR}/tests/harness/fuzz_replay_main.cpp)
  _kx_test_sources_optimize(${PROJECT_SOURCE_DIR}/tests/harness/fuzz_replay_main.cpp)
  # Its --help and wrong calls answer as every tool's do (kxtool/Usage.h).
  target_include_directories(kx_fuzz_replay_main PRIVATE ${PROJECT_SOURCE_DIR}/tools/toolusage/include)
endif()

# KX_TEST_MERGE: the test programs of one label are built as one program
# (tests_<label>) when they also share their folder, display and sound, link
# set, definitions, options, include folders and precompiled header: its
# files are those of all of them, in unity units as KX_TEST_UNITY decides
# (a clash of names local to a file is mended as for a program's own files,
# above), linked once instead of once a program (most link the whole game).
# Each CTest test keeps its name, label, properties and arguments and runs
# that program with --kx_sources (tests/harness/run-test.sh --sources,
# tests/harness/test_main.cpp): only the cases of its own program's files,
# and none fails the test. A merged program keeps its own target, no longer
# built by default: `cmake --build build --target <program>` builds it (for
# the docs' commands that run it) and the program its tests run. A program
# stays alone when it
#   - holds a source that is not a test source, has options of its own, is
#     generated or kept out of unity units;
#   - has its own main, a global test environment, death tests, reads its
#     own executable's path or name, or replaces a global allocation
#     function (operator new or delete, malloc and its kin): text found in
#     its files;
#   - sets its output folder or name, or has KX_TEST_ALONE set (another test
#     runs it by its target's file: set it beside that use).
# The folder is part of the key since the program's folder is where the
# platform looks for the bundle's resources (BundlePaths). -DKX_TEST_MERGE=OFF
# builds every program of its own, as before.
option(KX_TEST_MERGE "Build the test programs of one label as one program" ON)
# The merged programs, one "program member..." a line.
set(KX_TEST_MERGED_FILE ${PROJECT_BINARY_DIR}/kx-test-merged.txt)
file(WRITE ${KX_TEST_MERGED_FILE} "")

# The main of a merged program (tests/harness/test_main.cpp), compiled once.
add_library(kx_test_main OBJECT ${PROJECT_SOURCE_DIR}/tests/harness/test_main.cpp)
target_link_libraries(kx_test_main PRIVATE kx_test_support GTest::gtest)
_kx_test_sources_optimize(${PROJECT_SOURCE_DIR}/tests/harness/test_main.cpp)

# At the end of the program's folder, before its sources are sorted: whether
# it can be merged, its files and its own options.
function(_kx_test_merge_check name)
  get_target_property(options ${name} COMPILE_OPTIONS)
  set_property(TARGET ${name} PROPERTY KX_TEST_OPTIONS "${options}")
  set(why "")
  set(files)
  set(relative)
  get_target_property(sources ${name} SOURCES)
  foreach(src ${sources})
    if(src MATCHES "\\$<")
      set(why "sources by a generator expression")
      break()
    endif()
    get_filename_component(path "${src}" ABSOLUTE)
    _kx_is_test_source("${path}" test)
    if(NOT path MATCHES "\\.(cpp|cc|cxx)$" OR NOT test)
      set(why "${src} is not a test source")
      break()
    endif()
    foreach(prop COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES OBJECT_DEPENDS GENERATED
                 SKIP_UNITY_BUILD_INCLUSION UNITY_GROUP SKIP_PRECOMPILE_HEADERS)
      get_source_file_property(value "${src}" ${prop})
      if(value)
        set(why "${src} has ${prop}")
        break()
      endif()
    endforeach()
    if(why)
      break()
    endif()
    file(READ "${path}" text)
    if(text MATCHES "AddGlobalTestEnvironment")
      set(why "${src} adds a global test environment")
    elseif(text MATCHES "int[ \t\r\n]+main[ \t]*\\(")
      set(why "${src} has a main")
    elseif(text MATCHES "(EXPECT|ASSERT)_(DEBUG_)?(DEATH|EXIT)|death_test_style")
      set(why "${src} has death tests")
    elseif(text MATCHES "/proc/self/exe|argv\\[0\\]|GetArgvs|program_invocation")
      set(why "${src} reads its executable's path or name")
    elseif(text MATCHES "void[ \t]*\\*?[ \t]*operator[ \t]+(new|delete)"
           OR text MATCHES "extern \"C\"[^;{(]*[ \t*](malloc|calloc|realloc|free|aligned_alloc|posix_memalign)[ \t]*\\(")
      # Every test of a merged program would run on its replacement.
      set(why "${src} replaces a global allocation function")
    endif()
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${path}")
    if(rel MATCHES "^\\.\\./")
      set(why "${src} is outside the checkout")
    endif()
    if(why)
      break()
    endif()
    list(APPEND files "${path}")
    list(APPEND relative "${rel}")
  endforeach()
  set_target_properties(${name} PROPERTIES KX_TEST_ALONE_WHY "${why}" KX_TEST_FILES "${files}")
  string(REPLACE ";" "," relative "${relative}")
  set_property(TARGET ${name} PROPERTY KX_TEST_RELATIVE_FILES "${relative}")
endfunction()

# At the end of the top folder: the programs grouped and merged.
function(_kx_test_merge)
  if(NOT KX_TEST_MERGE)
    return()
  endif()
  get_property(programs GLOBAL PROPERTY KX_TEST_PROGRAMS)
  set(candidates)
  foreach(name ${programs})
    get_target_property(why ${name} KX_TEST_ALONE_WHY)
    get_target_property(alone ${name} KX_TEST_ALONE)
    get_target_property(files ${name} KX_TEST_FILES)
    if(why OR alone OR NOT files)
      continue()
    endif()
    list(APPEND candidates ${name})
  endforeach()
  _kx_merge_by(_kx_test_merge_group NAMES ${candidates}
    PROPERTIES KX_TEST_KEY BINARY_DIR LINK_LIBRARIES COMPILE_DEFINITIONS KX_TEST_OPTIONS INCLUDE_DIRECTORIES
               LINK_OPTIONS LINK_DIRECTORIES PRECOMPILE_HEADERS_REUSE_FROM CXX_STANDARD COMPILE_FEATURES)
endfunction()

# The programs NAMES grouped by the values of their PROPERTIES, CALLBACK called
# with each group of two or more, in the order of the groups' first programs.
# A program with an output place or name of its own stays alone.
function(_kx_merge_by callback)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "NAMES;PROPERTIES")
  set(hashes)
  foreach(name ${arg_NAMES})
    set(own FALSE)
    foreach(prop RUNTIME_OUTPUT_DIRECTORY OUTPUT_NAME RUNTIME_OUTPUT_NAME SUFFIX)
      get_target_property(value ${name} ${prop})
      if(value)
        set(own TRUE)
      endif()
    endforeach()
    if(own)
      continue()
    endif()
    set(key)
    foreach(prop ${arg_PROPERTIES})
      get_target_property(value ${name} ${prop})
      string(APPEND key "${prop}=${value}|")
    endforeach()
    string(MD5 hash "${key}")
    list(APPEND hashes ${hash})
    list(APPEND group_${hash} ${name})
  endforeach()
  list(REMOVE_DUPLICATES hashes)
  foreach(hash ${hashes})
    list(LENGTH group_${hash} count)
    if(count GREATER 1)
      cmake_language(CALL ${callback} ${group_${hash}})
    endif()
  endforeach()
endfunction()

# The program that stands for MEMBERS: named BASE (BASE_2, ... where that is
# taken), built from the files each member lists in FILES_PROPERTY, listed in
# the targets file as KIND, with the first member's PROPERTIES. Sets OUT to its
# name and OUT_DEPENDS to the members' added dependencies.
function(_kx_merged_program out out_depends base kind files_property properties)
  set(members ${ARGN})
  list(GET members 0 first)
  set(merged ${base})
  set(n 1)
  while(TARGET ${merged})
    math(EXPR n "${n} + 1")
    set(merged ${base}_${n})
  endwhile()
  set(files)
  set(depends)
  foreach(name ${members})
    get_target_property(own ${name} ${files_property})
    list(APPEND files ${own})
    get_target_property(deps ${name} MANUALLY_ADDED_DEPENDENCIES)
    if(deps)
      list(APPEND depends ${deps})
    endif()
  endforeach()
  add_executable(${merged} ${files})
  file(APPEND ${KX_TEST_TARGETS_FILE} "${kind} ${merged}\n")
  foreach(prop ${properties})
    get_target_property(value ${first} ${prop})
    if(value)
      set_property(TARGET ${merged} PROPERTY ${prop} "${value}")
    else()
      set_property(TARGET ${merged} PROPERTY ${prop} "")
    endif()
  endforeach()
  set(${out} ${merged} PARENT_SCOPE)
  set(${out_depends} "${depends}" PARENT_SCOPE)
endfunction()

function(_kx_test_merge_group first)
  set(members ${first} ${ARGN})
  get_target_property(key ${first} KX_TEST_KEY)
  string(REGEX REPLACE "\\|.*" "" label "${key}")
  string(MAKE_C_IDENTIFIER "tests_${label}" base)
  _kx_merged_program(merged depends ${base} test KX_TEST_FILES
    "LINK_LIBRARIES;COMPILE_DEFINITIONS;INCLUDE_DIRECTORIES;LINK_OPTIONS;LINK_DIRECTORIES" ${members})
  get_target_property(options ${first} KX_TEST_OPTIONS)
  set_property(TARGET ${merged} PROPERTY COMPILE_OPTIONS "${options}")
  get_target_property(libs ${first} LINK_LIBRARIES)
  list(REMOVE_ITEM libs GTest::gtest_main)
  set_property(TARGET ${merged} PROPERTY LINK_LIBRARIES "${libs};kx_test_main")
  get_target_property(reuse ${first} PRECOMPILE_HEADERS_REUSE_FROM)
  target_precompile_headers(${merged} REUSE_FROM ${reuse})
  get_target_property(dir ${first} BINARY_DIR)
  set_target_properties(${merged} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${dir}" UNITY_BUILD OFF)
  if(depends)
    list(REMOVE_DUPLICATES depends)
    add_dependencies(${merged} ${depends})
  endif()
  # Every file is a test source: the program takes KX_TEST_OPTIMIZE itself.
  target_compile_options(${merged} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${KX_TEST_OPTIMIZE}>)
  get_target_property(files ${merged} SOURCES)
  list(LENGTH files count)
  if(KX_TEST_UNITY AND count GREATER 1)
    set_target_properties(${merged} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KX_TEST_UNITY_BATCH})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${merged} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endif()
  endif()
  foreach(name ${members})
    get_target_property(relative ${name} KX_TEST_RELATIVE_FILES)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON KX_TEST_PROGRAM ${merged}
      KX_TEST_SOURCES "${relative}")
    # Building the program by its name builds the one its tests run too.
    add_dependencies(${name} ${merged})
  endforeach()
  string(REPLACE ";" " " members "${members}")
  file(APPEND ${KX_TEST_MERGED_FILE} "${merged} ${members}\n")
endfunction()

function(_kx_register_test name label timeout display sound)
  set(cmd ${ARGN})
  set(flags)
  if(display)
    list(APPEND flags --display)
  endif()
  if(sound)
    list(APPEND flags --sound)
  endif()
  list(APPEND flags ${_kx_run_flags})
  # Sanitizer builds run several times slower (ThreadSanitizer most): the
  # same test gets proportionally longer before CTest stops it, and the
  # test's own limits grow alike (KX_TEST_TIME_FACTOR, read through
  # kxtest::ScaledSeconds). The harness takes the build's sanitizer from
  # KX_TEST_SANITIZER, so a plain ctest in the build folder runs with the
  # settings ./test.sh gives.
  set(factor 1)
  if(KX_SANITIZE STREQUAL "thread")
    set(factor 4)
  elseif(KX_SANITIZE STREQUAL "address")
    set(factor 2)
  endif()
  math(EXPR timeout "${timeout} * ${factor}")
  add_test(NAME ${name} COMMAND ${KX_TEST_RUNNER} ${flags} -- ${cmd})
  set(labels ${label})
  if(display)
    list(APPEND labels display)
  endif()
  # The source and build folders, for scripts that split rows of words in
  # which the folders' paths, maybe with spaces, appear
  # (tools/toolusage/row-words.sh).
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${timeout}
    ENVIRONMENT "KX_TEST_TIME_FACTOR=${factor};KX_TEST_SANITIZER=${KX_SANITIZE};KX_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};KX_TEST_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

function(kx_add_test name)
  cmake_parse_arguments(T "DISPLAY;SOUND" "LABEL;TIMEOUT" "SOURCES;LIBS;ARGS" ${ARGN})
  if(NOT T_LABEL)
    message(FATAL_ERROR "kx_add_test(${name}): LABEL is required")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  # Unity units only as KX_TEST_UNITY decides (_kx_test_target_sources),
  # whatever CMAKE_UNITY_BUILD says for the libraries.
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  file(APPEND ${KX_TEST_TARGETS_FILE} "test ${name}\n")
  # At the end of the folder's CMakeLists.txt, so sources added later with
  # target_sources are sorted too.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _kx_test_target_sources [[${name}]])")
  target_precompile_headers(${name} REUSE_FROM kx_test_pch)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _kx_test_kit_pch [[${name}]])")
  target_compile_options(${name} PRIVATE -pthread -Wno-error=invalid-pch ${KX_TEST_PCH_WARNINGS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kx_test_support GTest::gtest GTest::gmock GTest::gtest_main
    Threads::Threads)
  target_compile_definitions(${name} PRIVATE KX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KX_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # The program that runs the test and the files whose cases it runs there:
  # the program itself and all of them, unless it is merged (_kx_test_merge).
  set_target_properties(${name} PROPERTIES KX_TEST_PROGRAM ${name} KX_TEST_SOURCES ""
    KX_TEST_KEY "${T_LABEL}|${T_DISPLAY}|${T_SOUND}")
  set_property(GLOBAL APPEND PROPERTY KX_TEST_PROGRAMS ${name})
  set(_kx_run_flags "--sources=$<TARGET_PROPERTY:${name},KX_TEST_SOURCES>")
  _kx_register_test(${name} ${T_LABEL} ${T_TIMEOUT} "${T_DISPLAY}" "${T_SOUND}"
    $<TARGET_FILE:$<TARGET_PROPERTY:${name},KX_TEST_PROGRAM>> ${T_ARGS})
  # Last at the end of the top folder, after every kit's header is chosen.
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CANCEL_CALL _kx_test_merge)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} ID _kx_test_merge CALL _kx_test_merge)
endfunction()

function(kx_add_test_command name)
  cmake_parse_arguments(T "DISPLAY;SOUND" "LABEL;TIMEOUT" "COMMAND" ${ARGN})
  if(NOT T_LABEL)
    message(FATAL_ERROR "kx_add_test_command(${name}): LABEL is required")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  _kx_register_test(${name} ${T_LABEL} ${T_TIMEOUT} "${T_DISPLAY}" "${T_SOUND}" ${T_COMMAND})
endfunction()

function(kx_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS;LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  file(APPEND ${KX_TEST_TARGETS_FILE} "fuzz ${name}\n")
  _kx_test_sources_optimize(${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  # Atomic writes without the flush to disk (tests/harness/fuzz_writes.cpp).
  if(NOT TARGET kx_fuzz_writes)
    add_library(kx_fuzz_writes OBJECT ${PROJECT_SOURCE_DIR}/tests/harness/fuzz_writes.cpp)
    target_link_libraries(kx_fuzz_writes PRIVATE kx_platform)
    _kx_test_sources_optimize(${PROJECT_SOURCE_DIR}/tests/harness/fuzz_writes.cpp)
  endif()
  target_link_libraries(${name} PRIVATE kx_fuzz_writes)
  # The quiet log sink (QuietLog.h).
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/harness/fuzz)
  target_link_libraries(${name} PRIVATE kx_platform)
  if(KX_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE kx_fuzz_replay_main)
    if(F_CORPUS)
      if(NOT F_LABEL)
        set(F_LABEL fuzz)
      endif()
      _kx_register_test(${name}_replay ${F_LABEL} 300 "" "" $<TARGET_FILE:${name}> ${F_CORPUS})
    endif()
  endif()
endfunction()

function(kx_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KX_BENCHMARKS OR NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  file(APPEND ${KX_TEST_TARGETS_FILE} "benchmark ${name}\n")
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY KX_BENCHMARK_PROGRAMS ${name})
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CANCEL_CALL _kx_benchmark_merge)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} ID _kx_benchmark_merge CALL _kx_benchmark_merge)
endfunction()

# KX_BENCHMARK_MERGE: the benchmark programs of one folder that share their
# link set, definitions, options and include folders are built by default as
# one program, benchmarks_<folder> (benchmarks_<folder>_2 and so on for
# another such set), from unity units of all their files (KX_TEST_UNITY_BATCH
# files a unit), linked once; its main is Google Benchmark's, so
# --benchmark_filter picks a benchmark. Each program keeps its own target, no
# longer built by default: `cmake --build build --target <program>` builds
# it from its own files as before, and the figures in docs/benchmarks.md are
# those programs'. A program stays alone when one of its files has its own
# main or options of its own. -DKX_BENCHMARK_MERGE=OFF builds every program
# of its own by default, as before.
option(KX_BENCHMARK_MERGE "Build the benchmark programs of one folder as one program" ON)

function(_kx_benchmark_merge)
  if(NOT KX_BENCHMARK_MERGE)
    return()
  endif()
  get_property(programs GLOBAL PROPERTY KX_BENCHMARK_PROGRAMS)
  set(candidates)
  foreach(name ${programs})
    get_target_property(sources ${name} SOURCES)
    set(alone FALSE)
    set(files)
    foreach(src ${sources})
      get_target_property(dir ${name} SOURCE_DIR)
      get_filename_component(path "${src}" ABSOLUTE BASE_DIR "${dir}")
      if(src MATCHES "\\$<" OR NOT path MATCHES "\\.(cpp|cc|cxx)$" OR NOT EXISTS "${path}")
        set(alone TRUE)
        break()
      endif()
      foreach(prop COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES GENERATED
                   SKIP_UNITY_BUILD_INCLUSION)
        get_source_file_property(value "${path}" TARGET_DIRECTORY ${name} ${prop})
        if(value)
          set(alone TRUE)
        endif()
      endforeach()
      file(READ "${path}" text)
      if(text MATCHES "BENCHMARK_MAIN|int[ \t\r\n]+main[ \t]*\\(")
        set(alone TRUE)
      endif()
      list(APPEND files "${path}")
    endforeach()
    if(alone)
      continue()
    endif()
    set_property(TARGET ${name} PROPERTY KX_BENCHMARK_FILES "${files}")
    list(APPEND candidates ${name})
  endforeach()
  _kx_merge_by(_kx_benchmark_merge_group NAMES ${candidates}
    PROPERTIES BINARY_DIR LINK_LIBRARIES COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES LINK_OPTIONS
               LINK_DIRECTORIES PRECOMPILE_HEADERS CXX_STANDARD COMPILE_FEATURES)
endfunction()

function(_kx_benchmark_merge_group first)
  set(members ${first} ${ARGN})
  get_target_property(dir ${first} BINARY_DIR)
  get_filename_component(folder "${dir}" NAME)
  string(MAKE_C_IDENTIFIER "benchmarks_${folder}" base)
  _kx_merged_program(merged depends ${base} benchmark KX_BENCHMARK_FILES
    "LINK_LIBRARIES;COMPILE_DEFINITIONS;COMPILE_OPTIONS;INCLUDE_DIRECTORIES;LINK_OPTIONS;LINK_DIRECTORIES" ${members})
  set_target_properties(${merged} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${dir}"
    UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KX_TEST_UNITY_BATCH})
  if(depends)
    list(REMOVE_DUPLICATES depends)
    add_dependencies(${merged} ${depends})
  endif()
  foreach(name ${members})
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endforeach()
  string(REPLACE ";" " " members "${members}")
  file(APPEND ${KX_TEST_MERGED_FILE} "${merged} ${members}\n")
endfunction()
