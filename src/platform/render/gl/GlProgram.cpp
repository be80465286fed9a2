/*
 * Builds GL programs from source text, sets their uniforms by name and supplies the scene, shadow,
 * sky and UI shaders. Build compiles both stages and links them, reporting the driver's log on
 * failure; the Set overloads then find each uniform through a cached lookup. A GL context must be
 * current for all of this, the destructor included. Attribute locations are fixed in the shader
 * text, so vertex buffers must be laid out to match.
 */
#include "platform/render/gl/GlProgram.h"

#include <epoxy/gl.h>

#include <vector>

namespace mtb {
namespace {

std::string Log(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The reported length includes the terminating zero. At least one zeroed byte is kept, so an
  // empty log reads as an empty string.
  std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1));
  if (program)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  return text.data();
}

// Returns 0 on failure, with the stage and driver log in error and the shader object already
// deleted.
GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + Log(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

bool GlProgram::Build(const std::string& versionLine, const char* vertexSource, const char* fragmentSource,
                      std::string& error) {
  // GLSL ES gives fragment shaders no default precision for floats or shadow samplers. This text
  // must follow the version directive, so versionLine has to end with a newline.
  const std::string precision = "precision highp float;\nprecision highp sampler2DShadow;\n";
  const GLuint vertex = Compile(GL_VERTEX_SHADER, versionLine + vertexSource, error);
  if (!vertex) return false;
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, versionLine + precision + fragmentSource, error);
  if (!fragment) {
    glDeleteShader(vertex);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  // Attached shaders are only marked for deletion here; GL frees them once the program no longer
  // holds them.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = "link: " + Log(program_, true);
    glDeleteProgram(program_);
    // Zero keeps the destructor from deleting the program a second time.
    program_ = 0;
    return false;
  }
  return true;
}

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

int GlProgram::Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

// Asks the driver once per name and remembers the answer, including -1 for a uniform that is
// absent or was optimised away. GL ignores writes to location -1, so setting such a name does
// nothing.
int GlProgram::Location(const char* name) {
  for (const auto& [known, location] : locations_)
    if (known == name) return location;
  const int location = Uniform(name);
  locations_.emplace_back(name, location);
  return location;
}

// The glUniform calls write to the program in use, so this one must be bound before any Set.
void GlProgram::Set(const char* name, int value) { glUniform1i(Location(name), value); }
void GlProgram::Set(const char* name, float value) { glUniform1f(Location(name), value); }
void GlProgram::Set(const char* name, const Vector2& v) { glUniform2f(Location(name), v.x, v.y); }
void GlProgram::Set(const char* name, const Vector3& v) { glUniform3f(Location(name), v.x, v.y, v.z); }
// Alpha is dropped, to match vec3 uniforms such as uFogColor.
void GlProgram::Set(const char* name, const Color& c) { glUniform3f(Location(name), c.r, c.g, c.b); }
void GlProgram::Set(const char* name, const Matrix4x4& m) {
  // GL_FALSE means no transposing: the data must already be in column order.
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, m.data());
}
void GlProgram::Set(const char* name, std::span<const int> values) {
  glUniform1iv(Location(name), static_cast<GLsizei>(values.size()), values.data());
}

// --- sources ---------------------------------------------------------------------------------------

const char* GlShaderSources::SceneVertex() {
  // Locations 4 to 7 hold the columns of the model matrix and 8 a tint, so one draw can give each
  // instance its own. ShadowVertex uses the same numbers for position and matrix. The mat3 leaves
  // translation out of the normal.
  return R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLight;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(model) * aNormal;
  vUv = aUv;
  vColor = aColor * aTint;
  vLight = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";
}

