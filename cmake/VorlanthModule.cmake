# One static library per module folder: every .cpp below the folder belongs to it,
# so adding a unit never means editing a shared list.
function(vorlanth_library name dir)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    set(scope PUBLIC)
  else()
    # A module whose first unit is not written yet.
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} ${scope} ${A_DEPS})
endfunction()

# One test program per module: tests/<module>/*.cpp.
function(vorlanth_tests module)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${module}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${module}_tests ${srcs})
  target_include_directories(${module}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${module}_tests PRIVATE ${A_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${module}_tests PRIVATE
    VORLANTH_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
    VORLANTH_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${module}_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
