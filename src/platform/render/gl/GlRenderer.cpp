/*
 * Draws each frame with OpenGL: a shadow map, then the cameras in depth order, then the UI on top.
 * Gather turns the live mesh renderers into items once per frame, Collect sorts those a culling
 * mask admits into groups sharing mesh and texture, and DrawGroups issues one instanced draw per
 * group. MeshFor and TextureFor upload on first use and cache the result, and ReleaseDeadResources
 * drops entries whose engine object is gone. The passes share GL state such as the depth mask and
 * the active texture unit, so their order and the resets between them matter. A current GL context
 * is needed throughout.
 */
#include "platform/render/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <chrono>
#include <typeinfo>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture2D.h"
#include "platform/render/gl/GlWindow.h"

namespace mtb {

namespace {

constexpr int kVertexFloats = 12;    // position 3, normal 3, uv 2, colour 4
constexpr int kInstanceFloats = 20;  // model matrix 16, tint 4

// FNV-1a: the byte is mixed in before the multiplication. The running hash is passed in, so calls
// can be chained over several blocks.
uint64_t Fnv(uint64_t hash, const void* data, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  return hash;
}

template <class T>
uint64_t HashVector(uint64_t hash, const std::vector<T>& values) {
  // Hashing the length first keeps neighbouring arrays apart, so the same bytes split differently
  // between two arrays feed different input to the hash.
  const uint64_t size = values.size();
  hash = Fnv(hash, &size, sizeof size);
  return values.empty() ? hash : Fnv(hash, values.data(), values.size() * sizeof(T));
}

uint64_t ContentHash(const Mesh& mesh) {
  uint64_t hash = 14695981039346656037ull;
  hash = HashVector(hash, mesh.vertices);
  hash = HashVector(hash, mesh.normals);
  hash = HashVector(hash, mesh.uv);
  hash = HashVector(hash, mesh.colors);
  return HashVector(hash, mesh.triangles);
}

void SetVec3(GLint location, const Vector3& v) { glUniform3f(location, v.x, v.y, v.z); }
void SetColor3(GLint location, const Color& c, float scale = 1.0f) {
  glUniform3f(location, c.r * scale, c.g * scale, c.b * scale);
}

// Matrices act on column vectors, so the right-hand one applies first: world to camera, then
// camera to clip space.
Matrix4x4 ViewProjection(const Camera& camera) { return camera.projectionMatrix() * camera.worldToCameraMatrix(); }

}  // namespace

// Returns null with the reason in `error` if a shader fails to build. A shadow framebuffer that GL
// rejects is not an error here; the renderer then runs without shadows.
std::unique_ptr<GlRenderer> GlRenderer::Create(GlWindow& window, std::string& error) {
  std::unique_ptr<GlRenderer> renderer(new GlRenderer(window));
  if (!renderer->Init(error)) return nullptr;
  return renderer;
}

bool GlRenderer::Init(std::string& error) {
  const std::string& version = window_.glslVersionLine();
  if (!scene_.Build(version, GlShaderSources::SceneVertex(), GlShaderSources::SceneFragment(), error) ||
      !shadow_.Build(version, GlShaderSources::ShadowVertex(), GlShaderSources::ShadowFragment(), error) ||
      !sky_.Build(version, GlShaderSources::SkyVertex(), GlShaderSources::SkyFragment(), error) ||
      !ui_.Build(version, GlShaderSources::UiVertex(), GlShaderSources::UiFragment(), error))
    return false;

  glGenBuffers(3, instanceBuffers_);
  // The sky triangle has no vertex data, but a core profile still refuses to draw unless some
  // vertex array is bound.
  glGenVertexArrays(1, &emptyVao_);

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiBuffer_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  // The attribute pointers remember uiBuffer_ itself, not its contents, so RenderUi can refill the
  // buffer each frame without setting them again.
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, r)));
  glBindVertexArray(0);

  // Stands in wherever there is no picture: multiplying by white leaves the vertex colour and tint
  // unchanged.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps. With only level 0 present the texture would be
  // incomplete and would not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Makes a sampler2DShadow lookup return the outcome of "reference depth <= stored depth", 1 for
  // lit and 0 for shadowed, instead of the depth itself.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  // The framebuffer has depth only, so colour drawing and reading are switched off for it.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  // When this is false, RenderFrame skips the shadow pass and the scene shader gets a shadow
  // strength of 0.
  shadowReady_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

