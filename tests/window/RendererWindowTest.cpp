// The GL renderer on its own, under Xvfb: small scenes drawn into a real window and read back, to
// show what the player would see (labels behind objects, video frames) and what is skipped.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/TextMesh.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/GlWindow.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/ClipEncoder.h"
#include "platform/video/VideoPlayer.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class RendererWindowTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    WindowSettings settings;
    settings.vsync = false;
    std::string error;
    window_ = GlWindow::Open(settings, error);
    ASSERT_TRUE(window_) << error;
    auto renderer = GlRenderer::Create(*window_, error);
    ASSERT_TRUE(renderer) << error;
    renderer_ = renderer.get();
    RenderSystem::Install(std::move(renderer));
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    Screen::SetResolution(w, h);
    RenderSettings::Current().fog = false;
    camera_ = GameObject::Create("Camera")->AddComponent<Camera>();
    camera_->gameObject()->SetTag("MainCamera");
    camera_->clearFlags = CameraClearFlags::SolidColor;
    camera_->backgroundColor = Color(0, 0, 0, 1);
  }
  void TearDown() override {
    if (renderer_) RenderSystem::Install(nullptr);
    EngineTest::TearDown();
    window_.reset();
  }

  // Draws a frame and reads it back, rows from the top.
  void Draw() {
    Frames(1);
    ASSERT_TRUE(renderer_->ReadPixels(pixels_, width_, height_));
  }
  const uint8_t* Pixel(int x, int y) const {
    return &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  }
  template <class Test>
  int Count(Test test) const {
    int n = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) n += test(Pixel(x, y)) ? 1 : 0;
    return n;
  }
  static bool Magenta(const uint8_t* p) { return p[0] > 150 && p[2] > 150 && p[1] < 90; }

  GameObject* Box(const Vector3& at, const Vector3& size, const Color& color) {
    GameObject* box = GameObject::Create("Box");
    box->transform()->SetPosition(at);
    box->AddComponent<MeshFilter>()->SetMesh(Mesh::CreateBox(size));
    Material* material = Material::Create("Box");
    material->SetColor(color);
    box->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return box;
  }
  TextMesh* Label(const Vector3& at) {
    GameObject* object = GameObject::Create("Label");
    object->transform()->SetPosition(at);
    auto* label = object->AddComponent<TextMesh>();
    label->SetText("MMMM");
    label->SetColor(Color(1, 0, 1, 1));
    label->anchor = TextAnchor::MiddleCenter;
    label->characterSize = 1.0f;
    return label;
  }
  const RenderStats& stats() const { return renderer_->stats(); }

  std::unique_ptr<GlWindow> window_;
  GlRenderer* renderer_ = nullptr;
  Camera* camera_ = nullptr;
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
};

// A label floating just above the ground seen from above: the ground under and around it leaves
// it readable, a box between it and the camera hides it.
TEST_F(RendererWindowTest, AWorldLabelIsHiddenByWhatStandsInFrontButNotByTheGroundItFloatsOver) {
  camera_->transform()->SetPosition({0, 3, -8});
  camera_->transform()->LookAt(Vector3(0, 0, 0));
  Label({0, 0.1f, 0});  // its lower glyphs reach below the ground's surface
  Draw();
  const int alone = Count(Magenta);
  ASSERT_GT(alone, 200) << "the label was not drawn";

  GameObject* ground = Box({0, -0.05f, 0}, {40, 0.1f, 40}, Color(0.2f, 0.6f, 0.2f));
  Draw();
  EXPECT_GT(Count(Magenta), alone * 9 / 10) << "the ground it floats over cut the label";

  Box({0, 1.3f, -4}, {3, 3, 0.5f}, Color(0.3f, 0.3f, 0.8f));
  Draw();
  EXPECT_LT(Count(Magenta), alone / 20) << "a wall in front of the label did not hide it";
  (void)ground;
}

