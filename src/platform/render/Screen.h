#pragma once

namespace mtb {

// The size of the game's drawing surface in pixels. Headless runs use 1280x720 unless told
// otherwise; the desktop backend sets it from its window. Every new engine starts at the default.
class Screen {
 public:
  static int width();
  static int height();
  // Sizes below one pixel are refused (logged) and leave the screen as it was.
  static void SetResolution(int widthPixels, int heightPixels);
  static float dpi();
  static void SetDpi(float dotsPerInch);

  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;
};

}  // namespace mtb