// Runs while the GL context is still current. The meshes_ entries only borrow from gpuMeshes_, so
// the GL names are deleted through gpuMeshes_ alone.
GlRenderer::~GlRenderer() {
  for (auto& [hash, gpu] : gpuMeshes_) {
    glDeleteVertexArrays(1, &gpu->vao);
    glDeleteBuffers(1, &gpu->vertexBuffer);
    glDeleteBuffers(1, &gpu->indexBuffer);
  }
  for (auto& [texture, entry] : textures_) glDeleteTextures(1, &entry.id);
  glDeleteTextures(1, &whiteTexture_);
  glDeleteTextures(1, &shadowTexture_);
  glDeleteFramebuffers(1, &shadowFramebuffer_);
  glDeleteBuffers(3, instanceBuffers_);
  glDeleteBuffers(1, &uiBuffer_);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteVertexArrays(1, &emptyVao_);
}

// Finds or uploads the GPU copy of a mesh. There is one entry per Mesh object, but the GPU copy is
// keyed by content hash, so two meshes with equal arrays share one upload. Null means there is
// nothing drawable.
GlRenderer::GpuMesh* GlRenderer::MeshFor(const Mesh& mesh) {
  MeshEntry& entry = meshes_[&mesh];
  // Meshes are built once and then drawn; a change of size (a rebuilt mesh) is uploaded again.
  if (entry.gpu && entry.mesh.Get() == &mesh && entry.vertexCount == mesh.vertices.size() &&
      entry.indexCount == mesh.triangles.size())
    return entry.gpu;
  // `users` counts the entries that point at a GPU copy. The old one is given up and the pointer
  // cleared before the early return below, so an empty or invalid mesh holds no count. A copy that
  // falls to zero stays until ReleaseDeadResources and can be picked up again before then.
  if (entry.gpu) --entry.gpu->users;
  entry.mesh = const_cast<Mesh*>(&mesh);
  entry.vertexCount = mesh.vertices.size();
  entry.indexCount = mesh.triangles.size();
  entry.gpu = nullptr;
  if (mesh.vertices.empty() || mesh.triangles.empty() || !mesh.IsValid()) return nullptr;

  const uint64_t hash = ContentHash(mesh);
  auto& gpu = gpuMeshes_[hash];
  if (!gpu) {
    gpu = std::make_unique<GpuMesh>();
    gpu->hash = hash;
    std::vector<float> data;
    data.reserve(mesh.vertices.size() * kVertexFloats);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      const Vector3& p = mesh.vertices[i];
      // Missing attributes get neutral values, so every vertex has the full 12 floats whichever
      // arrays the mesh fills.
      const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up;
      const Vector2 t = i < mesh.uv.size() ? mesh.uv[i] : Vector2::zero;
      const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white;
      data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a});
    }
    std::vector<GLuint> indices(mesh.triangles.begin(), mesh.triangles.end());
    glGenVertexArrays(1, &gpu->vao);
    glGenBuffers(1, &gpu->vertexBuffer);
    glGenBuffers(1, &gpu->indexBuffer);
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = kVertexFloats * sizeof(float);
    const int sizes[] = {3, 3, 2, 4};
    size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
      offset += static_cast<size_t>(sizes[a]);
    }
    // Attributes 4 to 8 advance once per instance. Their pointers are left unset here because
    // DrawGroups sets them for each group.
    for (GLuint a = 4; a < 9; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    // The index buffer binding is stored in the vertex array, so it must happen while gpu->vao is
    // bound. Unbinding the array afterwards keeps later index bindings from altering it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu->indexCount = static_cast<GLsizei>(indices.size());
  }
  ++gpu->users;
  entry.gpu = gpu.get();
  return entry.gpu;
}

