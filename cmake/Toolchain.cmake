# Compiler launcher, linker, debug information, unity builds and warning
# settings shared by every target.
#
# Compile time is a budget: CI builds everything once, with the sanitizers,
# on two cores. Unity builds compile each library's sources in a few batches
# (the system's headers and the standard library are parsed once a batch, not
# once a file), test executables precompile the test framework's headers,
# ccache keeps what did not change, lld links, and the debug information is
# what call stacks need (function names and line tables), no more.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Precompiled headers and __DATE__/__TIME__ are fine to cache here.
  set(VOSKARE_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${VOSKARE_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VOSKARE_LAUNCHER})
endif()

find_program(LLD_PROGRAM ld.lld)
if(LLD_PROGRAM)
  add_link_options(-fuse-ld=lld)
endif()

option(VOSKARE_UNITY "Compile each library's sources in unity batches" ON)
set(CMAKE_UNITY_BUILD ${VOSKARE_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 24)

add_compile_options(-Wall -Wextra)
if(VOSKARE_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # In a unity batch every source but the batch file looks like a header, so
  # a test fixture in an unnamed namespace would be reported as leaking from
  # a header; it does not. (Only GCC has the warning.)
  add_compile_options(-Wno-subobject-linkage)
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # The class design hides base overloads of virtual functions on purpose
  # (a derived class answers its own argument types), and only some members
  # say override: Clang's -Wall reports both, GCC's does not.
  add_compile_options(-Wno-overloaded-virtual -Wno-inconsistent-missing-override)
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# -g1: function names and line tables, what the call-stack dump and the
# sanitizers' reports print; full variable information costs compile and
# link time that nothing here uses.
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
set(CMAKE_C_FLAGS_DEBUG "-O0 -g1")
set(CMAKE_CXX_FLAGS_DEBUG "-O0 -g1")

if(VOSKARE_SANITIZE)
  # The sanitized build is Clang's (preset "asan"): at -O0 with both
  # sanitizers it compiles a unity batch of the model in 17 s where GCC takes
  # 31 s (one core each, measured one after the other).
  # Everything at -O0: with both sanitizers, -O1 costs about 1.7 times the
  # compile time of -O0 on the system's sources, while the tests' CPU time
  # grows by less than half (measured on the whole suite), so -O0 is the
  # cheaper build-and-test run on two cores.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
