# One library per layer folder tree and one test executable per layer.
#
#   voskare_layer(<name> [INTERFACE] [FOLDERS ...] [SOURCES ...] DEPS ... [PRIVATE_DEPS ...])
#   voskare_layer_tests(<name> SOURCES ... DEPS ... [STARTUP <function> ...] [SHARDS <n>])
#
# A layer is declared in the CMake list at the root of its folder tree, and
# every source of it and of its tests lies in that tree (scripts/check-layers
# checks this). FOLDERS are its subfolders, one per subsystem: with the root
# they are its public headers, which other layers include by file name. A
# layer without sources yet is a library of headers only; it becomes a
# compiled one with its first source.
#
# STARTUP names the start-up functions (void, no arguments) the test program
# calls before its tests, in that order: the layers' installation of their
# services and of the classes they register. A test program also finds the
# headers its layer's tests/ folder shares among the subsystems' tests.

# Every target made here is listed in the layer manifest (layers.txt in the
# build folder, written at the end of the configuration by
# voskare_write_layer_manifest): its sources, from which scripts/check-layers
# tells which target owns a header.
#
# A target is a layer, a test program or a test-support library (its kind in
# the manifest): the test programs and libraries count with the layer whose
# folder tree declares them.
function(voskare_manifest_add name kind)
  set_property(GLOBAL APPEND PROPERTY VOSKARE_MANIFEST_TARGETS ${name})
  set_property(GLOBAL PROPERTY VOSKARE_MANIFEST_KIND_${name} ${kind})
  set(headers "")
  foreach(h ${ARGN})
    get_filename_component(abs ${h} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND headers ${abs})
  endforeach()
  set_property(GLOBAL PROPERTY VOSKARE_MANIFEST_HEADERS_${name} ${headers})
endfunction()

function(voskare_write_layer_manifest)
  get_property(targets GLOBAL PROPERTY VOSKARE_MANIFEST_TARGETS)
  set(text "")
  foreach(name ${targets})
    get_target_property(dir ${name} SOURCE_DIR)
    get_target_property(sources ${name} SOURCES)
    get_property(kind GLOBAL PROPERTY VOSKARE_MANIFEST_KIND_${name})
    get_property(absolute GLOBAL PROPERTY VOSKARE_MANIFEST_HEADERS_${name})
    if(sources)
      foreach(src ${sources})
        get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${dir})
        list(APPEND absolute ${abs})
      endforeach()
    endif()
    list(JOIN absolute "," joined)
    string(APPEND text "${name}|${kind}|${dir}|${joined}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${text}")
endfunction()