// Returns the GL name for a texture, uploading it when its content version has changed. It binds
// to whichever unit is active, so callers select unit 0 first. Null and anything that is not a
// Texture2D give the white texture, which is returned without being bound.
unsigned GlRenderer::TextureFor(Texture* texture) {
  auto* picture = dynamic_cast<Texture2D*>(texture);
  if (!picture) return whiteTexture_;
  TextureEntry& entry = textures_[texture];
  // A new entry, or an old address now used by another texture, must not pass for up to date. The
  // impossible version forces an upload, and an existing GL name is reused.
  if (entry.texture.Get() != texture) {
    entry.texture = texture;
    entry.version = ~0ull;
  }
  if (!entry.id) glGenTextures(1, &entry.id);
  glBindTexture(GL_TEXTURE_2D, entry.id);
  if (entry.version != picture->contentVersion()) {
    entry.version = picture->contentVersion();
    // Row 0 is the bottom row both in Texture2D and in GL, so the pixels go up without a flip.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width(), picture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture->GetPixels32().data());
    const bool point = picture->filterMode == FilterMode::Point;
    const bool mip = picture->filterMode == FilterMode::Trilinear;
    if (mip) glGenerateMipmap(GL_TEXTURE_2D);
    // Only Trilinear builds mipmaps, so the other modes need a minifying filter that does not ask
    // for them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = picture->wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  }
  return entry.id;
}

// Dead meshes go first, since erasing them lowers the user counts that the second loop tests. It
// must run when no items or groups will be drawn any more, as these hold plain pointers to the GPU
// meshes; RenderFrame calls it last, and the next Gather and Collect refill the lists.
void GlRenderer::ReleaseDeadResources() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.mesh.Get() != it->first) {
      if (it->second.gpu) --it->second.gpu->users;
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = gpuMeshes_.begin(); it != gpuMeshes_.end();) {
    if (it->second->users <= 0) {
      glDeleteVertexArrays(1, &it->second->vao);
      glDeleteBuffers(1, &it->second->vertexBuffer);
      glDeleteBuffers(1, &it->second->indexBuffer);
      it = gpuMeshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.texture.Get() != it->first) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// Builds the frame's item list, independent of any camera, and uploads new meshes on the way.
// Clearing collected_ makes the next Collect regroup even if its mask is the same as last time.
void GlRenderer::Gather() {
  const auto start = std::chrono::steady_clock::now();
  items_.clear();
  collected_ = false;
  for (Component* component : ObjectRegistry::Current().components()) {
    // The exact type is compared, so a class derived from MeshRenderer is not drawn here.
    if (!component || typeid(*component) != typeid(MeshRenderer)) continue;
    auto* renderer = static_cast<MeshRenderer*>(component);
    if (!renderer->isActiveAndEnabled()) continue;
    GameObject* object = renderer->gameObject();
    const auto* filter = object->GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->mesh() : nullptr;
    if (!mesh) continue;
    const Material* material = renderer->sharedMaterial();
    const Color tint = material ? material->color() : Color::white;
    // Fully transparent objects are dropped before their mesh is looked up, so they cast no shadow
    // either.
    if (tint.a <= 0) continue;
    GpuMesh* gpu = MeshFor(*mesh);
    if (!gpu) continue;
    items_.push_back({gpu, material ? material->mainTexture() : nullptr, renderer->transform()->localToWorldMatrix(),
                      tint, 1 << object->layer(), renderer->castShadows});
  }
  stats_.buildSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Fills opaque_, transparent_ and casters_ for one culling mask. The lists are shared by all
// cameras, so they hold the groups of the latest mask only and must be drawn before Collect is
// called with another.
void GlRenderer::Collect(int cullingMask) {
  // The shadow pass and the main camera usually see the same layers: their groups are made once.
  if (collected_ && collectedMask_ == cullingMask) return;
  collected_ = true;
  collectedMask_ = cullingMask;
  const auto start = std::chrono::steady_clock::now();
  opaque_.clear();
  transparent_.clear();
  casters_.clear();
  struct Key {
    GpuMesh* mesh;
    Texture* texture;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.mesh) * 31 + std::hash<const void*>()(k.texture);
    }
  };
  std::unordered_map<Key, size_t, KeyHash> opaqueIndex, transparentIndex, casterIndex;
  auto add = [](std::vector<Group>& groups, std::unordered_map<Key, size_t, KeyHash>& index, const Key& key,
                const Matrix4x4& model, const Color& tint) {
    // The index maps a key to its place in the vector. For a new key that is the current size,
    // exactly where the push_back below puts the group.
    auto [it, inserted] = index.try_emplace(key, groups.size());
    if (inserted) groups.push_back({key.mesh, key.texture, {}, 0});
    Group& group = groups[it->second];
    group.instances.insert(group.instances.end(), model.data(), model.data() + 16);
    group.instances.insert(group.instances.end(), {tint.r, tint.g, tint.b, tint.a});
    ++group.count;
  };
  for (const Item& item : items_) {
    if ((cullingMask & item.layerBit) == 0) continue;
    const Key key{item.mesh, item.texture};
    // The split looks at the tint's alpha alone. A tint of 0.5 is blended and casts no shadow; a
    // tint of 1 is drawn without blending, whatever alpha the texture has.
    if (item.tint.a < 1) {
      add(transparent_, transparentIndex, key, item.model, item.tint);
    } else {
      add(opaque_, opaqueIndex, key, item.model, item.tint);
      // The shadow pass samples no texture, so casters are grouped by mesh alone: ten equal crates
      // in two textures make two opaque groups but one caster group.
      if (item.castsShadow) add(casters_, casterIndex, {item.mesh, nullptr}, item.model, item.tint);
    }
  }
  stats_.buildSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Packs the instance data of all groups into one buffer and draws each group from its own byte
// offset. The caller has already set the program, its uniforms, the blend and depth state, and
// texture unit 0 if textures are used.
void GlRenderer::DrawGroups(std::vector<Group>& groups, bool shadowPass) {
  if (groups.empty()) return;
  size_t total = 0;
  for (const Group& g : groups) total += g.instances.size();
  std::vector<float> all;
  all.reserve(total);
  std::vector<size_t> offsets;
  for (const Group& g : groups) {
    // Offsets are in bytes. If the first group has 3 instances, the second starts at 3 * 20 * 4 =
    // 240, and its tint, the fifth column, at 240 + 64 = 304.
    offsets.push_back(all.size() * sizeof(float));
    all.insert(all.end(), g.instances.begin(), g.instances.end());
  }
  // Each pass fills its own buffer: refilling one the previous pass still draws from would make
  // the driver wait for that pass to finish.
  const GLuint instanceBuffer = instanceBuffers_[nextInstanceBuffer_++ % 3];
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(float)), all.data(), GL_STREAM_DRAW);
  const GLsizei stride = kInstanceFloats * sizeof(float);
  GLuint boundTexture = ~0u;
  for (size_t i = 0; i < groups.size(); ++i) {
    const Group& g = groups[i];
    glBindVertexArray(g.mesh->vao);
    // The attribute pointers capture the buffer bound at the time of the call, so the instance
    // buffer must be bound here. They are set again for each group because meshes are shared
    // between passes and the offset differs.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint column = 0; column < 5; ++column)
      glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsets[i] + column * 4 * sizeof(float)));
    if (!shadowPass) {
      const GLuint texture = TextureFor(g.texture);
      // TextureFor does not bind the white texture, so the bind is made here; neighbouring groups
      // with the same texture skip it.
      if (texture != boundTexture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture = texture;
      }
    }
    glDrawElementsInstanced(GL_TRIANGLES, g.mesh->indexCount, GL_UNSIGNED_INT, nullptr, g.count);
    ++stats_.drawCalls;
    if (!shadowPass) stats_.instances += g.count;
  }
  glBindVertexArray(0);
}

