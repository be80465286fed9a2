#pragma once
#include <string>

namespace mtb {

// What the game runs on. Our desktop build with a keyboard plays the part of the editor build on a
// desktop; phones use touch.
enum class RuntimePlatform { DesktopKeyboard, Android, IPhonePlayer };

class Application {
 public:
  static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform platform);
  static bool isMobilePlatform();

  static const std::string& version();
  static const std::string& productName();
  static const std::string& companyName();
  static const std::string& identifier();

  static int targetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);

  static void Quit();
  static bool quitRequested();

  // Delivers OnApplicationPause(paused) to every active, enabled behaviour.
  static void Pause(bool paused);
  static bool isPaused();
};

}  // namespace mtb
