# Helpers that turn each folder under src/ into one library and each folder under tests/ into one
# test program, so that adding a source or test file never needs a CMake edit.

set_property(GLOBAL PROPERTY MTB_MODULES "")

# mtb_module(<name> <folder> [DEPS targets...] [EXCLUDE files...])
#   Builds src/<folder>/**/*.cpp into the static library mtb_<name> (an interface library when the
#   folder has no sources yet). DEPS may name other modules (without the mtb_ prefix) or imported
#   targets. EXCLUDE lists file names (relative to the folder) kept out of the library.
#   Dependencies are linked by mtb_link_modules() once every module is declared, so two
#   subsystems that build on each other (the race and its bikes) may name each other.
function(mtb_module name folder)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources "${CMAKE_SOURCE_DIR}/src/${folder}/${excluded}")
  endforeach()
  # Backend folders named after what the browser lacks are native only; web/ folders hold the
  # browser's stand-ins for them.
  if(MTB_WEB)
    list(FILTER sources EXCLUDE REGEX "/(curl|ffmpeg|openssl|posix)/[^/]*$")
  else()
    list(FILTER sources EXCLUDE REGEX "/web/[^/]*$")
  endif()

  if(sources)
    add_library(mtb_${name} STATIC ${sources})
    target_include_directories(mtb_${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_compile_options(mtb_${name} PRIVATE ${MTB_WARNINGS})
    target_compile_definitions(mtb_${name} PUBLIC "MTB_DEFAULT_ASSETS_DIR=\"${MTB_ASSETS_DIR}\"")
    set_property(TARGET mtb_${name} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
  else()
    add_library(mtb_${name} INTERFACE)
    target_include_directories(mtb_${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
  endif()

  string(REPLACE ";" "," deps "${ARG_DEPS}")
  set_property(GLOBAL APPEND PROPERTY MTB_MODULES "${name}|${folder}|${deps}")
endfunction()

# Links every declared module to its DEPS.
function(mtb_link_modules)
  get_property(modules GLOBAL PROPERTY MTB_MODULES)
  foreach(entry IN LISTS modules)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(LENGTH parts count)
    set(deps "")
    if(count GREATER 2)
      list(GET parts 2 raw)
      string(REPLACE "," ";" raw "${raw}")
      foreach(dep IN LISTS raw)
        if(TARGET mtb_${dep})
          list(APPEND deps mtb_${dep})
        elseif(dep)
          list(APPEND deps ${dep})
        endif()
      endforeach()
    endif()
    get_target_property(type mtb_${name} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      target_link_libraries(mtb_${name} INTERFACE ${deps})
    else()
      target_link_libraries(mtb_${name} PUBLIC ${deps})
    endif()
  endforeach()
endfunction()

# Shared fixtures for every test program: tests/support/*.cpp.
function(mtb_test_support)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/*.cpp")
  get_property(modules GLOBAL PROPERTY MTB_MODULES)
  set(all "")
  foreach(entry IN LISTS modules)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(APPEND all mtb_${name})
  endforeach()
  if(sources)
    add_library(mtb_test_support STATIC ${sources})
    target_include_directories(mtb_test_support PUBLIC "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(mtb_test_support PUBLIC ${all} GTest::gtest PkgConfig::HTTPLIB)
    target_compile_options(mtb_test_support PRIVATE ${MTB_WARNINGS})
  else()
    add_library(mtb_test_support INTERFACE)
    target_include_directories(mtb_test_support INTERFACE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}/src")
  endif()
endfunction()

# One GoogleTest program per module whose tests/<folder> holds .cpp files.
function(mtb_module_tests)
  get_property(modules GLOBAL PROPERTY MTB_MODULES)
  foreach(entry IN LISTS modules)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp")
    # Long runs (files named *SoakTest.cpp) get a program of their own, test_<module>_soak, whose
    # tests carry the label "slow" (`ctest -LE slow` leaves them out).
    set(soak_sources ${sources})
    list(FILTER soak_sources INCLUDE REGEX "SoakTest\\.cpp$")
    list(FILTER sources EXCLUDE REGEX "SoakTest\\.cpp$")
    if(sources)
      mtb_test_program(test_${name} ${name} "" ${sources})
    endif()
    if(soak_sources)
      mtb_test_program(test_${name}_soak ${name} slow ${soak_sources})
    endif()
  endforeach()
endfunction()

function(mtb_test_program program module labels)
  add_executable(${program} ${ARGN})
  target_link_libraries(${program} PRIVATE mtb_${module} mtb_test_support GTest::gtest_main GTest::gmock)
  target_compile_options(${program} PRIVATE ${MTB_WARNINGS})
  target_compile_definitions(${program} PRIVATE
    "MTB_SOURCE_DIR=\"${CMAKE_SOURCE_DIR}\"" "MTB_BINARY_DIR=\"${CMAKE_BINARY_DIR}\"")
  # Test names start with the module ("bike.", "kit.") so `ctest -R` can pick a module. The
  # support library points every test at the source tree's assets and SDL's silent audio driver
  # (tests/support/TestEnvironment.cpp).
  if(labels)
    gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${module}."
                         PROPERTIES LABELS "${labels}" TIMEOUT 900)
  else()
    gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${module}.")
  endif()
endfunction()
