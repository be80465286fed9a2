/*
 * Draws the scene, its shadow map, the sky and the UI with OpenGL, merging renderers that share a
 * shape and texture into instanced draws. RenderFrame drives it: Gather turns the registry's
 * components into items, BuildPass culls and groups them into batches, and only then are the
 * passes drawn. The batches of a frame index one shared array, instanceData_, which has to be
 * uploaded before DrawPass runs. Meshes and textures are uploaded on first use, kept in caches,
 * and swept from time to time once their objects are gone.
 */
#include "platform/render/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <span>
#include <cmath>
#include <cstring>
#include <chrono>
#include <typeinfo>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture2D.h"
#include "platform/render/gl/GlWindow.h"

namespace mtb {

namespace {

// The vertex data written in MeshFor and its attribute sizes 3, 3, 2 and 4 must add up to this
// number.
constexpr int kVertexFloats = 12;    // position 3, normal 3, uv 2, colour 4
// BuildPass writes this layout and DrawPass points attributes 4 to 8 at it, so the three change
// together.
constexpr int kInstanceFloats = 20;  // model matrix 16, tint 4

// FNV-1a over raw bytes: xor a byte in, then multiply. Passing the previous result as `hash`
// chains several blocks into one value.
uint64_t Fnv(uint64_t hash, const void* data, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  return hash;
}

template <class T>
uint64_t HashVector(uint64_t hash, const std::vector<T>& values) {
  // The length goes in first, so that arrays hashed one after another keep their borders: {1, 2}
  // then {3} differs from {1} then {2, 3}. It also makes an empty array count.
  const uint64_t size = values.size();
  hash = Fnv(hash, &size, sizeof size);
  return values.empty() ? hash : Fnv(hash, values.data(), values.size() * sizeof(T));
}

// A mesh's shape up to its size: positions moved to the centre of its box and divided by the
// box's extent along each axis, so boxes, cylinders and the like built at many sizes (trunks,
// rocks, a rider's limbs) share one GPU mesh and draw as instances, each with the `fit` that
// stretches the shared shape back to its own. Only where stretching leaves every normal pointing
// the same way (boxes, cylinders on their axis, anything scaled evenly), since the shader turns
// normals with the model matrix; otherwise the mesh keeps its own positions.
struct CanonicalShape {
  std::vector<Vector3> positions;
  Matrix4x4 fit;
  // Covers the positions as stored here plus the mesh's normals, uvs, colours and triangles, since
  // all of these are in the GPU buffers that meshes with equal hashes share.
  uint64_t hash = 0;
};

// Needs at least one vertex, which MeshFor checks first. Example: a box from (-1, 0, -0.5) to (1,
// 4, 0.5) has centre (0, 2, 0) and extent (2, 4, 1), so its corner (1, 4, 0.5) is stored as (0.5,
// 0.5, 0.5), and `fit` takes it back.
CanonicalShape Canonical(const Mesh& mesh) {
  Vector3 low = mesh.vertices[0], high = low;
  for (const Vector3& p : mesh.vertices) {
    low = Vector3::Min(low, p);
    high = Vector3::Max(high, p);
  }
  const Vector3 centre = (low + high) * 0.5f;
  Vector3 extent = high - low;
  // A flat axis (a plane's thickness) is left unscaled.
  for (float* axis : {&extent.x, &extent.y, &extent.z})
    if (!(*axis > 1e-6f)) *axis = 1;
  bool keepsNormals = true;
  for (const Vector3& n : mesh.normals) {
    // What the fit does to this normal when it is part of the model matrix. (0, 1, 0) keeps its
    // direction whatever the extent, but (0.7, 0.7, 0) with extent (2, 1, 1) becomes (1.4, 0.7, 0)
    // and leans over.
    const Vector3 stretched{n.x * extent.x, n.y * extent.y, n.z * extent.z};
    // The length of the cross product is the product of both lengths and the sine of the angle, so
    // this allows a sine of up to 0.0001 whatever the lengths are. A mesh without normals passes.
    if (Vector3::Cross(stretched, n).magnitude() > 1e-4f * stretched.magnitude() * n.magnitude()) {
      keepsNormals = false;
      break;
    }
  }
  CanonicalShape shape;
  shape.positions.reserve(mesh.vertices.size());
  uint64_t hash = 14695981039346656037ull;
  const uint8_t kind = keepsNormals ? 1 : 0;
  // Puts rescaled shapes and meshes with their own positions on different hash chains, even where
  // their numbers agree.
  hash = Fnv(hash, &kind, 1);
  if (keepsNormals) {
    // Rounded to 1/2^20 of the box, so that the same shape built at another size (with other
    // float rounding) hashes alike.
    constexpr float kGrid = 1048576.0f;
    for (const Vector3& p : mesh.vertices)
      shape.positions.push_back({std::round((p.x - centre.x) / extent.x * kGrid) / kGrid,
                                 std::round((p.y - centre.y) / extent.y * kGrid) / kGrid,
                                 std::round((p.z - centre.z) / extent.z * kGrid) / kGrid});
    // Read from right to left: the scale restores the size about the origin, then the translation
    // moves the shape back to its centre.
    shape.fit = Matrix4x4::Translate(centre) * Matrix4x4::Scale(extent);
  } else {
    shape.positions = mesh.vertices;
  }
  hash = HashVector(hash, shape.positions);
  hash = HashVector(hash, mesh.normals);
  hash = HashVector(hash, mesh.uv);
  hash = HashVector(hash, mesh.colors);
  shape.hash = HashVector(hash, mesh.triangles);
  return shape;
}

Matrix4x4 ViewProjection(const Camera& camera) { return camera.projectionMatrix() * camera.worldToCameraMatrix(); }

// The largest factor by which a model matrix stretches a length.
float MaxScale(const Matrix4x4& m) {
  // The squares of the three axis columns are compared and one root is taken at the end: axes
  // scaled by 2, 3 and 1 give 4, 9 and 1, so the result is 3. Gather uses it to size bounding
  // spheres.
  float largest = 0;
  for (int col = 0; col < 3; ++col) {
    const Vector4 c = m.GetColumn(col);
    largest = std::max(largest, c.x * c.x + c.y * c.y + c.z * c.z);
  }
  return std::sqrt(largest);
}


}  // namespace

// Needs a current GL context, as Init makes GL objects. On failure the half-made renderer is
// destroyed and `error` holds the log of the shader that did not build.
std::unique_ptr<GlRenderer> GlRenderer::Create(GlWindow& window, std::string& error) {
  std::unique_ptr<GlRenderer> renderer(new GlRenderer(window));
  if (!renderer->Init(error)) return nullptr;
  return renderer;
}

// Stops at the first program that does not build. A shadow framebuffer the driver rejects is no
// failure: it only clears shadowReady_, and frames are then drawn without shadows.
bool GlRenderer::Init(std::string& error) {
  const std::string& version = window_.glslVersionLine();
  if (!scene_.Build(version, GlShaderSources::SceneVertex(), GlShaderSources::SceneFragment(), error) ||
      !shadow_.Build(version, GlShaderSources::ShadowVertex(), GlShaderSources::ShadowFragment(), error) ||
      !sky_.Build(version, GlShaderSources::SkyVertex(), GlShaderSources::SkyFragment(), error) ||
      !ui_.Build(version, GlShaderSources::UiVertex(), GlShaderSources::UiFragment(), error))
    return false;

  glGenBuffers(1, &instanceBuffer_);
  // For the sky, whose triangle reads no vertex attributes; a core profile still demands that some
  // vertex array is bound when drawing.
  glGenVertexArrays(1, &emptyVao_);

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiBuffer_);
  // The vertex array remembers the layout and the buffer behind each attribute, so DrawUi only has
  // to bind it. UploadUi later refills the same buffer object, which keeps these pointers valid.
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, slot)));
  glBindVertexArray(0);

  // One white texel, used by TextureFor for items without a picture and by DrawUi for spare slots.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // GL's default minifying filter expects mipmaps; with a single level the texture would count as
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
               nullptr);
  // With the compare mode set below, linear filtering blends the results of neighbouring depth
  // comparisons, not the depths, which softens shadow edges a little.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling returns the outcome of comparing a reference depth with the stored one: 1 where the
  // reference is not farther than the nearest caster, 0 behind it.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  // The framebuffer has depth only, so colour output and reading are switched off. The array form
  // glDrawBuffers is used because OpenGL ES has no glDrawBuffer.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  shadowReady_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

