# One static library per folder. Sources are picked up from the folder
# itself, so adding a file needs no edit of any CMakeLists.
#
# The folders form layers: platform and model at the bottom; render, edit,
# cam and design above them; ui and dialogs above those; app on top. A
# library sees only its own folder and the folders of the libraries it links:
# each folder gets an include root of its own in the build tree that holds
# nothing but a link to that folder, and only these roots travel along the
# link dependencies. An include of a higher folder ("dialogs/..." in cam/)
# therefore finds no file and the build fails.
function(bv_folder_include_root folder out)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

function(bv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  add_library(${name} STATIC ${srcs})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  bv_folder_include_root(${folder} root)
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# One GoogleTest executable per library: tests/<folder>/*.cpp.
function(bv_test_suite name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE BV_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
                             BV_TEST_CONFIG_DIR="${CMAKE_BINARY_DIR}/test-config")
  # Headless runs, test settings folder and leak suppressions are set up by
  # the shared test main.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT 300)
endfunction()

# Every bench/*.cpp is a Google Benchmark program of its own; each links
# bench/support/*.cpp (the program's heap settings) as well.
function(bv_benchmarks)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  foreach(src ${srcs})
    get_filename_component(stem ${src} NAME_WE)
    add_executable(${stem} ${src} ${support})
    target_link_libraries(${stem} PRIVATE ${ARG_DEPS} benchmark::benchmark)
    target_include_directories(${stem} PRIVATE ${PROJECT_SOURCE_DIR})
  endforeach()
endfunction()
