# MTB_SANITIZE builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (the
# `--sanitize` run of scripts/test.sh, in its own build folder). Any undefined behaviour stops the
# program, so a report can never pass as a green run. Under clang the same build also carries
# libFuzzer's coverage instrumentation, so the fuzz targets link against these libraries instead
# of a third build of the game.
option(MTB_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

set(MTB_FUZZ OFF)
if(MTB_SANITIZE)
  set(mtb_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${mtb_sanitizers} -g)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-fsanitize=fuzzer-no-link)
    set(MTB_FUZZ ON)
  endif()
endif()