const char* GlShaderSources::SceneFragment() {
  // Lit averages four depth comparisons around the point, and anything outside the shadow map
  // counts as lit. At strength 0.65 a fully shadowed point keeps 0.35 of its direct sun; ambient
  // light is unaffected. Fog grows with squared distance: at density 0.0025, 400 m gives d = 1 and
  // about 63% fog. uToSun must be a unit vector pointing towards the sun.
  return R"(
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uShadowStrength;
uniform float uShadowTexel;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLight;
out vec4 fragColor;
float Lit() {
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float sum = 0.0;
  sum += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, p.z));
  sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, p.z));
  sum += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, p.z));
  sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, p.z));
  return sum * 0.25;
}
void main() {
  vec4 albedo = texture(uTexture, vUv) * vColor;
  vec3 n = normalize(vNormal);
  float direct = max(dot(n, uToSun), 0.0);
  float shadow = mix(1.0, Lit(), uShadowStrength);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 lit = albedo.rgb * (ambient + uSunColor * direct * shadow);
  float d = length(vWorld - uCameraPosition) * uFogDensity;
  float fog = 1.0 - exp(-d * d);
  fragColor = vec4(mix(lit, uFogColor, fog), albedo.a);
}
)";
}

const char* GlShaderSources::ShadowVertex() {
  // Must place vertices exactly as SceneVertex computes vLight, or the scene's depth comparisons
  // would not match the map.
  return R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  gl_Position = uLightViewProjection * model * vec4(aPosition, 1.0);
}
)";
}

const char* GlShaderSources::ShadowFragment() {
  // Writes no colour; the rasteriser still stores depth, which is what the shadow map needs.
  return R"(
void main() {}
)";
}

const char* GlShaderSources::SkyVertex() {
  // Needs no vertex buffer: IDs 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3). Depth 1 puts the sky
  // on the far plane, so against a buffer cleared to 1 it needs a less-or-equal test.
  return R"(
out vec2 vNdc;
void main() {
  // One triangle covering the screen.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
}

const char* GlShaderSources::SkyFragment() {
  // The view ray runs from the pixel's near point to its far point. Below the horizon the ground
  // colour is complete at dir.y = -0.25. The high power draws a small sun disc, the low one a wide
  // glow.
  return R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
in vec2 vNdc;
out vec4 fragColor;
void main() {
  vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  vec3 sky = dir.y >= 0.0 ? mix(uHorizon, uZenith, pow(dir.y, 0.6)) : mix(uHorizon, uGround, min(1.0, -dir.y * 4.0));
  float sun = max(dot(dir, uToSun), 0.0);
  sky += uSunColor * (pow(sun, 600.0) * 1.5 + pow(sun, 12.0) * 0.15);
  fragColor = vec4(sky, 1.0);
}
)";
}

const char* GlShaderSources::UiVertex() {
  // Positions are pixels from the bottom-left: on a 1280 wide screen x = 640 lands at 0. Adding
  // 0.5 rounds the slot, so 2.999 still becomes 3.
  return R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aSlotDepth;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out int vSlot;
void main() {
  vUv = aUv;
  vColor = aColor;
  vSlot = int(aSlotDepth.x + 0.5);
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, aSlotDepth.y, 1.0);
}
)";
}

// A sampler array may only be indexed by constants in these GLSL versions, hence the chain. The
// gradients are taken outside it, where every pixel of a 2x2 block runs them.
const char* GlShaderSources::UiFragment() {
  // Slot 0 keeps the white texel, giving a plain coloured quad; slot n samples uTextures[n - 1].
  return R"(
uniform sampler2D uTextures[8];
in vec2 vUv;
in vec4 vColor;
flat in int vSlot;
out vec4 fragColor;
void main() {
  vec2 dx = dFdx(vUv);
  vec2 dy = dFdy(vUv);
  vec4 texel = vec4(1.0);
  if (vSlot == 1) texel = textureGrad(uTextures[0], vUv, dx, dy);
  else if (vSlot == 2) texel = textureGrad(uTextures[1], vUv, dx, dy);
  else if (vSlot == 3) texel = textureGrad(uTextures[2], vUv, dx, dy);
  else if (vSlot == 4) texel = textureGrad(uTextures[3], vUv, dx, dy);
  else if (vSlot == 5) texel = textureGrad(uTextures[4], vUv, dx, dy);
  else if (vSlot == 6) texel = textureGrad(uTextures[5], vUv, dx, dy);
  else if (vSlot == 7) texel = textureGrad(uTextures[6], vUv, dx, dy);
  else if (vSlot == 8) texel = textureGrad(uTextures[7], vUv, dx, dy);
  fragColor = texel * vColor;
}
)";
}

}  // namespace mtb