// The GL context must still be current here. Buffers are freed through gpuMeshes_, which owns
// them; the entries in meshes_ only point there.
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
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteBuffers(1, &uiBuffer_);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteVertexArrays(1, &emptyVao_);
}

// Two caches work together: meshes_ maps a mesh's address to its own `fit`, and gpuMeshes_ maps a
// shape's hash to the buffers. Boxes of 1x1x1 and 2x4x1 with like data get two entries but one
// GpuMesh with two users. Returns null for a mesh that cannot be drawn.
const GlRenderer::MeshEntry* GlRenderer::MeshFor(const Mesh& mesh) {
  MeshEntry& entry = meshes_[&mesh];
  // Meshes are built once and then drawn; a change of size (a rebuilt mesh) is uploaded again.
  if (entry.gpu && entry.mesh.Get() == &mesh && entry.vertexCount == mesh.vertices.size() &&
      entry.indexCount == mesh.triangles.size())
    return &entry;
  // The old shape loses this user but keeps its buffers; ReleaseDeadResources frees them if nobody
  // has taken them up by then.
  if (entry.gpu) --entry.gpu->users;
  entry.mesh = const_cast<Mesh*>(&mesh);
  entry.vertexCount = mesh.vertices.size();
  entry.indexCount = mesh.triangles.size();
  // Cleared before the early return below, so that a mesh that has become empty does not give up
  // its old shape a second time on the next call.
  entry.gpu = nullptr;
  if (mesh.vertices.empty() || mesh.triangles.empty() || !mesh.IsValid()) return nullptr;

  const CanonicalShape shape = Canonical(mesh);
  entry.fit = shape.fit;
  const uint64_t hash = shape.hash;
  // Finds the shape if another mesh already uploaded it, or makes an empty slot to be filled
  // below.
  auto& gpu = gpuMeshes_[hash];
  if (!gpu) {
    gpu = std::make_unique<GpuMesh>();
    gpu->hash = hash;
    std::vector<float> data;
    data.reserve(mesh.vertices.size() * kVertexFloats);
    Vector3 low = shape.positions[0], high = low;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
      const Vector3& p = shape.positions[i];
      low = Vector3::Min(low, p);
      high = Vector3::Max(high, p);
      // Meshes may lack normals, uvs or colours, or have fewer than vertices; the gaps are filled
      // with up, zero and white so that the vertex layout is the same for all meshes.
      const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up;
      const Vector2 t = i < mesh.uv.size() ? mesh.uv[i] : Vector2::zero;
      const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white;
      data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a});
    }
    // A bounding sphere in the shared shape's space, around the middle of the box with half its
    // diagonal as radius: 0.87 for a box rescaled to unit size. Gather carries it into the world
    // for culling.
    gpu->centre = (low + high) * 0.5f;
    gpu->radius = (high - low).magnitude() * 0.5f;
    // Converted to the index type DrawPass names in its draw call, GL_UNSIGNED_INT.
    std::vector<GLuint> indices(mesh.triangles.begin(), mesh.triangles.end());
    glGenVertexArrays(1, &gpu->vao);
    glGenBuffers(1, &gpu->vertexBuffer);
    glGenBuffers(1, &gpu->indexBuffer);
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = kVertexFloats * sizeof(float);
    const int sizes[] = {3, 3, 2, 4};
    // Counted in floats and turned into bytes at the call: the attributes start at floats 0, 3, 6
    // and 8, which is bytes 0, 12, 24 and 32 of a 48 byte vertex.
    size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
      offset += static_cast<size_t>(sizes[a]);
    }
    // Attributes 4 to 7 are the model matrix's columns and 8 is the tint. The divisor advances
    // them once per instance; their pointers are left to DrawPass, since they differ for each
    // batch.
    for (GLuint a = 4; a < 9; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    // The index buffer binding is part of the vertex array's state, so it has to be made while the
    // array is bound, and the array unbound before another index buffer is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu->indexCount = static_cast<GLsizei>(indices.size());
  }
  // Counted per mesh entry, not per renderer: a hundred renderers of one mesh are one user.
  ++gpu->users;
  entry.gpu = gpu.get();
  return &entry;
}

