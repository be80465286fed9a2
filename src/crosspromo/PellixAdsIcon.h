#pragma once
#include <string>

#include "crosspromo/ViewParts.h"
#include "platform/core/Behaviour.h"
#include "platform/render/Texture2D.h"

namespace mtb {

// The small app icon: shows one promoted app and moves on to the next every IconTime seconds of
// game time while it exists.
class PellixAdsIcon final : public Behaviour {
 public:
  IconData Components;
  std::string appURL;
  std::string appName;
  float IconTime = 12.0f;  // seconds of game time per icon

  void CreateAd(Texture2D* adIcon, const std::string& name, const std::string& url);
  void OpenURL();

 private:
  Routine IconTimer();
  Coroutine timer_;  // one chain per view: each display restarts it
};

}  // namespace mtb
