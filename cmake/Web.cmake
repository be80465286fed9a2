# The browser build (emcmake cmake -DMTB_WEB_PREFIX=...; scripts/web.sh does it all). SDL2 and
# Bullet come from the wasm prefix scripts/web.sh builds from Debian's sources; the header-only
# libraries are copied there too, because their Debian CMake and pkg-config files put the whole of
# /usr/include (the machine's own C library) on the compiler's path. The targets below stand in
# for the ones the native build finds, so the module list reads the same for both builds.
set(MTB_WEB ON)
if(NOT MTB_WEB_PREFIX OR NOT EXISTS "${MTB_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "MTB_WEB_PREFIX must name the wasm prefix built by scripts/web.sh")
endif()
set(MTB_WEB_SITE_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the page, mtb.js, mtb.wasm and mtb.data go")
set(MTB_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(MTB_BUILD_BENCHMARKS OFF CACHE BOOL "" FORCE)

# emscripten's linker runs its JavaScript tools with the machine's node, which (when it is not
# Debian's) does not look in Debian's module folder: the link always gets it, whoever runs the build.
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")

# The game reports bad content and answers by catching the JSON reader's exceptions: emscripten
# leaves exceptions out unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Debian's emscripten ships libc++ 13: no <coroutine> header (the compiler supports coroutines).
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")

function(mtb_web_interface name)
  add_library(${name} INTERFACE IMPORTED)
  if(ARGN)
    set_target_properties(${name} PROPERTIES ${ARGN})
  endif()
endfunction()

mtb_web_interface(nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES "${MTB_WEB_PREFIX}/include")
mtb_web_interface(PkgConfig::STB INTERFACE_INCLUDE_DIRECTORIES "${MTB_WEB_PREFIX}/include")
mtb_web_interface(SDL2::SDL2
  INTERFACE_INCLUDE_DIRECTORIES "${MTB_WEB_PREFIX}/include/SDL2"
  INTERFACE_LINK_LIBRARIES "${MTB_WEB_PREFIX}/lib/libSDL2.a")
mtb_web_interface(PkgConfig::BULLET INTERFACE_INCLUDE_DIRECTORIES "${MTB_WEB_PREFIX}/include/bullet")
set_property(TARGET PkgConfig::BULLET PROPERTY INTERFACE_LINK_LIBRARIES
  "${MTB_WEB_PREFIX}/lib/libBulletDynamics.a" "${MTB_WEB_PREFIX}/lib/libBulletCollision.a"
  "${MTB_WEB_PREFIX}/lib/libLinearMath.a")
# What the browser gives instead: fetch for libcurl, our own SHA-256 for OpenSSL, WebGL 2 for
# OpenGL (linked below); no video decoding and no HTTP server.
foreach(absent OpenSSL::Crypto CURL::libcurl PkgConfig::HTTPLIB PkgConfig::EPOXY PkgConfig::FFMPEG OpenGL::GL
               Threads::Threads)
  mtb_web_interface(${absent})
endforeach()

set(MTB_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
if(NOT EXISTS "${MTB_WEB_FONT}")
  message(FATAL_ERROR "${MTB_WEB_FONT} is missing (install fonts-dejavu-core)")
endif()
file(GLOB_RECURSE MTB_WEB_ASSET_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")

# Turns the mtb executable into the site: the page, mtb.js, mtb.wasm and mtb.data (the assets,
# mounted at /assets).
function(mtb_web_site target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${MTB_WEB_SITE_DIR}")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sFULL_ES3=1
    -sMODULARIZE=0 -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=['callMain','ccall','FS','IDBFS','ENV','addRunDependency','removeRunDependency']"
    # What the page calls (src/app/web/BrowserPage.cpp; nothing in the game refers to it).
    "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_MtbRunCommand','_MtbStorageFlushFailed','_MtbPageVisibility','_MtbPageResized','_MtbActiveScene','_MtbControlCentre','_MtbPlayerBike']"
    # A headless command in the page gives the browser its main thread back between frames while
    # it waits for a web answer (emscripten_sleep, called straight from Engine::Frame), and
    # carries on where it was. Only the code that can be on the stack then is instrumented: the
    # commands and the loops of frames they run (never what runs inside a frame), so the race
    # keeps the speed of a build without it. A new loop of frames outside src/app must be added
    # here, or a command that waits in it breaks in the page.
    -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=262144
    "-sASYNCIFY_ONLY=['MtbRunCommand','*mtb::app::*','mtb::Engine::Frame*','mtb::Engine::RunFrames*','mtb::Engine::RunFor*','mtb::YieldToHostBetweenFrames*','mtb::RunRace*','mtb::RunRide*','mtb::ReplayPlayback::*','std::__2::function*','std::__2::__function::*']"
    -lidbfs.js
    # SHELL: keeps each option with its value (CMake drops repeated options otherwise).
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    # The UI font, where the game looks for it on Debian (fonts-dejavu-core).
    "SHELL:--preload-file ${MTB_WEB_FONT}@${MTB_WEB_FONT}"
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library_mtb.js")
  # A changed asset, page library or font repacks the site.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/library_mtb.js"
               ${MTB_WEB_ASSET_FILES} "${MTB_WEB_FONT}")
  # The page is ours (emscripten's HTML minifier is broken in Debian's build): copied beside it.
  foreach(page index.html mtb-page.js)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/web/${page}" "${MTB_WEB_SITE_DIR}/${page}")
  endforeach()
endfunction()
