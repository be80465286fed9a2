// The game in a real window, under Xvfb: what `mtb play` shows and how the desktop input reaches
// the game. Run by ctest as one program under xvfb-run.
#include <gtest/gtest.h>

#include <SDL.h>
#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/DesktopGame.h"
#include "app/LevelActions.h"
#include "app/RaceReport.h"
#include "app/WindowRaceRecorder.h"
#include "bike/MobileInputController.h"
#include "bike/TouchController.h"
#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "camera_hud/BikeCamera.h"
#include "content/kit/FirstRideTutorial.h"
#include "content/kit/GamePlayScene.h"
#include "content/race/RaceRun.h"
#include "content/replay/ReplayPlayback.h"
#include "content/replay/ReplayStore.h"
#include "kit/Kivo_GameController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/RectTransform.h"
#include "race/MTBManager.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// A decoded image, four bytes per pixel, row after row from the top. The tests judge it by average
// colours of whole areas, which small differences in rendering hardly move.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // Average colour of a block of pixels, rows counted from the top.
  Color Mean(int x0, int y0, int x1, int y1) const {
    // The block must hold at least one pixel and lie inside the picture: nothing checks the
    // bounds, and an empty block would divide zero by zero.
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++n) {
        // On a picture 1280 wide, pixel (760, 2) starts at byte (2 * 1280 + 760) * 4 = 13280.
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        r += p[0];
        g += p[1];
        b += p[2];
      }
    return {static_cast<float>(r / n / 255), static_cast<float>(g / n / 255), static_cast<float>(b / n / 255)};
  }
};

// Asks the decoder for four channels whatever the file stores, because Mean steps through the
// bytes in fours. A file that can't be read leaves rgba empty, so callers check the size before
// they look at pixels.
Picture ReadPng(const std::filesystem::path& file) {
  Picture picture;
  int channels = 0;
  uint8_t* data = stbi_load(file.string().c_str(), &picture.width, &picture.height, &channels, 4);
  if (data) {
    picture.rgba.assign(data, data + static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4);
    stbi_image_free(data);
  }
  return picture;
}

// Runs the command line inside this process and returns its exit status. The words are taken by
// value because argv points into their characters; the program name goes in first, as an insert
// after the pointers were gathered could move the strings.
int RunMtb(std::vector<std::string> words) {
  words.insert(words.begin(), "mtb");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  return app::Main(static_cast<int>(argv.size()), argv.data());
}

// Plays level 1 up to a screenshot and checks three areas of it. The colours are compared with
// each other more than with fixed values, so the test holds under moderate changes of lighting.
TEST(DesktopWindowTest, PlayLevelOneScreenshotShowsSkyGroundAndThePositionLabel) {
  test::TempDir dir;
  const auto png = dir.path() / "level1.png";
  ASSERT_EQ(RunMtb({"play", "--level", "1", "--screenshot", png.string(), "--after", "3", "--data-dir",
                    dir.path().string()}),
            0);
  const Picture picture = ReadPng(png);
  // The areas below are fixed pixel positions and the orange count assumes rows of 1280, so a
  // picture of another size must end the test here.
  ASSERT_EQ(picture.width, 1280);
  ASSERT_EQ(picture.height, 720);
  // The top strip (between the HUD boxes) is sky: bluish and bright.
  const Color sky = picture.Mean(760, 0, 1160, 40);
  EXPECT_GT(sky.b, sky.r + 0.08f) << sky.r << " " << sky.g << " " << sky.b;
  EXPECT_GT(sky.b, 0.3f);
  // The bottom strip is the ground, grass and the dirt track: earth colours, blue the weakest,
  // the opposite of the sky.
  const Color ground = picture.Mean(300, 660, 980, 720);
  EXPECT_GT(ground.g, ground.b + 0.03f) << ground.r << " " << ground.g << " " << ground.b;
  EXPECT_GT(ground.r, ground.b + 0.03f) << ground.r << " " << ground.g << " " << ground.b;
  // The race position label "1st" floats above the rider in the bike's orange, in the middle of
  // the view: its text shows as strongly orange pixels there (the jersey is yellow, the frame low).
  int orange = 0;
  for (int y = 150; y < 260; ++y)
    for (int x = 560; x < 720; ++x) {
      const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 4];
      // Red must clearly lead both other channels: (200, 110, 40) counts, as 200 is above 176 and
      // above 100, while a yellow (200, 180, 40) fails against 1.6 * 180 = 288.
      if (p[0] > 60 && p[0] > 1.6 * p[1] && p[0] > 2.5 * p[2]) ++orange;
    }
  // The scanned block has 160 * 110 = 17600 pixels, so a thin text is enough to pass.
  EXPECT_GT(orange, 40);
}