// Gives the GL name for a texture, uploading it when its content has changed. A picture is left
// bound to whichever texture unit is active, so callers select the unit first; the white fallback
// is not bound here.
unsigned GlRenderer::TextureFor(Texture* texture) {
  auto* picture = dynamic_cast<Texture2D*>(texture);
  if (!picture) return whiteTexture_;
  TextureEntry& entry = textures_[texture];
  // The handle no longer yields this address when the old texture died and a new one took its
  // place. The GL name is reused, and the impossible version forces an upload.
  if (entry.texture.Get() != texture) {
    entry.texture = texture;
    entry.version = ~0ull;
  }
  if (!entry.id) glGenTextures(1, &entry.id);
  glBindTexture(GL_TEXTURE_2D, entry.id);
  // Filter and wrap modes are read only here, together with an upload.
  if (entry.version != picture->contentVersion()) {
    entry.version = picture->contentVersion();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width(), picture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture->GetPixels32().data());
    const bool point = picture->filterMode == FilterMode::Point;
    const bool mip = picture->filterMode == FilterMode::Trilinear;
    // Mipmaps are made from level 0, so this has to follow the upload. Only Trilinear asks for
    // them, and only then is a minifying filter chosen that reads them.
    if (mip) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = picture->wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  }
  return entry.id;
}