// The frames of a clip shown on the UI through a RawImage, as the video adverts show them: the
// window shows the frame's own colours, not a white or empty rectangle.
TEST_F(RendererWindowTest, AVideoFrameOnARawImageShowsItsColours) {
  const auto clip = dataDir() / "clip.mp4";
  std::string error;
  ASSERT_TRUE(ClipEncoder::Write(clip, ClipSettings{64, 48, 25, 1.0}, &error)) << error;
  auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
  RectTransform* rect = RectTransform::Create("Screen", canvas->transform());
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({0, 0});
  rect->SetPivot({0, 0});
  rect->SetSizeDelta({640, 480});
  rect->SetAnchoredPosition({0, 0});
  auto* image = rect->gameObject()->AddComponent<RawImage>();
  auto* player = rect->gameObject()->AddComponent<VideoPlayer>();
  player->url = clip.string();
  player->targetTexture = Texture2D::Create(16, 16, "VideoFrame");
  image->SetTexture(player->targetTexture.Get());
  player->Play();
  for (int i = 0; i < 30 && player->framesShown() < 3; ++i) Frames(1);
  ASSERT_GE(player->framesShown(), 3u);
  Draw();
  // Each texel of the 64x48 frame covers 10x10 window pixels from the bottom-left corner; compare
  // texel centres, well inside, with the picture.
  const Texture2D& frame = *player->targetTexture;
  ASSERT_EQ(frame.width(), 64);
  int matched = 0, samples = 0;
  for (int ty = 4; ty < 48; ty += 8)
    for (int tx = 4; tx < 64; tx += 8, ++samples) {
      const Color want = frame.GetPixel(tx, ty);
      const uint8_t* got = Pixel(tx * 10 + 5, height_ - 1 - (ty * 10 + 5));
      const float error = std::abs(got[0] / 255.0f - want.r) + std::abs(got[1] / 255.0f - want.g) +
                          std::abs(got[2] / 255.0f - want.b);
      matched += error < 0.12f ? 1 : 0;
    }
  EXPECT_GT(matched, samples * 9 / 10) << matched << " of " << samples << " texels match";
  // The bands are coloured: the picture is neither white nor grey.
  EXPECT_GT(Count([](const uint8_t* p) { return std::abs(p[0] - p[2]) > 40; }), 640 * 480 / 10);
}

// What no camera sees costs nothing; what only the sun sees is drawn into the shadow map alone.
TEST_F(RendererWindowTest, ObjectsOutsideTheViewAreSkippedYetOffScreenCastersStillCastShadows) {
  camera_->transform()->SetPosition({0, 2, 0});
  Draw();
  const int base = stats().drawCalls;
  struct Case {
    const char* what;
    Vector3 at;
    int extraCalls;
    int extraInstances;
  };
  // Each case its own mesh (a box size of its own), so that it needs its own draw call.
  const Case cases[] = {
      {"in front", {0, 2, 10}, 2, 1},          // the view and the shadow map
      {"well behind the camera", {0, 2, -40}, 0, 0},  // outside the view and the sun's box
      {"far beside the view", {200, 2, 10}, 0, 0},
      {"just out of view, sunward", {17, 2, 14}, 1, 0},  // its shadow falls into the view
  };
  float size = 1;
  for (const Case& c : cases) {
    GameObject* box = Box(c.at, Vector3::one * (size += 0.1f), Color(0.8f, 0.3f, 0.2f));
    Draw();
    EXPECT_EQ(stats().drawCalls, base + c.extraCalls) << c.what;
    EXPECT_EQ(stats().instances, c.extraInstances) << c.what;
    Object::DestroyImmediate(box);
  }
}

// Boxes built at different sizes share one shape on the GPU and draw in one call, each at its own
// size.
TEST_F(RendererWindowTest, BoxesOfDifferentSizesDrawAsInstancesOfOneShapeAtTheirOwnSizes) {
  camera_->transform()->SetPosition({0, 0, -10});
  camera_->orthographic = true;  // only the faces towards the camera show, at true widths
  Box({-3, 0, 0}, {1, 1, 1}, Color(1, 0, 0));
  Box({3, 0, 0}, {2, 1, 1}, Color(1, 0, 0));
  Draw();
  EXPECT_EQ(stats().drawCalls, 1);  // an orthographic view casts no shadow map
  EXPECT_EQ(stats().instances, 2);
  int left = 0, right = 0;
  for (int x = 0; x < width_; ++x) {
    const uint8_t* p = Pixel(x, height_ / 2);
    if (p[0] > 60 && p[1] < 40 && p[2] < 40) ++(x < width_ / 2 ? left : right);
  }
  ASSERT_GT(left, 20);
  EXPECT_NEAR(static_cast<double>(right) / left, 2.0, 0.15) << left << " and " << right << " pixels wide";
}

}  // namespace
}  // namespace mtb