TEST(DesktopWindowTest, NoDisplayIsOneLineAndExitTwo) {
  // Copied into a string before the variable is removed, since the pointer from getenv need not
  // stay valid after that.
  const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  unsetenv("DISPLAY");
  testing::internal::CaptureStderr();
  const int status = RunMtb({"play", "--level", "1"});
  const std::string err = testing::internal::GetCapturedStderr();
  // Put back before the checks, because the later tests in this program open windows of their own.
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(status, 2);
  EXPECT_NE(err.find("no display"), std::string::npos) << err;
  // Exactly one newline: the message is a single, finished line.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

class DesktopSessionTest : public ::testing::Test {
 protected:
  virtual app::DesktopOptions Options() {
    app::DesktopOptions options;
    options.level = 1;
    return options;
  }
  void SetUp() override {
    PersistentData::SetDirectory(dir_.path());
    std::string error;
    session_ = app::DesktopSession::Open(Options(), error);
    ASSERT_TRUE(session_) << error;
    // This player has had the first ride's tutorial: the race starts after the briefing.
    PlayerPrefs::SetInt(FirstRideTutorial::kSeenKey, 1);
    Frames(3);
    controller_ = GamePlayScene::Last().controller;
    ASSERT_NE(controller_, nullptr);
  }
  void TearDown() override { session_.reset(); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) session_->Frame(1.0f / 60.0f);
  }
  // Where SDL reports a point of the screen (pixels from the bottom-left) in window units.
  void WindowPoint(const Vector2& screen, int& x, int& y) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    session_->window().WindowSize(ww, wh);
    session_->window().DrawableSize(dw, dh);
    x = static_cast<int>(screen.x * static_cast<float>(ww) / static_cast<float>(dw));
    y = static_cast<int>((static_cast<float>(dh) - screen.y) * static_cast<float>(wh) / static_cast<float>(dh));
  }
  void PushMouse(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    event.button.windowID = SDL_GetWindowID(session_->window().sdl());
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  void StartRace() {
    if (controller_->Interface.LevelBrief->activeInHierarchy()) controller_->HideLevelBrief();
    std::string error;
    race_ = GamePlayScene::PlayedRace(error);
    ASSERT_TRUE(race_) << error;
    for (int i = 0; i < 600 && !race_->race->startGame; ++i) Frames(1);
    ASSERT_TRUE(race_->race->startGame);
  }

  test::TempDir dir_;
  std::unique_ptr<app::DesktopSession> session_;
  Kivo_GameController* controller_ = nullptr;
  std::optional<BuiltRace> race_;
};

// Finds the button through the scene and clicks where it is really drawn, so the test covers the
// whole way from a window event through the canvas to the button.
TEST_F(DesktopSessionTest, ASyntheticMouseClickOnTheBriefingsStartButtonStartsTheLevel) {
  GameObject* brief = controller_->Interface.LevelBrief;
  ASSERT_TRUE(brief->activeInHierarchy());
  Transform* start = brief->transform()->Find("HideLevelBrief");
  ASSERT_NE(start, nullptr);
  const auto corners = start->gameObject()->GetComponent<RectTransform>()->GetWorldCorners();
  const Canvas* canvas = Canvas::Of(start->gameObject());
  // Corners 0 and 2 lie diagonally opposite, so the point halfway between them is the button's
  // centre.
  const Vector2 centre = (canvas->WorldToScreen(corners[0]) + canvas->WorldToScreen(corners[2])) * 0.5f;
  int x = 0, y = 0;
  WindowPoint(centre, x, y);

  // A press beside the button does nothing.
  PushMouse(SDL_MOUSEBUTTONDOWN, x + 300, y);
  // Press and release get separate frames, so the game sees the button go down before it comes up.
  Frames(1);
  PushMouse(SDL_MOUSEBUTTONUP, x + 300, y);
  Frames(2);
  EXPECT_TRUE(brief->activeInHierarchy());

  PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
  Frames(1);
  PushMouse(SDL_MOUSEBUTTONUP, x, y);
  Frames(2);
  EXPECT_FALSE(brief->activeInHierarchy());
}