// Meshes go first, because dropping their entries lowers the user counts by which the second loop
// judges the shared shapes. Gather's records keep pointers to mesh entries, so the caller must
// have them rebuilt afterwards.
void GlRenderer::ReleaseDeadResources() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // The handle stops matching the key once the object is gone. The key itself is only compared,
    // never followed.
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

// Fills items_, cameras_ and labels_ for this frame. The walk over all components happens only
// when the registry reports a change; the lists it leaves are filtered anew each frame for what is
// active and visible. Culling is left to BuildPass, since it depends on the camera.
void GlRenderer::Gather() {
  items_.clear();
  cameras_.clear();
  labels_.clear();
  mainCamera_ = nullptr;
  groupCount_ = shapeCount_ = 0;
  const uint64_t frame = stats_.frames;
  const ObjectRegistry& registry = ObjectRegistry::Current();
  // The registry's address is compared too, as another registry could happen to have the same
  // version number.
  if (registry.componentsVersion() != scannedVersion_ || &registry != scannedRegistry_) {
    scannedVersion_ = registry.componentsVersion();
    scannedRegistry_ = &registry;
    allRenderers_.clear();
    allCameras_.clear();
    allLabels_.clear();
    for (Component* component : registry.components()) {
      if (!component) continue;
      // Compares exact types, which makes the plain casts below right; classes derived from these
      // three are passed over.
      const std::type_info& type = typeid(*component);
      if (type == typeid(MeshRenderer)) {
        auto* renderer = static_cast<MeshRenderer*>(component);
        GameObject* object = renderer->gameObject();
        allRenderers_.push_back({renderer, object->GetComponent<MeshFilter>(), object, object->transform()});
      }
      else if (type == typeid(Camera))
        allCameras_.push_back(static_cast<Camera*>(component));
      else if (type == typeid(TextMesh))
        allLabels_.push_back(static_cast<TextMesh*>(component));
    }
  }
  for (Camera* camera : allCameras_) {
    if (camera->IsDestroyQueued() || !camera->isActiveAndEnabled()) continue;
    cameras_.push_back(camera);
    // The first active camera with the tag wins, in registry order, as the sort by depth comes
    // later.
    if (!mainCamera_ && camera->CompareTag("MainCamera")) mainCamera_ = camera;
  }
  for (TextMesh* label : allLabels_)
    if (!label->IsDestroyQueued() && label->gameObject()->activeInHierarchy()) labels_.push_back(label);
  // The renderers lie all over memory and each is read once a frame: fetching a few ahead hides
  // most of the waiting for memory, which is most of this loop's time.
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < allRenderers_.size(); ++i) {
    if (i + kAhead < allRenderers_.size()) {
      const RendererRecord& ahead = allRenderers_[i + kAhead];
      __builtin_prefetch(ahead.renderer);
      __builtin_prefetch(ahead.filter);
      __builtin_prefetch(ahead.object);
      __builtin_prefetch(ahead.transform);
    }
    // Finding the material means reading the renderer itself. At half the distance, the prefetch
    // made four rounds earlier has had time to bring the renderer in.
    if (i + kAhead / 2 < allRenderers_.size()) __builtin_prefetch(allRenderers_[i + kAhead / 2].renderer->sharedMaterial());
    RendererRecord& record = allRenderers_[i];
    MeshRenderer* renderer = record.renderer;
    if (!renderer->isActiveAndEnabled() || !record.filter) continue;
    const Mesh* mesh = record.filter->mesh();
    if (!mesh) continue;
    const Material* material = renderer->sharedMaterial();
    const Color tint = material ? material->color() : Color::white;
    // Fully see-through items are dropped here and so cast no shadow either.
    if (tint.a <= 0) continue;
    const MeshEntry* entry = record.entry;
    // Repeats MeshFor's own test on the remembered entry, which spares a map lookup per renderer
    // in the usual case that nothing changed.
    if (mesh != record.mesh || !entry || entry->mesh.Get() != mesh || entry->vertexCount != mesh->vertices.size() ||
        entry->indexCount != mesh->triangles.size()) {
      entry = record.entry = MeshFor(*mesh);
      record.mesh = mesh;
    }
    if (!entry) continue;
    GameObject* object = record.object;
    GpuMesh* gpu = entry->gpu;
    Texture* texture = material ? material->mainTexture() : nullptr;
    // The frame number marks whether this shape was met already in this frame, so its groups are
    // reset on first sight without a sweep over all shapes.
    if (gpu->groupsFrame != frame) {
      gpu->groupsFrame = frame;
      gpu->shape = shapeCount_++;
      gpu->groups.clear();
    }
    // A group is one pair of shape and texture. Example: one shape with textures A and B and a
    // second shape with A give shapes 0 and 1 but groups 0, 1 and 2. The search is linear over the
    // textures of this one shape.
    int group = -1;
    for (const auto& [known, id] : gpu->groups)
      if (known == texture) group = id;
    if (group < 0) {
      group = groupCount_++;
      gpu->groups.emplace_back(texture, group);
    }
    // The fit acts first, bringing the shared shape back to the mesh's own size, and then the
    // object's transform places it in the world.
    const Matrix4x4 model = record.transform->localToWorldMatrix() * entry->fit;
    // The layer becomes a bit for the camera masks, so layer 3 gives 8. Only the tint's alpha
    // decides what is transparent; the texture's alpha plays no part.
    items_.push_back({gpu, texture, model, tint, model.MultiplyPoint3x4(gpu->centre), gpu->radius * MaxScale(model),
                      1 << object->layer(), group, gpu->shape, renderer->castShadows, tint.a < 1});
  }
  // Drawn in order of depth; of equal depths, in creation order.
  std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

