# Every folder under src/ is a module: an OBJECT library made of all its .cpp
# files. Object libraries keep each component's self-registration alive (a
# static archive would let the linker drop it), so executables must link the
# whole closure of modules they use; sky_link_modules() works that out.

set(SKY_SOURCE_ROOT ${PROJECT_SOURCE_DIR}/src)

# sky_module(NAME [DEPS module...] [LIBS external-target...])
function(sky_module name)
  cmake_parse_arguments(M "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} OBJECT ${srcs})
  target_include_directories(${name} PUBLIC ${SKY_SOURCE_ROOT})
  foreach(dep IN LISTS M_DEPS)
    target_link_libraries(${name} PUBLIC ${dep})
  endforeach()
  foreach(lib IN LISTS M_LIBS)
    target_link_libraries(${name} PUBLIC ${lib})
  endforeach()
  set_property(GLOBAL PROPERTY SKY_DEPS_${name} ${M_DEPS})
  set_property(GLOBAL APPEND PROPERTY SKY_ALL_MODULES ${name})
endfunction()

function(_sky_closure out)
  set(result "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo m)
    if(NOT m IN_LIST result)
      list(APPEND result ${m})
      get_property(deps GLOBAL PROPERTY SKY_DEPS_${m})
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# sky_link_modules(TARGET module...): links the modules and all they depend on.
function(sky_link_modules target)
  _sky_closure(all ${ARGN})
  foreach(m IN LISTS all)
    target_link_libraries(${target} PRIVATE ${m})
  endforeach()
endfunction()

# sky_test(NAME SOURCES... MODULES module...): one GoogleTest binary.
function(sky_test name)
  cmake_parse_arguments(T "" "" "SOURCES;MODULES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  sky_link_modules(${name} ${T_MODULES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    SKY_SOURCE_DIR="${PROJECT_SOURCE_DIR}" SKY_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTIES TIMEOUT 600)
endfunction()

# sky_bench(NAME SOURCES... MODULES module...): one Google Benchmark binary.
function(sky_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;MODULES" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  sky_link_modules(${name} ${B_MODULES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  target_compile_definitions(${name} PRIVATE SKY_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# Adds a subdirectory only when it has a CMakeLists.txt, so folders can land one by one.
function(sky_optional_subdirs)
  foreach(d IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()
