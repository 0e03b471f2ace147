# Fuzz targets: every tests/fuzz/<name>_fuzz.cpp.
#  - In the fuzzing configuration (XQ7_FUZZ, clang, `make fuzz`) each becomes
#    fuzz_<name>, linked with libFuzzer; mkseeds writes the binary seed inputs.
#  - In the normal build each becomes replay_<name>, and the test fuzz/<name> feeds
#    it the saved inputs of tests/fuzz/corpus/<name>, the text seeds of
#    tests/fuzz/seeds/<name> and the binary seeds that mkseeds writes.
file(GLOB XQ7_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
set(XQ7_FUZZ_DIR ${CMAKE_SOURCE_DIR}/tests/fuzz)

add_executable(mkseeds ${XQ7_FUZZ_DIR}/mkseeds.cpp)
target_link_libraries(mkseeds PRIVATE xq7core)

if(XQ7_FUZZ)
  foreach(src ${XQ7_FUZZ_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" name ${name})
    add_executable(fuzz_${name} ${src})
    target_link_libraries(fuzz_${name} PRIVATE xq7core)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endforeach()
else()
  set(seed_dir ${CMAKE_BINARY_DIR}/fuzz-seeds)
  add_test(NAME fuzz/seeds COMMAND mkseeds ${seed_dir})
  set_tests_properties(fuzz/seeds PROPERTIES FIXTURES_SETUP fuzz_seeds)
  foreach(src ${XQ7_FUZZ_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" name ${name})
    add_executable(replay_${name} ${src} ${XQ7_FUZZ_DIR}/replay_main.cpp)
    target_include_directories(replay_${name} PRIVATE ${XQ7_FUZZ_DIR})
    target_link_libraries(replay_${name} PRIVATE xq7core)
    set(inputs)
    foreach(d ${XQ7_FUZZ_DIR}/corpus/${name} ${XQ7_FUZZ_DIR}/seeds/${name})
      if(IS_DIRECTORY ${d})
        list(APPEND inputs ${d})
      endif()
    endforeach()
    if(name STREQUAL "dbf" OR name STREQUAL "ndx" OR name STREQUAL "memfile")
      list(APPEND inputs ${seed_dir}/${name})
    endif()
    add_test(NAME fuzz/${name} COMMAND replay_${name} ${inputs})
    set_tests_properties(fuzz/${name} PROPERTIES FIXTURES_REQUIRED fuzz_seeds)
  endforeach()
endif()