function(voskare_layer name)
  cmake_parse_arguments(L "INTERFACE" "" "FOLDERS;SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  voskare_manifest_add(${name} layer)
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(folder ${L_FOLDERS})
    list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  endforeach()
  if(L_INTERFACE OR NOT L_SOURCES)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${dirs})
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  else()
    add_library(${name} STATIC ${L_SOURCES})
    target_include_directories(${name} PUBLIC ${dirs})
    target_link_libraries(${name} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
  endif()
endfunction()

# The precompiled test-framework headers, made once and used by every test
# executable (one per executable would cost more than it saves, since the
# unity batches parse the headers only a few times each).
function(voskare_test_pch)
  add_library(voskare_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/test_pch.cpp)
  target_link_libraries(voskare_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_precompile_headers(voskare_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <functional>)
  voskare_test_options(voskare_test_pch)
endfunction()

# The standard headers most of the system's sources include, precompiled
# once and used by the layers whose sources share one set of compile flags
# (no definitions of their own, no position-independent code for Qt): each
# unity batch then parses them once less. A layer whose flags differ would
# not take the header, so the list is explicit.
function(voskare_system_pch)
  add_library(voskare_system_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/system_pch.cpp)
  target_precompile_headers(voskare_system_pch PRIVATE
    <algorithm> <cstdint> <cstring> <cwchar> <functional> <map> <memory> <set> <string> <utility> <vector>)
  foreach(layer ${ARGN})
    target_precompile_headers(${layer} REUSE_FROM voskare_system_pch)
  endforeach()
endfunction()

# Test sources in the sanitized build: the system code they call is
# instrumented for both sanitizers; the tests themselves are checked for
# memory errors only, which halves their share of the build. Their own stack
# variables are not watched past their scope and they carry no debug
# information: together a third of their compile time. A report still names
# the test's functions, and a failed expectation prints its file and line.
function(voskare_test_options target)
  if(VOSKARE_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined -fno-sanitize-address-use-after-scope -g0)
  endif()
endfunction()

function(voskare_layer_tests name)
  if(NOT VOSKARE_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "SHARDS;COST" "SOURCES;DEPS;STARTUP;SHARD_FILTERS" ${ARGN})
  voskare_manifest_add(${name} tests)
  # Every test program has the generated main: it gives the process a home,
  # configuration, cache and temporary folder of its own before any test,
  # then runs the start-up of the layers named.
  set(VOSKARE_STARTUP_DECLARATIONS "")
  set(VOSKARE_STARTUP_CALLS "")
  foreach(f ${T_STARTUP})
    string(APPEND VOSKARE_STARTUP_DECLARATIONS "void ${f}();\n")
    string(APPEND VOSKARE_STARTUP_CALLS "    ${f}();\n")
  endforeach()
  set(main ${CMAKE_CURRENT_BINARY_DIR}/${name}_main.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/test_main.cpp.in ${main} @ONLY)
  add_executable(${name} ${T_SOURCES} ${main})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock)
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  # Qt's targets compile position-independent code, which the shared headers
  # were not made for.
  if(NOT T_DEPS MATCHES "Qt6::")
    target_precompile_headers(${name} REUSE_FROM voskare_test_pch)
  endif()
  voskare_test_options(${name})
  # Each test executable runs as a few CTest tests, each a shard of its
  # tests in one process: a process per test would spend most of the run
  # starting instrumented executables. One test runs with
  # <executable> --gtest_filter=<Suite>.<Test>.
  if(NOT T_SHARDS)
    set(T_SHARDS 2)
  endif()
  math(EXPR last "${T_SHARDS} - 1")
  # A program that starts Qt loads libraries that keep memory for good; the
  # sanitized build's leak check passes over those (cmake/lsan.supp), and
  # over nothing else.
  set(leak_options "")
  if(VOSKARE_SANITIZE AND T_DEPS MATCHES "Qt6::|platform_ui_qt")
    set(leak_options "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp")
  endif()
  if(T_SHARD_FILTERS)
    # Shards by test filter, for a program whose tests share what they made
    # within a group (a walk made once for all its cases): each filter is a
    # shard of its own, and a last shard runs every test that no filter
    # names, so that no test is left out.
    set(shard 0)
    set(named "")
    foreach(filter ${T_SHARD_FILTERS})
      add_test(NAME ${name}/${shard} COMMAND ${name} --gtest_filter=${filter})
      set_tests_properties(${name}/${shard} PROPERTIES ENVIRONMENT "${leak_options}" TIMEOUT 900)
      list(APPEND named ${filter})
      math(EXPR shard "${shard} + 1")
    endforeach()
    list(JOIN named ":" negative)
    add_test(NAME ${name}/${shard} COMMAND ${name} --gtest_filter=*-${negative})
    set_tests_properties(${name}/${shard} PROPERTIES ENVIRONMENT "${leak_options}" TIMEOUT 900)
    set(last ${shard})
  else()
    foreach(shard RANGE ${last})
      add_test(NAME ${name}/${shard} COMMAND ${name})
      set_tests_properties(${name}/${shard} PROPERTIES
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard};${leak_options}"
        TIMEOUT 900)
    endforeach()
  endif()
  # A program whose shards take long starts before the short ones (CTest
  # starts the costlier tests first): the short ones fill the cores at the
  # end instead of waiting for a long one to finish alone.
  if(T_COST)
    foreach(shard RANGE ${last})
      set_tests_properties(${name}/${shard} PROPERTIES COST ${T_COST})
    endforeach()
  endif()
endfunction()

# A library of test helpers shared by several test programs, built once; an
# INTERFACE one holds headers only.
#
#   voskare_test_support(<name> [INTERFACE] [SOURCES ...] [HEADERS ...] DEPS ...)
#
# Its headers are its sources' and headers' folders.
function(voskare_test_support name)
  if(NOT VOSKARE_TESTS)
    return()
  endif()
  cmake_parse_arguments(S "INTERFACE" "" "SOURCES;HEADERS;DEPS" ${ARGN})
  voskare_manifest_add(${name} support ${S_HEADERS})
  set(dirs "")
  foreach(src ${S_SOURCES} ${S_HEADERS})
    get_filename_component(dir ${src} DIRECTORY)
    get_filename_component(dir ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND dirs ${dir})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  if(S_INTERFACE)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${dirs})
    target_link_libraries(${name} INTERFACE ${S_DEPS})
  else()
    add_library(${name} STATIC ${S_SOURCES})
    target_include_directories(${name} PUBLIC ${dirs})
    target_link_libraries(${name} PUBLIC ${S_DEPS} GTest::gtest GTest::gmock)
    voskare_test_options(${name})
    # One object per source: a program links only the helpers it uses, and
    # with them only the test classes those register.
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  endif()
endfunction()
