# quillo_add_test(<name> SOURCES <files...> [LIBS <targets...>] [LOCKS <resources...>] [TIMEOUT <s>])
# A GoogleTest program, cross-built and run by CTest under Wine in the build tree's prefix, named
# after its test file. LOCKS names what the test must have to itself while it runs:
#   wine_prefix_install  it installs into, or ends programs in, the shared prefix
#   wine_display         it shows windows on the shared display or drives them with input
function(quillo_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LOCKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE deps::gtest_main ${ARG_LIBS})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LOCKS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${ARG_LOCKS}")
  endif()
endfunction()
