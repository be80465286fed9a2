// <epoxy/gl.h> for the browser build: the renderer's OpenGL calls are WebGL 2 there, which
// emscripten provides as OpenGL ES 3.0 (linked with -sMAX_WEBGL_VERSION=2); there is nothing to
// load at run time, so libepoxy has no part in it.
#pragma once
#include <GLES3/gl3.h>
