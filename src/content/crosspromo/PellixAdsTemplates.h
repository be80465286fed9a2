#pragma once
#include "crosspromo/SharedEnums.h"

namespace mtb {

class GameObject;

// The six cross-promotion advert views in both orientations, registered at
// "PellixInteractive/Tollgate/PellixAds/Prefabs/<Kind>Ad (Landscape|Portrait)".
class PellixAdsTemplates {
 public:
  static void Register();

  static GameObject* BuildIcon(Orientation orientation);
  static GameObject* BuildBanner(Orientation orientation);
  static GameObject* BuildInterstitial(Orientation orientation);
  static GameObject* BuildInterstitialVideo(Orientation orientation);
  static GameObject* BuildNative(Orientation orientation);
  static GameObject* BuildVideo(Orientation orientation);
};

}  // namespace mtb
