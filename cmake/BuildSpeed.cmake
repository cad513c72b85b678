# Build time. None of this changes what the code does:
# - combined translation units (unity builds): each library and test program is compiled in two
#   combined units (so that both cores of a small machine work along the chain of libraries),
#   which parse the standard, Qt and GoogleTest headers and instantiate their templates once per
#   unit instead of once per file. A file whose file-local names clash with another file's is
#   kept out with SKIP_UNITY_BUILD_INCLUSION beside its target; so is a file with options or
#   macros of its own (-O3, KW_HAVE_MULTIMEDIA), which CMake keeps out by itself;
# - precompiled headers for the standard library, Qt and GoogleTest, each built once and shared
#   by the targets compiled with the same options (GCC; other compilers build without them);
# - the test programs' own sources are compiled with -O1 and without debug information, which
#   takes a quarter less time than with line tables (the libraries they test keep the build
#   type's options; GoogleTest names the file and line of a failure by itself; to step through
#   a test in a debugger, build with CMAKE_BUILD_TYPE=Debug); the test mains are compiled once,
#   as libraries;
# - the compiler cache where installed, and the LLVM linker where installed.
option(KW_UNITY_BUILD "Compile each target in two combined translation units" ON)
set(kw_pch_default OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(kw_pch_default ON)
endif()
option(KW_PRECOMPILED_HEADERS "Precompile the standard, Qt and GoogleTest headers (GCC)"
       ${kw_pch_default})
set(KW_TEST_COMPILE_OPTIONS "$<$<CONFIG:RelWithDebInfo>:-O1;-g0>"
    CACHE STRING "Compile options of the test programs' own sources")

# A compiler cache, where installed, shares objects between build folders. Precompiled headers
# are cached when the cache is told not to check the macros defined around them (the project
# uses no __DATE__ or __TIME__).
find_program(KW_CCACHE ccache)
find_program(KW_ENV env)
if(KW_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${KW_CCACHE})
  if(KW_PRECOMPILED_HEADERS AND KW_ENV)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${KW_ENV} CCACHE_SLOPPINESS=pch_defines,time_macros
                                    ${KW_CCACHE})
  else()
    set(CMAKE_CXX_COMPILER_LAUNCHER ${KW_CCACHE})
  endif()
endif()

# The LLVM linker (package lld) links the test programs' debug information several times
# faster than the default one.
option(KW_USE_LLD "Link with ld.lld where the compiler accepts it" ON)
if(KW_USE_LLD AND NOT DEFINED KW_HAVE_LLD)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=lld)
  check_cxx_source_compiles("int main() { return 0; }" KW_HAVE_LLD)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()
if(KW_USE_LLD AND KW_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The headers behind most of the compile time, one list per family of targets.
set(KW_PCH_STD
    <algorithm> <array> <atomic> <chrono> <cmath> <complex> <cstddef> <cstdint> <cstdio>
    <cstdlib> <cstring> <filesystem> <fstream> <functional> <limits> <map> <memory> <mutex>
    <numbers> <optional> <set> <span> <sstream> <stdexcept> <string> <string_view> <thread>
    <unordered_map> <utility> <vector>)
set(KW_PCH_QT
    ${KW_PCH_STD} <QAction> <QApplication> <QComboBox> <QDialog> <QDialogButtonBox> <QFile>
    <QHBoxLayout> <QImage> <QLabel> <QLineEdit> <QMessageBox> <QPainter> <QPixmap> <QPointer>
    <QPushButton> <QScrollBar> <QSettings> <QString> <QTimer> <QVBoxLayout> <QWidget>)
set(KW_PCH_QT_GUI ${KW_PCH_STD} <QImage> <QPainter> <QString>)
set(KW_PCH_GTEST ${KW_PCH_STD} <gtest/gtest.h> <gmock/gmock.h>)
set(KW_PCH_QT_TEST ${KW_PCH_QT} <QTemporaryDir> <QTest> <gtest/gtest.h> <gmock/gmock.h>)

# Precompiles the headers of a family for target. The first target of a family compiled with
# given options builds the header; later ones reuse it (REUSE_FROM) when their options agree
# (GCC refuses a header built with a macro that the user lacks, so a macro that only some targets
# define belongs on the files that use it). A target that reuses waits for the first one, so the
# first one should lie below it.
function(kw_precompile target family)
  if(NOT KW_PRECOMPILED_HEADERS)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY KW_PCH_OWNER_${family})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${KW_PCH_${family}})
    set_property(GLOBAL PROPERTY KW_PCH_OWNER_${family} ${target})
  endif()
endfunction()

# Registers target for combined units; kw_finish_unity_builds() sizes its batches.
function(kw_unity target)
  if(KW_UNITY_BUILD)
    set_property(GLOBAL APPEND PROPERTY KW_UNITY_TARGETS ${target})
  endif()
endfunction()

# Two batches per registered target, counted over the files that go into combined units.
function(kw_finish_unity_builds)
  get_property(targets GLOBAL PROPERTY KW_UNITY_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(sources ${t} SOURCES)
    set(count 0)
    foreach(s IN LISTS sources)
      if(NOT s MATCHES "\\.cpp$")
        continue()
      endif()
      get_source_file_property(skip ${s} TARGET_DIRECTORY ${t} SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(options ${s} TARGET_DIRECTORY ${t} COMPILE_OPTIONS)
      get_source_file_property(definitions ${s} TARGET_DIRECTORY ${t} COMPILE_DEFINITIONS)
      if(NOT skip AND NOT options AND NOT definitions)
        math(EXPR count "${count} + 1")
      endif()
    endforeach()
    if(count GREATER 1)
      math(EXPR batch "(${count} + 1) / 2")
      set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    endif()
  endforeach()
endfunction()
