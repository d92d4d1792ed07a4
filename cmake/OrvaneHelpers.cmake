# Shared helpers for the project's CMake files.

# orvane_library(<target> <folder> [DEPS ...])
# Builds one library from every source below <folder>, so that adding a unit
# never needs an edit here.
function(orvane_library target folder)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${folder}/*.cpp ${folder}/*.h)
  list(FILTER srcs EXCLUDE REGEX "/CMakeLists.txt$")
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    # Nothing compiled yet: headers only.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# orvane_gtest(<exe> LABELS <labels> SOURCES <srcs> [DEPS ...])
function(orvane_gtest exe)
  cmake_parse_arguments(ARG "" "" "LABELS;SOURCES;DEPS" ${ARGN})
  add_executable(${exe} ${ARG_SOURCES})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} orvane_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# orvane_test_area(<folder> <label-prefix> [DEPS ...])
# Every sub-folder of <folder> becomes one GoogleTest executable named after
# it, labelled <label-prefix>.<sub-folder>; its tests run one process each so
# a crash names the test.
function(orvane_test_area folder prefix)
  cmake_parse_arguments(ARG "" "" "DEPS;EXTRA_LABELS" ${ARGN})
  file(GLOB subdirs LIST_DIRECTORIES true ${folder}/*)
  foreach(dir ${subdirs})
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      # An area with needs of its own (extra labels, data files) says so itself.
      add_subdirectory(${dir})
    elseif(IS_DIRECTORY ${dir})
      get_filename_component(area ${dir} NAME)
      file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
      if(srcs)
        set(exe test_${prefix}_${area})
        string(REPLACE "." "_" exe ${exe})
        orvane_gtest(${exe} LABELS "${prefix}.${area}" SOURCES ${srcs} DEPS ${ARG_DEPS})
      endif()
    endif()
  endforeach()
endfunction()