// A counting sort over items_: one loop selects and counts, the next hands out runs, the last
// copies. The instances are appended to instanceData_ behind those of earlier passes, so
// RenderFrame empties that array once per frame and not between passes.
void GlRenderer::BuildPass(Pass& pass, Selection selection, const Matrix4x4& viewProjection, int cullingMask) {
  pass.clear();
  const Frustum frustum(viewProjection);
  // Shadows need no texture, so casters are merged by shape alone, which makes fewer and larger
  // batches.
  const bool byShape = selection == Selection::ShadowCasters;
  const size_t groups = static_cast<size_t>(byShape ? shapeCount_ : groupCount_);
  groupCounts_.assign(groups, 0);
  groupOffsets_.resize(groups);
  // Count each group's visible instances, give every group its run of the instance data in order
  // of first appearance, then write the instances into their runs.
  firstOfGroup_.assign(groups, nullptr);
  // Remembers each choice, so that the copying loop takes exactly the items that were counted
  // without testing the frustum again.
  taken_.resize(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    bool take = (cullingMask & item.layerBit) != 0;
    switch (selection) {
      case Selection::ShadowCasters:
        take = take && item.castsShadow && !item.transparent;
        break;
      case Selection::Opaque:
        take = take && !item.transparent;
        break;
      case Selection::Transparent:
        take = take && item.transparent;
        break;
    }
    take = take && frustum.Intersects(item.centre, item.radius);
    taken_[i] = take;
    if (!take) continue;
    const size_t g = static_cast<size_t>(byShape ? item.shape : item.group);
    // The group's first visible item lends its mesh and texture to the batch. The pointer holds
    // because items_ does not change during the pass.
    if (groupCounts_[g]++ == 0) firstOfGroup_[g] = &item;
  }
  // Example: with 10 instances already stored and counts of 2, 0 and 3, the first group starts at
  // 10, the empty one gets no batch, the third starts at 12, and `next` ends at 15.
  size_t next = instanceData_.size() / kInstanceFloats;
  for (size_t g = 0; g < groups; ++g) {
    if (groupCounts_[g] == 0) continue;
    groupOffsets_[g] = next;
    pass.push_back({firstOfGroup_[g]->mesh, byShape ? nullptr : firstOfGroup_[g]->texture, next, groupCounts_[g]});
    next += static_cast<size_t>(groupCounts_[g]);
  }
  instanceData_.resize(next * kInstanceFloats);
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!taken_[i]) continue;
    const Item& item = items_[i];
    const size_t g = static_cast<size_t>(byShape ? item.shape : item.group);
    // From here on the offset is the group's write cursor. The batch already holds its own copy of
    // where the run starts.
    float* out = &instanceData_[groupOffsets_[g]++ * kInstanceFloats];
    std::memcpy(out, item.model.data(), 16 * sizeof(float));
    out[16] = item.tint.r, out[17] = item.tint.g, out[18] = item.tint.b, out[19] = item.tint.a;
  }
  // Draw calls in the order their groups were first met, as the renderers were created: stable
  // from frame to frame, so the blended passes do not flicker.
  std::sort(pass.begin(), pass.end(), [](const Batch& a, const Batch& b) { return a.firstInstance < b.firstInstance; });
}

