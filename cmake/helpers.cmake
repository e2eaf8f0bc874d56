# Build helpers shared by every subsystem.

# One precompiled header for the whole tree: the platform headers and the framework layer.
add_library(vt_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_precompile_headers(vt_pch PRIVATE ${CMAKE_SOURCE_DIR}/afx/pch.h)

# vt_fast_links(): the targets made below, in this folder and under it, link with lld where the
# machine has it (scripts/lld/collect2 says why). The program and its components keep the
# platform's own linker: only tests and benchmarks.
find_program(VT_LLD ld.lld)
function(vt_fast_links)
  if(VT_LLD)
    add_link_options(-B${CMAKE_SOURCE_DIR}/scripts/lld/)
  endif()
endfunction()

function(vt_use_pch target)
  target_precompile_headers(${target} REUSE_FROM vt_pch)
endfunction()

# vt_library(name DIRS dir... [LIBS lib...]): a static library of every .cpp in the folders.
function(vt_library name)
  cmake_parse_arguments(A "" "" "DIRS;LIBS" ${ARGN})
  set(srcs)
  foreach(d ${A_DIRS})
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  vt_use_pch(${name})
  vt_unity(${name})
endfunction()

# vt_unity(target): the target's files compiled a few at a time as one (VT_UNITY): each file
# alone spent about a second on what every file repeats (the precompiled header and the
# templates its headers use), most of a library's compile.
option(VT_UNITY "Compile each library's files a few at a time as one" ON)
function(vt_unity target)
  if(VT_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# vt_test_optimization(target): the optimization of test code (tests/CMakeLists.txt says why);
# a test file and the precompiled header it reuses must agree on it. VT_TEST_OPT: -O1 where the
# tests run under emulation (CI's 32-bit tree): there the test's own loops are emulated
# instructions, and -O1 saves more of their run than it adds to their compile.
set(VT_TEST_OPT -O0 CACHE STRING "Optimization of test code (-O0 or -O1)")
function(vt_test_optimization target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:${VT_TEST_OPT} -g0>)
endfunction()

# vt_tests_here(var): whether this folder's tests are built in this tree (a second
# architecture's CI tree builds only the tests it runs: the others build and run on the first).
function(vt_tests_here var)
  set(here TRUE)
  if(VT_RUN_TESTS_IN AND NOT CMAKE_CURRENT_SOURCE_DIR MATCHES "${VT_RUN_TESTS_IN}")
    set(here FALSE)
  endif()
  if(VT_SKIP_TESTS_IN AND CMAKE_CURRENT_SOURCE_DIR MATCHES "${VT_SKIP_TESTS_IN}")
    set(here FALSE)
  endif()
  set(${var} ${here} PARENT_SCOPE)
endfunction()

# vt_test_tools(target...): programs and checks that serve this folder's tests only; where
# they are not built, neither are these, unless a build names them.
function(vt_test_tools)
  vt_tests_here(here)
  if(NOT here)
    set_target_properties(${ARGN} PROPERTIES EXCLUDE_FROM_ALL TRUE)
  endif()
endfunction()

# vt_test_program(target SOURCES file... [LIBS lib...] [RESOURCES obj-lib...]): a GoogleTest
# executable of the files (with the harness's main).
function(vt_test_program target)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;RESOURCES" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  vt_resource_set(res ${A_RESOURCES})
  target_link_libraries(${target} PRIVATE ${A_LIBS} ${res} vt_harness)
  target_precompile_headers(${target} REUSE_FROM vt_test_pch)
  vt_test_optimization(${target})
  # Linked without symbols: the libraries' debug lines made each test executable four times its
  # size, a third of its link time and a slower start under Wine.
  target_link_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-s>)
endfunction()

# vt_test_props(var name [SERIAL]): what ctest is told of test executable <name>'s tests.
function(vt_test_props var name)
  cmake_parse_arguments(A "SERIAL" "" "" ${ARGN})
  # A process the test left running is named by scripts/run_test: the test fails.
  set(props FAIL_REGULAR_EXPRESSION "left running after the test program ended")
  if(A_SERIAL)
    # The end-to-end runs of the real program are told apart (one label: ctest -L serial
    # takes both).
    if(CMAKE_CURRENT_SOURCE_DIR MATCHES "/tests/ide/e2e$")
      list(APPEND props RUN_SERIAL TRUE LABELS serial_e2e)
    else()
      list(APPEND props RUN_SERIAL TRUE LABELS serial)
    endif()
  endif()
  set(${var} ${props} PARENT_SCOPE)
endfunction()

# vt_test_limit(var name): a test executable's limit per case: 120 s, or a longer one of its
# own (VT_TIMEOUT_<name>).
function(vt_test_limit var name)
  set(limit 120)
  if(DEFINED VT_TIMEOUT_${name})
    set(limit ${VT_TIMEOUT_${name}})
  endif()
  set(${var} ${limit} PARENT_SCOPE)
endfunction()

# vt_test_whole(var name target [ARGS arg...] [SERIAL]): with VT_TESTS_WHOLE, the cases of
# test executable <name> (program <target> with the arguments) in one ctest test, or in one per
# shard; <var> false where they need a process each.
function(vt_test_whole var name target)
  cmake_parse_arguments(A "SERIAL" "" "ARGS" ${ARGN})
  set(${var} FALSE PARENT_SCOPE)
  if(NOT VT_TESTS_WHOLE OR VT_EACH_${name})
    return()
  endif()
  set(serial)
  if(A_SERIAL)
    set(serial SERIAL)
  endif()
  vt_test_props(props ${name} ${serial})
  vt_test_limit(limit ${name})
  # Tests of double-byte text run under a code page that has lead bytes.
  set(env)
  if(name MATCHES "_dbcs")
    list(APPEND env LC_ALL=ja_JP.UTF-8)
  endif()
  # Three times a case's limit, or six times the executable's usual time on two quiet cores
  # for the long ones: a process that hangs on its way out costs the run minutes, not a
  # quarter of an hour.
  math(EXPR limit "${limit} * 3")
  # The longest are started first (VT_COST_<name>: about their seconds on two cores): a fresh
  # tree has no times of its own, and ctest would start them in the order they are declared.
  set(cost 0)
  if(DEFINED VT_COST_${name})
    set(cost ${VT_COST_${name}})
  endif()
  # A long executable runs as VT_SHARDS_<name> processes, each a share of its cases
  # (GoogleTest's sharding: case i in process i modulo the count), so that the cores share
  # it: one process of all its cases was the run's tail.
  set(shards 1)
  if(DEFINED VT_SHARDS_${name})
    set(shards ${VT_SHARDS_${name}})
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    set(test ${name})
    set(test_env ${env})
    if(shards GREATER 1)
      math(EXPR n "${i} + 1")
      set(test ${name}_${n}of${shards})
      list(APPEND test_env GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${i})
    endif()
    set(test_props ${props})
    set(test_limit ${limit})
    if(cost GREATER 0)
      math(EXPR share "(${cost} + ${shards} - 1) / ${shards}")
      list(APPEND test_props COST ${share})
      math(EXPR by_cost "${share} * 6")
      if(test_limit LESS by_cost)
        set(test_limit ${by_cost})
      endif()
    endif()
    add_test(NAME ${test} COMMAND ${target} ${A_ARGS})
    set_tests_properties(${test} PROPERTIES WORKING_DIRECTORY ${VT_BIN} TIMEOUT ${test_limit} ${test_props})
    if(test_env)
      set_tests_properties(${test} PROPERTIES ENVIRONMENT "${test_env}")
    endif()
  endforeach()
  set(${var} TRUE PARENT_SCOPE)
endfunction()

# vt_test_cases(target limit [SERIAL] [ENV var=value...]): a ctest test per case of program
# <target>, found by listing them when ctest runs.
function(vt_test_cases target limit)
  cmake_parse_arguments(A "SERIAL" "" "ENV" ${ARGN})
  set(serial)
  if(A_SERIAL)
    set(serial SERIAL)
  endif()
  vt_test_props(props ${target} ${serial})
  if(A_ENV)
    list(APPEND props ENVIRONMENT "${A_ENV}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       WORKING_DIRECTORY ${VT_BIN} PROPERTIES TIMEOUT ${limit} ${props})
endfunction()

# vt_test(name DIRS dir... [SOURCES file...] [LIBS lib...] [RESOURCES obj-lib...] [SERIAL]):
# a GoogleTest executable of every .cpp in the folders, each test run under Wine by ctest.
function(vt_test name)
  cmake_parse_arguments(A "SERIAL" "" "DIRS;SOURCES;LIBS;RESOURCES" ${ARGN})
  set(srcs ${A_SOURCES})
  foreach(d ${A_DIRS})
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  # Tests this tree does not run are not built; what their folder says of them asks
  # vt_test_needs, which knows.
  vt_tests_here(here)
  if(NOT here)
    return()
  endif()
  vt_test_program(${name} SOURCES ${srcs} LIBS ${A_LIBS} RESOURCES ${A_RESOURCES})
  set_property(GLOBAL PROPERTY VT_TEST_PROGRAM_${name} ${name})
  set(serial)
  if(A_SERIAL)
    set(serial SERIAL)
  endif()
  # All cases in one process, unless the executable's cases need a process each
  # (VT_EACH_<name>: they look at what a process does once, on its first use). The end-to-end
  # cases too: under emulation, listing an executable's cases and starting it once per case
  # were several seconds of Wine's start each, one after another.
  vt_test_whole(whole ${name} ${name} ${serial})
  if(NOT whole)
    set(env)
    if(name MATCHES "_dbcs")
      set(env ENV LC_ALL=ja_JP.UTF-8)
    endif()
    vt_test_limit(limit ${name})
    vt_test_cases(${name} ${limit} ${serial} ${env})
  endif()
endfunction()

# vt_resources(name file.rc...): compiled resources, linked straight into executables
# (a resource object inside a static library would never be pulled in).
function(vt_resources name)
  add_library(${name} OBJECT ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/resources)
  set_source_files_properties(${ARGN} PROPERTIES OBJECT_DEPENDS "${VT_RES_INPUTS}")
endfunction()

# vt_resource_set(var res...): one resource object for the scripts of several resource
# objects, compiled as one script (var names it). lld takes a string table's block of 16 ids
# from one object only, where the scripts share blocks; scripts/rc.sh still fails the compile
# when two of them define the same string id.
function(vt_resource_set var)
  list(LENGTH ARGN n)
  if(n LESS 2)
    set(${var} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  string(REPLACE ";res_" "_" name "${ARGN}")
  string(REGEX REPLACE "^res_" "res_set_" name "${name}")
  if(NOT TARGET ${name})
    set(text "// resource set: its scripts compiled as one\n")
    foreach(r ${ARGN})
      get_target_property(srcs ${r} SOURCES)
      get_target_property(dir ${r} SOURCE_DIR)
      foreach(f ${srcs})
        get_filename_component(f ${f} ABSOLUTE BASE_DIR ${dir})
        string(APPEND text "#include \"${f}\"\n")
      endforeach()
    endforeach()
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/resources/${name}.rc CONTENT "${text}" @ONLY)
    vt_resources(${name} ${CMAKE_BINARY_DIR}/resources/${name}.rc)
  endif()
  set(${var} ${name} PARENT_SCOPE)
endfunction()

# vt_test_each(prefix [LIBS lib...] [RESOURCES obj-lib...] [EXCLUDE dir...]): a test
# executable per *_test.cpp in this folder and its sub-folders but the excluded ones (named
# prefix_<file>); files named *_serial_test.cpp use process-wide shared names and run alone.
# With VT_UNITY, the files are compiled VT_TEST_GROUP at a time as one program (the serial
# ones apart), each file's tests still a ctest test of its own name, run by that program:
# compiled alone, each test file spent about a second and a half on what every one repeats,
# and each linked the libraries again. One program is one translation unit, each file in a
# namespace of its own (cmake/test_unity.cmake): two units would share a class or an inline
# function that two files define alike, silently. A file whose cases need a process each
# (VT_EACH_<name>), one of double-byte text, and one that defines a function of C linkage (a
# library function replaced) stay programs of their own.
set(VT_TEST_GROUP 8 CACHE STRING "Test files compiled as one test program")
function(vt_test_each prefix)
  cmake_parse_arguments(A "" "" "LIBS;RESOURCES;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(d ${A_EXCLUDE})
    list(FILTER files EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${d}/")
  endforeach()
  vt_tests_here(here)
  if(NOT here)
    return()
  endif()
  set(plain)
  set(serial)
  foreach(f ${files})
    get_filename_component(n ${f} NAME_WE)
    string(REGEX REPLACE "_test$" "" n ${n})
    set(s)
    if(n MATCHES "_serial$")
      set(s SERIAL)
    endif()
    # A file that defines a function of C linkage (a library function replaced for its tests)
    # would define it for every file of its program.
    file(STRINGS ${f} c_linkage REGEX "^[ \t]*extern[ \t]+\"C\"")
    if(NOT VT_UNITY OR VT_TEST_GROUP LESS 2 OR VT_EACH_${prefix}_${n} OR n MATCHES "_dbcs" OR c_linkage)
      vt_test(${prefix}_${n} SOURCES ${f} LIBS ${A_LIBS} RESOURCES ${A_RESOURCES} ${s})
    elseif(s)
      list(APPEND serial ${f})
    else()
      list(APPEND plain ${f})
    endif()
  endforeach()
  # The programs are named by the folder (tests/ide/e2e: ide_e2e_serial_2).
  file(RELATIVE_PATH group ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" group "${group}")
  foreach(kind plain serial)
    set(s)
    set(base ${group}_tests)
    if(kind STREQUAL "serial")
      set(s SERIAL)
      set(base ${group}_serial)
    endif()
    set(k 0)
    set(rest ${${kind}})
    while(rest)
      math(EXPR k "${k} + 1")
      set(members)
      while(rest)
        list(LENGTH members m)
        if(NOT m LESS VT_TEST_GROUP)
          break()
        endif()
        list(POP_FRONT rest f)
        list(APPEND members ${f})
      endwhile()
      set(target ${base}_${k})
      # The one unit (cmake/test_unity.cmake): each file in a namespace of its own.
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/${target}_unit.cpp)
      string(REPLACE ";" "," list "${members}")
      add_custom_command(OUTPUT ${unit}
        COMMAND ${CMAKE_COMMAND} -DOUT=${unit} -DFILES=${list} -P ${CMAKE_SOURCE_DIR}/cmake/test_unity.cmake
        DEPENDS ${members} ${CMAKE_SOURCE_DIR}/cmake/test_unity.cmake VERBATIM)
      vt_test_program(${target} SOURCES ${unit} LIBS ${A_LIBS} RESOURCES ${A_RESOURCES})
      # A file's fixture in its unnamed namespace is a header's to the compiler here, which
      # would warn of the test classes derived from it.
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
      set(limit 0)
      foreach(f ${members})
        get_filename_component(file ${f} NAME)
        get_filename_component(n ${f} NAME_WE)
        string(REGEX REPLACE "_test$" "" n ${n})
        set_property(GLOBAL PROPERTY VT_TEST_PROGRAM_${prefix}_${n} ${target})
        # Its name still builds it (VT_TARGETS="afx_string" ./test).
        add_custom_target(${prefix}_${n})
        add_dependencies(${prefix}_${n} ${target})
        vt_test_whole(whole ${prefix}_${n} ${target} ARGS --vt_tests_of=${file} ${s})
        vt_test_limit(l ${prefix}_${n})
        if(l GREATER limit)
          set(limit ${l})
        endif()
      endforeach()
      # A ctest test per case (VT_TESTS_WHOLE off): the program's cases, whatever their file.
      if(NOT VT_TESTS_WHOLE)
        vt_test_cases(${target} ${limit} ${s})
      endif()
    endwhile()
  endforeach()
endfunction()

# vt_test_needs(name... [DEPENDS target...] [LINK lib...]): what test executables need built
# first or linked in, given to the programs that hold them (none where this tree does not build
# them).
function(vt_test_needs)
  cmake_parse_arguments(A "" "" "DEPENDS;LINK" ${ARGN})
  foreach(name ${A_UNPARSED_ARGUMENTS})
    get_property(target GLOBAL PROPERTY VT_TEST_PROGRAM_${name})
    if(NOT target)
      continue()
    endif()
    if(A_DEPENDS)
      add_dependencies(${target} ${A_DEPENDS})
    endif()
    if(A_LINK)
      target_link_libraries(${target} PRIVATE ${A_LINK})
    endif()
  endforeach()
endfunction()

# vt_split_debug(target): the image's debug information moves to bin/.debug/, where gdb
# finds it by the link the image keeps. Wine reads an image of this file alignment into
# memory section by section, debug sections too: the program paid for two thirds of its
# size in debug information on every start.
function(vt_split_debug target)
  if(NOT CMAKE_OBJCOPY)
    return()
  endif()
  set(debug ${VT_BIN}/.debug/$<TARGET_FILE_NAME:${target}>.debug)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VT_BIN}/.debug
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug}
    COMMAND ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=${debug} $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
