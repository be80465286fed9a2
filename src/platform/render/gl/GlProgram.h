#pragma once
#include <string>

namespace mtb {

// A linked shader program. Sources are written in the subset GLSL 3.30 core and GLSL ES 3.00
// share; the window's #version line (and, for ES, default precisions) is put in front.
class GlProgram {
 public:
  // False with the compiler's log in `error`.
  bool Build(const std::string& versionLine, const char* vertexSource, const char* fragmentSource,
             std::string& error);
  ~GlProgram();

  unsigned id() const { return program_; }
  int Uniform(const char* name) const;

 private:
  unsigned program_ = 0;
};

// The game's shaders.
struct GlShaderSources {
  static const char* SceneVertex();
  static const char* SceneFragment();
  static const char* ShadowVertex();
  static const char* ShadowFragment();
  static const char* SkyVertex();
  static const char* SkyFragment();
  static const char* UiVertex();
  static const char* UiFragment();
};

}  // namespace mtb