// Attaches a virtual pad to the running session and checks the trigger, the stick's dead zone, the
// steering and finally the unplugging.
TEST_F(DesktopSessionTest, AVirtualGameControllersStickSteersTheBikeAndItsTriggerPedals) {
  StartRace();
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  // With SDL's full set of axes and buttons, the SDL_CONTROLLER_AXIS constants below serve
  // directly as the joystick's axis numbers.
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Test pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  // The session learns of the new pad from SDL's events, which are read while frames run.
  Frames(2);
  EXPECT_TRUE(Input::gamepadConnected());

  controlHub& hub = *race_->player.hub;
  bicycle_code& bike = *race_->player.bike;
  // 32767 is the top of SDL's axis range, a trigger pulled all the way; it stays pulled for the
  // two seconds below and during the steering that follows.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  for (int i = 0; i < 120; ++i) Frames(1);
  EXPECT_GT(hub.Vertical, 0.85f);
  EXPECT_GT(bike.bikeSpeed, 8.0f);
  // Below the dead zone the stick leaves the steering alone; past it, it steers at once (no ramp).
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(0.1 * 32767));
  Frames(2);
  // Compared with exactly zero: a tenth of the stick's travel must add nothing at all.
  EXPECT_EQ(hub.Horizontal, 0.0f);
  const float yaw = bike.transform()->eulerAngles().y;
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  Frames(2);
  EXPECT_GT(hub.Horizontal, 0.99f);
  for (int i = 0; i < 60; ++i) Frames(1);
  // DeltaAngle takes the short way round, so a turn from 350 to 10 degrees counts as 20 and not as
  // -340.
  const float turned = Mathf::DeltaAngle(yaw, bike.transform()->eulerAngles().y);
  EXPECT_GT(turned, 5.0f) << "a right turn grows the yaw";

  SDL_JoystickDetachVirtual(index);
  SDL_JoystickClose(pad);
  // The session needs frames to notice the unplugging, just as it did for the plugging in.
  Frames(2);
  EXPECT_FALSE(Input::gamepadConnected());
}