// Sets only geometry and the texture on unit 0. The caller must have chosen the program, its
// uniforms, blending and depth state, and the instance data must be uploaded.
void GlRenderer::DrawPass(const Pass& pass, bool shadowPass) {
  const GLsizei stride = kInstanceFloats * sizeof(float);
  GLuint boundTexture = ~0u;
  for (const Batch& batch : pass) {
    // A shape's vertex array is shared by its batches in all passes, so the instance pointers are
    // set again for each one. GL 3.3 and ES 3.0 have no draw call that takes a first instance.
    // Batch start 12 is byte 960 at 80 bytes each, and its tint lies at 1024.
    glBindVertexArray(batch.mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t offset = batch.firstInstance * kInstanceFloats * sizeof(float);
    for (GLuint column = 0; column < 5; ++column)
      glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offset + column * 4 * sizeof(float)));
    if (!shadowPass) {
      const GLuint texture = TextureFor(batch.texture);
      if (texture != boundTexture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture = texture;
      }
    }
    glDrawElementsInstanced(GL_TRIANGLES, batch.mesh->indexCount, GL_UNSIGNED_INT, nullptr, batch.count);
    ++stats_.drawCalls;
    // Shadow draws count as draw calls but not as instances.
    if (!shadowPass) stats_.instances += batch.count;
  }
  glBindVertexArray(0);
}

Matrix4x4 GlRenderer::LightViewProjection(const Camera& camera) const {
  const RenderSettings& settings = RenderSettings::Current();
  const Vector3 toLight = (-settings.sunDirection).normalized();
  // The lit box is a square of shadowDistance a side, centred half that far ahead of the camera. A
  // distance of 100 gives a radius of 50 and a focus 50 units in front of the eye.
  const float radius = settings.shadowDistance * 0.5f;
  const Transform* eye = camera.transform();
  Vector3 focus = eye->position() + eye->forward() * radius;
  // With the sun almost overhead, the usual up vector would be nearly parallel to the viewing
  // direction and leave the light's orientation undefined.
  const Vector3 up = std::fabs(toLight.y) > 0.95f ? Vector3::forward : Vector3::up;
  // LookAt gives a frame that looks along +Z, while GL's view space looks along -Z; the scale
  // turns it round.
  Matrix4x4 lightView = Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::LookAt(focus + toLight * 150.0f, focus, up).inverse();
  // Snap the focus to whole shadow texels, so the shadow edges do not crawl as the camera moves.
  const float texel = 2 * radius / static_cast<float>(shadowSize_);
  Vector3 lightFocus = lightView.MultiplyPoint3x4(focus);
  const Vector3 snapped{std::floor(lightFocus.x / texel) * texel, std::floor(lightFocus.y / texel) * texel, lightFocus.z};
  lightView = Matrix4x4::Translate(snapped - lightFocus) * lightView;
  // The light stands 150 units from the focus, so the depth range of 1 to 320 takes in 149 units
  // towards the sun and 170 beyond the focus.
  return Matrix4x4::Ortho(-radius, radius, -radius, radius, 1.0f, 320.0f) * lightView;
}

