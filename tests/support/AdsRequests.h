#pragma once
#include <string>
#include <vector>

namespace mtb::test {

// The advert and analytics requests of this run, one line each: "ShowAds LevelComplete",
// "HideBanner", "SceneLoadEvent GamePlay", "LevelStartEvent 3".
std::vector<std::string> AdsRequests();

}  // namespace mtb::test