// Draws casters_ into the depth texture as seen from the sun and leaves the matrix in
// lightViewProjection_ for the scene shader. Collect must already have run for this camera's mask.
void GlRenderer::RenderShadowMap(const Camera& camera) {
  const RenderSettings& settings = RenderSettings::Current();
  const Vector3 toLight = (-settings.sunDirection).normalized();
  const float radius = settings.shadowDistance * 0.5f;
  const Transform* eye = camera.transform();
  // The square of shadowed ground is centred half the shadow distance ahead of the eye: a
  // shadowDistance of 80 gives a radius of 40 and a centre 40 units in front.
  Vector3 focus = eye->position() + eye->forward() * radius;
  // With the sun almost overhead or underfoot, the usual up vector would be nearly parallel to the
  // view direction and could not define a rotation.
  const Vector3 up = std::fabs(toLight.y) > 0.95f ? Vector3::forward : Vector3::up;
  Matrix4x4 lightView = Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::LookAt(focus + toLight * 150.0f, focus, up).inverse();
  // Snap the focus to whole shadow texels, so the shadow edges do not crawl as the camera moves.
  const float texel = 2 * radius / static_cast<float>(shadowSize_);
  Vector3 lightFocus = lightView.MultiplyPoint3x4(focus);
  const Vector3 snapped{std::floor(lightFocus.x / texel) * texel, std::floor(lightFocus.y / texel) * texel, lightFocus.z};
  lightView = Matrix4x4::Translate(snapped - lightFocus) * lightView;
  // The light stands 150 units from the focus, so planes at 1 and 320 take in casters from 149
  // units on the sun's side to 170 units beyond it.
  lightViewProjection_ = Matrix4x4::Ortho(-radius, radius, -radius, radius, 1.0f, 320.0f) * lightView;

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  // glClear obeys the depth mask, so writing has to be on before the clear.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light, more on steep slopes, so that lit
  // surfaces do not shadow themselves through rounding. It is switched off again below so the
  // scene is not shifted.
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(shadow_.id());
  glUniformMatrix4fv(shadow_.Uniform("uLightViewProjection"), 1, GL_FALSE, lightViewProjection_.data());
  DrawGroups(casters_, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Clears and draws one camera's rectangle. Without shadows lightViewProjection_ may be left from
// an earlier frame, which does no harm because a shadow strength of 0 cancels the lookup.
void GlRenderer::RenderCamera(const Camera& camera, bool withShadow) {
  const RenderSettings& settings = RenderSettings::Current();
  const Rect pixels = camera.pixelRect();
  glViewport(static_cast<GLint>(pixels.x), static_cast<GLint>(pixels.y), static_cast<GLsizei>(pixels.width),
             static_cast<GLsizei>(pixels.height));
  // glClear ignores the viewport but respects the scissor, so this keeps a camera that covers part
  // of the window from wiping the rest.
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(pixels.x), static_cast<GLint>(pixels.y), static_cast<GLsizei>(pixels.width),
            static_cast<GLsizei>(pixels.height));
  glDepthMask(GL_TRUE);
  const Matrix4x4 viewProjection = ViewProjection(camera);
  const Vector3 toSun = (-settings.sunDirection).normalized();
  switch (camera.clearFlags) {
    case CameraClearFlags::Skybox: {
      glClear(GL_DEPTH_BUFFER_BIT);
      // With the depth test off nothing is written to depth either, so the sky stays behind
      // everything drawn after it.
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_BLEND);
      glUseProgram(sky_.id());
      glUniformMatrix4fv(sky_.Uniform("uInverseViewProjection"), 1, GL_FALSE, viewProjection.inverse().data());
      SetColor3(sky_.Uniform("uZenith"), settings.skyZenith);
      SetColor3(sky_.Uniform("uHorizon"), settings.skyHorizon);
      SetColor3(sky_.Uniform("uGround"), settings.groundHaze);
      SetVec3(sky_.Uniform("uToSun"), toSun);
      SetColor3(sky_.Uniform("uSunColor"), settings.sunColor, settings.sunIntensity);
      glBindVertexArray(emptyVao_);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      ++stats_.drawCalls;
      break;
    }
    case CameraClearFlags::SolidColor: {
      const Color& c = camera.backgroundColor;
      glClearColor(c.r, c.g, c.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  glDisable(GL_SCISSOR_TEST);

  Collect(camera.cullingMask);
  if (opaque_.empty() && transparent_.empty()) return;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glUseProgram(scene_.id());
  glUniformMatrix4fv(scene_.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.data());
  glUniformMatrix4fv(scene_.Uniform("uLightViewProjection"), 1, GL_FALSE, lightViewProjection_.data());
  SetVec3(scene_.Uniform("uToSun"), toSun);
  SetColor3(scene_.Uniform("uSunColor"), settings.sunColor, settings.sunIntensity);
  SetColor3(scene_.Uniform("uAmbientSky"), settings.ambientSky);
  SetColor3(scene_.Uniform("uAmbientGround"), settings.ambientGround);
  SetVec3(scene_.Uniform("uCameraPosition"), camera.transform()->position());
  SetColor3(scene_.Uniform("uFogColor"), settings.fogColor);
  glUniform1f(scene_.Uniform("uFogDensity"), settings.fog ? settings.fogDensity : 0.0f);
  glUniform1f(scene_.Uniform("uShadowStrength"), withShadow ? settings.shadowStrength : 0.0f);
  glUniform1f(scene_.Uniform("uShadowTexel"), 1.0f / static_cast<float>(shadowSize_));
  // The two samplers differ in type and both start at unit 0, which GL rejects when drawing, so
  // each gets its own unit.
  glUniform1i(scene_.Uniform("uTexture"), 0);
  glUniform1i(scene_.Uniform("uShadowMap"), 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  // Unit 0 must be active again before DrawGroups, or TextureFor would bind pictures over the
  // shadow map on unit 1.
  glActiveTexture(GL_TEXTURE0);

  glDisable(GL_BLEND);
  DrawGroups(opaque_, false);
  if (!transparent_.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still hidden by opaque ones but write no depth, so one does not cut
    // out another drawn later. The mask is restored because later clears depend on it.
    glDepthMask(GL_FALSE);
    DrawGroups(transparent_, false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

// Rebuilds the UI list and draws its batches in list order over the whole window, later ones on
// top. The quad count is updated even when there is nothing to draw.
void GlRenderer::RenderUi() {
  const auto start = std::chrono::steady_clock::now();
  ui_list_.Build();
  stats_.buildSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  stats_.uiQuads = ui_list_.quadCount();
  if (ui_list_.vertices().empty()) return;
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha is combined separately so an opaque background stays opaque: 0.5 over 1 gives 0.5 + 1 *
  // 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(ui_.id());
  glUniform2f(ui_.Uniform("uScreen"), static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(ui_.Uniform("uTexture"), 0);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  const auto& vertices = ui_list_.vertices();
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data(),
               GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  for (const UiBatch& batch : ui_list_.batches()) {
    glBindTexture(GL_TEXTURE_2D, batch.texture ? TextureFor(batch.texture) : whiteTexture_);
    glDrawArrays(GL_TRIANGLES, batch.firstVertex, batch.vertexCount);
    ++stats_.drawCalls;
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Draws one frame. A window without area, as when minimised, is skipped before any counter
// changes.
void GlRenderer::RenderFrame() {
  window_.DrawableSize(width_, height_);
  if (width_ < 1 || height_ < 1) return;
  if (width_ != Screen::width() || height_ != Screen::height()) Screen::SetResolution(width_, height_);
  stats_.drawCalls = 0;
  stats_.instances = 0;
  stats_.buildSeconds = 0;
  ++stats_.frames;

  glViewport(0, 0, width_, height_);
  glDepthMask(GL_TRUE);
  glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
  // Clears the whole window first, since the cameras may cover only part of it or clear no colour
  // themselves.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  std::vector<Camera*> cameras = Camera::allCameras();
  // Lower depth is drawn first, and cameras of equal depth keep the order they were listed in.
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // The shadow follows the first perspective camera that sees the world's default layer.
  const Camera* shadowCamera = nullptr;
  for (const Camera* camera : cameras)
    if (!camera->orthographic && (camera->cullingMask & 1)) {
      shadowCamera = camera;
      break;
    }
  Gather();
  if (shadowCamera && shadowReady_) {
    // The shadow map has to be finished before the loop below: the scene shader samples it, and a
    // camera with another mask would replace casters_.
    Collect(shadowCamera->cullingMask);
    RenderShadowMap(*shadowCamera);
  }
  for (const Camera* camera : cameras) RenderCamera(*camera, camera == shadowCamera && shadowReady_);
  RenderUi();
  if (stats_.frames % 300 == 0) ReleaseDeadResources();
}

// Copies the window's pixels as RGBA with the top row first, using the size of the last
// RenderFrame. On failure `rgba` is left alone, but width and height are already set.
bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  width = width_;
  height = height_;
  if (width < 1 || height < 1) return false;
  std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (glGetError() != GL_NO_ERROR) return false;
  rgba.resize(raw.size());
  const size_t row = static_cast<size_t>(width) * 4;
  // GL delivers the bottom row first, so rows are reversed: with height 3, row 0 goes to row 2.
  for (int y = 0; y < height; ++y)
    std::memcpy(&rgba[static_cast<size_t>(height - 1 - y) * row], &raw[static_cast<size_t>(y) * row], row);
  // Blending can leave other values in the alpha channel, so the picture is made fully opaque.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace mtb