void GlRenderer::RenderShadowMap() {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  // glClear leaves depth alone while depth writes are off, so the mask must come first.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the light, so that lit surfaces do not shadow
  // themselves through rounding. It is switched off again below, as it would shift the scene's
  // depths too.
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(shadow_.id());
  shadow_.Set("uLightViewProjection", lightViewProjection_);
  DrawPass(casters_, true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Clears the camera's rectangle, then draws its opaque and its transparent batches. `withShadow`
// may be true only for the camera lightViewProjection_ was made for.
void GlRenderer::RenderCamera(const CameraPasses& passes, bool withShadow) {
  const Camera& camera = *passes.camera;
  const RenderSettings& settings = RenderSettings::Current();
  const Rect pixels = camera.pixelRect();
  glViewport(static_cast<GLint>(pixels.x), static_cast<GLint>(pixels.y), static_cast<GLsizei>(pixels.width),
             static_cast<GLsizei>(pixels.height));
  // glClear ignores the viewport but obeys the scissor; without it, a camera covering part of the
  // window would wipe the others.
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(pixels.x), static_cast<GLint>(pixels.y), static_cast<GLsizei>(pixels.width),
            static_cast<GLsizei>(pixels.height));
  glDepthMask(GL_TRUE);
  const Vector3 toSun = (-settings.sunDirection).normalized();
  const Color sunLight = settings.sunColor * settings.sunIntensity;
  switch (camera.clearFlags) {
    case CameraClearFlags::Skybox: {
      glClear(GL_DEPTH_BUFFER_BIT);
      // Turning the test off also stops depth writes, so the sky covers the background and leaves
      // the cleared depth for the scene.
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_BLEND);
      glUseProgram(sky_.id());
      sky_.Set("uInverseViewProjection", passes.viewProjection.inverse());
      sky_.Set("uZenith", settings.skyZenith);
      sky_.Set("uHorizon", settings.skyHorizon);
      sky_.Set("uGround", settings.groundHaze);
      sky_.Set("uToSun", toSun);
      sky_.Set("uSunColor", sunLight);
      glBindVertexArray(emptyVao_);
      // One triangle with no buffers behind it; the vertex shader has only the vertex number to go
      // by.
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
      // Keeps the colours of the cameras drawn before, so this one's scene is laid over theirs.
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  // Comes before the early return, so that the scissor does not cut off what is drawn later.
  glDisable(GL_SCISSOR_TEST);
  if (passes.opaque.empty() && passes.transparent.empty()) return;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glUseProgram(scene_.id());
  scene_.Set("uViewProjection", passes.viewProjection);
  scene_.Set("uLightViewProjection", lightViewProjection_);
  scene_.Set("uToSun", toSun);
  scene_.Set("uSunColor", sunLight);
  scene_.Set("uAmbientSky", settings.ambientSky);
  scene_.Set("uAmbientGround", settings.ambientGround);
  scene_.Set("uCameraPosition", camera.transform()->position());
  scene_.Set("uFogColor", settings.fogColor);
  // Fog and shadows are turned off by a zero strength, so one program serves with and without
  // them.
  scene_.Set("uFogDensity", settings.fog ? settings.fogDensity : 0.0f);
  scene_.Set("uShadowStrength", withShadow ? settings.shadowStrength : 0.0f);
  scene_.Set("uShadowTexel", 1.0f / static_cast<float>(shadowSize_));
  scene_.Set("uTexture", 0);
  scene_.Set("uShadowMap", 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  // Back to unit 0, because TextureFor binds to the active unit and would otherwise push the
  // shadow map off unit 1.
  glActiveTexture(GL_TEXTURE0);

  glDisable(GL_BLEND);
  DrawPass(passes.opaque, false);
  if (!passes.transparent.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still hidden by opaque ones, but write no depth, so they do not cut
    // each other out. Writing is restored afterwards because the next depth clear depends on it.
    glDepthMask(GL_FALSE);
    DrawPass(passes.transparent, false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

// World labels and screen UI share this buffer, so one upload before the first DrawUi serves both
// calls.
void GlRenderer::UploadUi() {
  const auto& vertices = ui_list_.vertices();
  if (vertices.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data(),
               GL_STREAM_DRAW);
}

// Draws batches from firstBatch up to but not including endBatch. With depthTested, the quads are
// checked against the depth buffer the last camera left, so the scene can hide them.
void GlRenderer::DrawUi(int firstBatch, int endBatch, bool depthTested) {
  if (firstBatch >= endBatch) return;
  glViewport(0, 0, width_, height_);
  if (depthTested) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that it gathers coverage: half-opaque over opaque gives 0.5 + 0.5
  // = 1, where the colour factors would give 0.25 + 0.5 = 0.75 and leave a hole in the target's
  // alpha.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(ui_.id());
  ui_.Set("uScreen", Vector2(static_cast<float>(width_), static_cast<float>(height_)));
  // Slot i of the sampler array reads texture unit i, the same pairing the binding loop below
  // uses.
  static constexpr std::array<int, kUiTextureSlots> kUnits = [] {
    std::array<int, kUiTextureSlots> units{};
    for (int i = 0; i < kUiTextureSlots; ++i) units[static_cast<size_t>(i)] = i;
    return units;
  }();
  ui_.Set("uTextures", std::span<const int>(kUnits));
  glBindVertexArray(uiVao_);
  const auto& batches = ui_list_.batches();
  for (int b = firstBatch; b < endBatch; ++b) {
    const UiBatch& batch = batches[static_cast<size_t>(b)];
    // Unused slots get the white texture: WebGL refuses a draw whose sampler's unit still holds
    // an incompatible texture (the shadow map, a depth texture, sits on unit 1 after the scene).
    for (int slot = 0; slot < kUiTextureSlots; ++slot) {
      // The unit is chosen before TextureFor runs, since an upload there binds to the active unit.
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(slot));
      glBindTexture(GL_TEXTURE_2D, slot < batch.textureCount ? TextureFor(batch.textures[static_cast<size_t>(slot)])
                                                             : whiteTexture_);
    }
    glDrawArrays(GL_TRIANGLES, batch.firstVertex, batch.vertexCount);
    ++stats_.drawCalls;
  }
  // The scene passes expect unit 0 to be active and depth writes to be on, so both are put back.
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// The order matters: the frame is gathered and all passes built first, then the instance and UI
// data are uploaded, then shadows, cameras and UI are drawn.
void GlRenderer::RenderFrame() {
  window_.DrawableSize(width_, height_);
  // A window without area, as when minimised, skips the frame before any counter moves.
  if (width_ < 1 || height_ < 1) return;
  if (width_ != Screen::width() || height_ != Screen::height()) Screen::SetResolution(width_, height_);
  stats_.drawCalls = 0;
  stats_.instances = 0;
  stats_.buildSeconds = 0;
  // Raised before Gather, which uses the number to tell this frame's shape and group ids from the
  // last one's.
  ++stats_.frames;

  // Building: what every pass draws and the UI, with no GL call but the mesh and texture uploads.
  const auto start = std::chrono::steady_clock::now();
  Gather();
  // The shadow follows the first perspective camera that sees the world's default layer.
  const Camera* shadowCamera = nullptr;
  // cameras_ is sorted by depth, so this is the earliest drawn one that fits. Layer 0 is bit 1 of
  // the mask.
  for (const Camera* camera : cameras_)
    if (!camera->orthographic && (camera->cullingMask & 1)) {
      shadowCamera = camera;
      break;
    }
  if (!shadowReady_) shadowCamera = nullptr;
  // The only place where the array is emptied; from here each BuildPass adds to it and its batches
  // keep their positions.
  instanceData_.clear();
  casters_.clear();
  if (shadowCamera) {
    lightViewProjection_ = LightViewProjection(*shadowCamera);
    BuildPass(casters_, Selection::ShadowCasters, lightViewProjection_, shadowCamera->cullingMask);
  }
  // Resized and not cleared, so cameras that stay keep their batch lists' memory from frame to
  // frame.
  cameraPasses_.resize(cameras_.size());
  for (size_t i = 0; i < cameras_.size(); ++i) {
    CameraPasses& passes = cameraPasses_[i];
    passes.camera = cameras_[i];
    passes.viewProjection = ViewProjection(*cameras_[i]);
    BuildPass(passes.opaque, Selection::Opaque, passes.viewProjection, cameras_[i]->cullingMask);
    BuildPass(passes.transparent, Selection::Transparent, passes.viewProjection, cameras_[i]->cullingMask);
  }
  ui_list_.Build(mainCamera_, labels_);
  stats_.uiQuads = ui_list_.quadCount();
  stats_.buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  glViewport(0, 0, width_, height_);
  glDepthMask(GL_TRUE);
  glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Every pass's instances in one upload.
  if (!instanceData_.empty()) {
    // Must precede the first DrawPass, as the batches' offsets refer to this buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), instanceData_.data(),
                 GL_STREAM_DRAW);
  }
  UploadUi();
  if (shadowCamera) RenderShadowMap();
  bool labelsDrawn = false;
  for (const CameraPasses& passes : cameraPasses_) {
    RenderCamera(passes, passes.camera == shadowCamera);
    if (passes.camera == mainCamera_) {
      // Drawn straight after the main camera, while the depth buffer still holds its scene; later
      // cameras may paint over the labels.
      DrawUi(0, ui_list_.labelBatchCount(), true);
      labelsDrawn = true;
    }
  }
  // Without a main camera there is no matching depth to test against, so the labels are drawn on
  // top.
  if (!labelsDrawn) DrawUi(0, ui_list_.labelBatchCount(), false);
  DrawUi(ui_list_.labelBatchCount(), static_cast<int>(ui_list_.batches().size()), false);
  if (stats_.frames % 300 == 0) {
    ReleaseDeadResources();
    scannedVersion_ = ~0ull;  // the renderers' records may point at released entries
  }
  // Shares its start with buildSeconds and so includes it. It measures the time spent issuing
  // commands; the GPU may still be working on them.
  stats_.frameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reads the framebuffer bound at the time, at the size RenderFrame last saw. On failure `rgba` is
// left as it was, though width and height are already set.
bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  width = width_;
  height = height_;
  if (width < 1 || height < 1) return false;
  std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (glGetError() != GL_NO_ERROR) return false;
  rgba.resize(raw.size());
  // GL delivers the bottom row first, while the result starts at the top: of three rows, raw row 0
  // lands in row 2.
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(&rgba[static_cast<size_t>(height - 1 - y) * row], &raw[static_cast<size_t>(y) * row], row);
  // Blending may have left alpha below one in the framebuffer; the picture handed out is fully
  // opaque.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace mtb
