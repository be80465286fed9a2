#pragma once
#include <span>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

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

  // Sets a uniform of the program in use, by name; the location is looked up once. A colour goes
  // to a vec3 (its alpha is not used by any shader). Names the shader does not use (or that the
  // compiler optimised away) are ignored, as GL ignores location -1.
  void Set(const char* name, int value);
  void Set(const char* name, float value);
  void Set(const char* name, const Vector2& value);
  void Set(const char* name, const Vector3& value);
  void Set(const char* name, const Color& value);
  void Set(const char* name, const Matrix4x4& value);
  void Set(const char* name, std::span<const int> values);  // an int or sampler array

 private:
  int Location(const char* name);

  unsigned program_ = 0;
  // Names are the string literals of the renderer, so few that a linear search beats a map.
  std::vector<std::pair<std::string, int>> locations_;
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