// The phone's driving buttons in the window (mtb play --touch), pressed by SDL finger events.
class DesktopTouchSessionTest : public DesktopSessionTest {
 protected:
  app::DesktopOptions Options() override {
    app::DesktopOptions options = DesktopSessionTest::Options();
    options.touch = true;
    return options;
  }
  void PushFinger(Uint32 type, SDL_FingerID finger, GameObject* control) {
    const auto corners = control->GetComponent<RectTransform>()->GetWorldCorners();
    const Canvas* canvas = Canvas::Of(control);
    const Vector2 centre = (canvas->WorldToScreen(corners[0]) + canvas->WorldToScreen(corners[2])) * 0.5f;
    int dw = 0, dh = 0;
    session_->window().DrawableSize(dw, dh);
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = centre.x / static_cast<float>(dw);  // SDL's fingers: 0…1 across the window, y down
    event.tfinger.y = 1.0f - centre.y / static_cast<float>(dh);
    event.tfinger.pressure = 1;
    event.tfinger.windowID = SDL_GetWindowID(session_->window().sdl());
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
};

TEST_F(DesktopTouchSessionTest, OneFingerPedalsWhileAnotherSteersAndLiftingEitherKeepsTheOther) {
  StartRace();
  MobileInputController& touch = *race_->controls.touch;
  ASSERT_TRUE(touch.isActiveAndEnabled());
  controlHub& hub = *race_->player.hub;
  bicycle_code& bike = *race_->player.bike;

  PushFinger(SDL_FINGERDOWN, 101, touch.Race->gameObject());
  Frames(90);
  const float rolling = bike.bikeSpeed;
  EXPECT_GT(rolling, 4.0f);
  const float yaw = bike.transform()->eulerAngles().y;
  PushFinger(SDL_FINGERDOWN, 202, touch.SteerRight->gameObject());
  Frames(60);
  EXPECT_GT(hub.Horizontal, 0.9f);
  EXPECT_GT(hub.Vertical, 0.85f) << "the pedal finger is still down";
  EXPECT_GT(bike.bikeSpeed, rolling);
  EXPECT_GT(Mathf::DeltaAngle(yaw, bike.transform()->eulerAngles().y), 5.0f) << "a right turn grows the yaw";

  PushFinger(SDL_FINGERUP, 202, touch.SteerRight->gameObject());
  Frames(2);
  EXPECT_EQ(hub.Horizontal, 0.0f);
  EXPECT_GT(hub.Vertical, 0.85f);
  // Steering again, then the pedal finger lifts first: the steering stays.
  PushFinger(SDL_FINGERDOWN, 303, touch.SteerLeft->gameObject());
  PushFinger(SDL_FINGERUP, 101, touch.Race->gameObject());
  Frames(10);
  EXPECT_EQ(hub.Vertical, 0.0f);
  EXPECT_LT(hub.Horizontal, -0.4f);
  PushFinger(SDL_FINGERUP, 303, touch.SteerLeft->gameObject());
  Frames(2);
  EXPECT_EQ(hub.Horizontal, 0.0f);
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(DesktopSessionTest, TheRaceViewsDrawCallsDoNotGrowWithThousandsOfDecals) {
  StartRace();
  Frames(1);
  const int base = session_->renderer().stats().drawCalls;
  // The whole gameplay scene, its HUD and menus included: trees, rocks and limbs of many sizes
  // share their shapes, so a few dozen calls draw it.
  EXPECT_LE(base, 150);
  // A thousand decals sharing a mesh and a material, as a long skid leaves them.
  GameObject* trail = GameObject::Create("Trail");
  Mesh* strip = Mesh::CreatePlane(0.12f, 0.35f);
  Material* material = Material::Create("SkidMark");
  material->SetColor(Color(0, 0, 0, 0.5f));
  const Vector3 at = race_->player.root->transform()->position();
  for (int i = 0; i < 1000; ++i) {
    GameObject* mark = GameObject::Create("Mark", trail->transform());
    mark->transform()->SetPosition(at + Vector3(0, 0.03f, 0.3f * static_cast<float>(i)));
    mark->AddComponent<MeshFilter>()->SetMesh(strip);
    auto* renderer = mark->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material);
    renderer->material()->SetColor(Color(0, 0, 0, 0.2f + 0.0005f * static_cast<float>(i)));
  }
  Frames(1);
  EXPECT_LE(session_->renderer().stats().drawCalls, base + 1);
  EXPECT_GE(session_->renderer().stats().instances, 1000);
}

// A level played in the window through its input: the briefing read for a while and closed by a
// click, the first ride's tutorial cards clicked away, the race paused by its button and resumed
// by the back key, the bike on the autopilot. The window keeps the race's replay, and `mtb replay
// --verify` plays it again bit for bit, with the result the window showed.
TEST(DesktopRecordingTest, ALevelRacePlayedInTheWindowReplaysBitForBit) {
  test::TempDir dir;
  PersistentData::SetDirectory(dir.path());
  std::string error;
  app::DesktopOptions options;
  options.level = 1;
  options.seed = 5;
  auto session = app::DesktopSession::Open(options, error);
  ASSERT_TRUE(session) << error;
  const auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) session->Frame(1.0f / 60.0f);
  };
  // A press and release of the left button over a control, each landing in the next frame.
  const auto click = [&](GameObject* control) {
    ASSERT_NE(control, nullptr);
    const auto corners = control->GetComponent<RectTransform>()->GetWorldCorners();
    const Canvas* canvas = Canvas::Of(control);
    ASSERT_NE(canvas, nullptr);
    const Vector2 centre = (canvas->WorldToScreen(corners[0]) + canvas->WorldToScreen(corners[2])) * 0.5f;
    int ww = 0, wh = 0, dw = 0, dh = 0;
    session->window().WindowSize(ww, wh);
    session->window().DrawableSize(dw, dh);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event event{};
      event.type = type;
      event.button.button = SDL_BUTTON_LEFT;
      event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.button.clicks = 1;
      event.button.x = static_cast<int>(centre.x * static_cast<float>(ww) / static_cast<float>(dw));
      event.button.y = static_cast<int>((static_cast<float>(dh) - centre.y) * static_cast<float>(wh) / static_cast<float>(dh));
      event.button.windowID = SDL_GetWindowID(session->window().sdl());
      ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
      frames(1);
    }
  };
  frames(3);
  Kivo_GameController* controller = GamePlayScene::Last().controller;
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(app::BriefShown(*controller));
  frames(100);  // reading the briefing: its slowed physics steps run
  Transform* startButton = controller->Interface.LevelBrief->transform()->Find("HideLevelBrief");
  ASSERT_NE(startButton, nullptr);
  click(startButton->gameObject());
  ASSERT_FALSE(app::BriefShown(*controller));
  const double start = Time::timeAsDouble();
  std::optional<BuiltRace> race = GamePlayScene::PlayedRace(error);
  ASSERT_TRUE(race) << error;
  DriveByAutopilot(*race);

  int cards = 0;
  bool paused = false, resumed = false;
  for (int i = 0; i < 60 * 240 && !controller->IsResultShown(); ++i) {
    if (Button* dismiss = app::ShownCardButton()) {
      frames(20);  // reading it
      click(dismiss->gameObject());
      ++cards;
    } else if (!paused && race->race->startGame && Time::timeAsDouble() - start > 12) {
      click(GameObject::Find("PauseGame"));
      ASSERT_TRUE(app::PauseShown(*controller));
      paused = true;
      frames(45);
      // Resumed by the back key, which the game reads later in the frame than a click.
      for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = SDLK_ESCAPE;
        event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        event.key.windowID = SDL_GetWindowID(session->window().sdl());
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        frames(1);
      }
      ASSERT_FALSE(app::PauseShown(*controller));
      resumed = true;
    }
    frames(1);
  }
  ASSERT_TRUE(controller->IsResultShown());
  EXPECT_EQ(cards, 4) << "the first ride's tutorial";
  EXPECT_TRUE(paused && resumed);
  const std::string played = app::RaceResultJson(Summarise(*race, Time::timeAsDouble() - start)).dump(2);
  const std::filesystem::path file = session->recorder()->savedAs();
  ASSERT_FALSE(file.empty()) << "the race was not kept";
  session.reset();
  PersistentData::ClearOverride();

  const auto replay = ReplayStore::LoadReplay(file, error);
  ASSERT_TRUE(replay) << error;
  EXPECT_EQ(replay->kind, ReplayKind::Window);
  EXPECT_EQ(replay->events[0].action, ReplayAction::BriefClosed);
  EXPECT_GT(replay->events[0].frame, 100u);
  const auto count = [&](ReplayAction action) {
    return std::count_if(replay->events.begin(), replay->events.end(), [&](const ReplayEvent& e) { return e.action == action; });
  };
  EXPECT_EQ(count(ReplayAction::CardClosed), 4);
  EXPECT_EQ(count(ReplayAction::Paused), 1);
  EXPECT_EQ(count(ReplayAction::BackKey), 1);
  EXPECT_EQ(count(ReplayAction::Resumed), 0) << "the back key's resume is the key's";
  ::testing::internal::CaptureStdout();
  const int verified = RunMtb({"replay", file.string(), "--verify", "--json", "--data-dir", dir.path().string()});
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(verified, 0) << out;
  nlohmann::ordered_json replayed = nlohmann::ordered_json::parse(out, nullptr, false);
  ASSERT_TRUE(replayed.is_object()) << out;
  replayed.erase("kit");
  EXPECT_EQ(replayed.dump(2), played);
}

// A course race recorded headless, then watched in the window: the player's keys (pedal, reset,
// pause menu) reach nothing, the viewer's keys pause, change speed and switch views, and the
// replayed race ends with the report the race printed.
TEST(DesktopReplayTest, TheWindowsReplayIgnoresThePlayersKeysAndEndsWithTheRecordedResult) {
  test::TempDir dir;
  const std::string dataDir = dir.path().string();
  ::testing::internal::CaptureStdout();
  // The race prints its result as JSON; that text is kept and compared with the replay's result at
  // the very end.
  const int raced = RunMtb({"race", "--level", "race-short", "--seed", "4", "--effort", "0.9", "--json", "--data-dir", dataDir});
  const std::string recorded = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(raced, 0);
  std::filesystem::path file;
  // The data directory is new, so what the race just saved is all there is to find here.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "replays")) file = entry.path();
  ASSERT_FALSE(file.empty());

  const auto png = dir.path() / "replay.png";
  ASSERT_EQ(RunMtb({"play", "--replay", file.string(), "--screenshot", png.string(), "--after", "2", "--data-dir", dataDir}), 0);
  const Picture shot = ReadPng(png);
  ASSERT_GT(shot.width, 0);
  const Color top = shot.Mean(0, 0, shot.width, shot.height / 4);
  const Color bottom = shot.Mean(0, shot.height * 3 / 4, shot.width, shot.height);
  EXPECT_GT(std::abs(top.r - bottom.r) + std::abs(top.g - bottom.g) + std::abs(top.b - bottom.b), 0.05f)
      << "sky and ground look alike: the race was not drawn";

  // The session below is opened directly and not through the command line, so the data directory
  // is set by hand; the last line of the test undoes it.
  PersistentData::SetDirectory(dir.path());
  std::string error;
  app::DesktopOptions options;
  options.replay = ReplayStore::LoadReplay(file, error);
  ASSERT_TRUE(options.replay) << error;
  auto session = app::DesktopSession::Open(options, error);
  ASSERT_TRUE(session) << error;
  // Belongs to the session, so it must not be used after the reset at the end.
  ReplayPlayback& playback = *session->replay();
  const auto key = [&](SDL_Keycode code, Uint32 type) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = code;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    event.key.windowID = SDL_GetWindowID(session->window().sdl());
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  };
  const auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) session->Frame(1.0f / 60.0f);
  };
  // Down and up take a frame each, so a press moves the session on by two frames.
  const auto press = [&](SDL_Keycode code) {
    key(code, SDL_KEYDOWN);
    frames(1);
    key(code, SDL_KEYUP);
    frames(1);
  };
  frames(120);
  // The player's driving and race keys, held and pressed through the replay.
  key(SDLK_UP, SDL_KEYDOWN);
  // Up and Left get no release in this test: they stay held during the pause, the speed changes
  // and the rest of the replay.
  key(SDLK_LEFT, SDL_KEYDOWN);
  for (SDL_Keycode code : {SDLK_g, SDLK_r, SDLK_ESCAPE, SDLK_c, SDLK_n}) press(code);

  press(SDLK_p);
  ASSERT_TRUE(playback.paused());
  const float pausedAt = playback.Result().clock;
  press(SDLK_g);
  frames(60);
  // Exact equality: neither the player's key nor 60 frames may move the race clock at all.
  EXPECT_EQ(playback.Result().clock, pausedAt) << "the race ran while paused";
  press(SDLK_SPACE);
  EXPECT_FALSE(playback.paused());

  const int viewBefore = playback.race().camera->Switch;
  press(SDLK_l);
  EXPECT_NE(playback.race().camera->Switch, viewBefore) << "L did not switch the camera view";

  // Mixes both keys that slow the replay down, so each has to work; the next series does the same
  // for the two that speed it up.
  for (SDL_Keycode code : {SDLK_MINUS, SDLK_LEFTBRACKET, SDLK_MINUS}) press(code);
  EXPECT_EQ(playback.speed(), ReplayPlayback::kMinSpeed);
  frames(30);
  for (SDL_Keycode code : {SDLK_EQUALS, SDLK_RIGHTBRACKET, SDLK_EQUALS, SDLK_RIGHTBRACKET, SDLK_EQUALS}) press(code);
  EXPECT_EQ(playback.speed(), ReplayPlayback::kMaxSpeed);
  // At most 3600 frames, one minute of the window's time, so a replay that never ends fails the
  // check below and doesn't hang.
  for (int i = 0; i < 60 * 60 && !playback.over(); ++i) frames(1);  // the race is 36 s: 9 s at 4x
  ASSERT_TRUE(playback.over());
  // Compared as text, indentation and final newline included, so any difference in any field of
  // the result shows.
  EXPECT_EQ(app::RaceResultJson(playback.Result()).dump(2) + "\n", recorded);
  // The session closes before the override is cleared and the temporary directory removed.
  session.reset();
  PersistentData::ClearOverride();
}


// A level of the game recorded headless, then watched in the window: it plays in a copy of the
// save and settings it started from, ends as the race did, and the player's own files stay as
// they were although the replayed win pays coins.
TEST(DesktopReplayTest, ALevelsReplayPlaysInTheWindowWithoutTouchingThePlayersSave) {
  test::TempDir dir;
  const std::string dataDir = dir.path().string();
  ::testing::internal::CaptureStdout();
  const int raced = RunMtb({"race", "--level", "1", "--seed", "7", "--json", "--data-dir", dataDir});
  const std::string recorded = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(raced, 0) << recorded;
  std::filesystem::path file;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "replays")) file = entry.path();
  ASSERT_FALSE(file.empty());
  // The player has played on since: the replay must neither read nor change this.
  const auto save = dir.path() / "SavedGame.json";
  const auto prefs = dir.path() / "PlayerPrefs.json";
  ASSERT_TRUE(FileIO::WriteAtomically(save, "{\"not\": \"a save the replay may read\"}"));
  const std::string prefsBefore = FileIO::Read(prefs).value_or("");

  PersistentData::SetDirectory(dir.path());
  std::string error;
  app::DesktopOptions options;
  options.replay = ReplayStore::LoadReplay(file, error);
  ASSERT_TRUE(options.replay) << error;
  ASSERT_EQ(options.replay->kind, ReplayKind::Kit);
  auto session = app::DesktopSession::Open(options, error);
  ASSERT_TRUE(session) << error;
  ReplayPlayback& playback = *session->replay();
  ASSERT_NE(playback.stateLabel(), nullptr);
  playback.SetSpeed(ReplayPlayback::kMaxSpeed);
  EXPECT_EQ(playback.stateLabel()->text(), "4x");
  // A tenth of a second a window frame: 24 of the race's frames each at 4x.
  for (int i = 0; i < 2000 && !playback.over(); ++i) session->Frame(0.1f);
  ASSERT_TRUE(playback.over());
  EXPECT_FALSE(playback.tape()->mismatch());
  EXPECT_EQ(playback.tape()->steps(), options.replay->StepCount());
  nlohmann::ordered_json race = nlohmann::ordered_json::parse(recorded);
  race.erase("kit");
  EXPECT_EQ(app::RaceResultJson(playback.Result()).dump(2), race.dump(2));
  session.reset();
  EXPECT_EQ(PersistentData::Directory(), dir.path()) << "the player's data directory is back";
  EXPECT_EQ(FileIO::Read(save).value_or(""), "{\"not\": \"a save the replay may read\"}");
  EXPECT_EQ(FileIO::Read(prefs).value_or(""), prefsBefore);
  PersistentData::ClearOverride();
}

}  // namespace
}  // namespace mtb
