/*
 * Passes advert and level-event requests to one process-wide facade and keeps a text line for
 * each. The request methods go through Record, which appends the line first and then returns the
 * installed facade or null, so a request made without a facade is listed but reaches nobody.
 */
#include "kit/KitAds.h"

#include "crosspromo/EnumNames.h"
#include "platform/core/Engine.h"

namespace mtb {
namespace {

struct State {
  std::unique_ptr<KitAds::Facade> facade;
  std::vector<std::string> requests;
};

State& Current() {
  static State state;
  // The static initialiser registers the hook once, on first use. A reset clears the requests but
  // keeps the facade.
  static const bool registered = [] {
    Engine::AddResetHook([] { state.requests.clear(); });
    return true;
  }();
  (void)registered;
  return state;
}

KitAds::Facade* Record(std::string request) {
  State& state = Current();
  state.requests.push_back(std::move(request));
  return state.facade.get();
}

}  // namespace

void KitAds::ShowAds(const AdPlacements& placement) {
  if (Facade* f = Record("ShowAds " + EnumName(placement.PlacementName))) f->ShowAds(placement);
}

void KitAds::ShowBanner(PlacementNames name) {
  if (Facade* f = Record("ShowBanner " + EnumName(name))) f->ShowBanner(name);
}

void KitAds::HideBanner() {
  if (Facade* f = Record("HideBanner")) f->HideBanner();
}

void KitAds::SceneLoadEvent(const std::string& sceneName) {
  if (Facade* f = Record("SceneLoadEvent " + sceneName)) f->SceneLoadEvent(sceneName);
}

void KitAds::LevelStartEvent(int32_t levelIndex) {
  if (Facade* f = Record("LevelStartEvent " + std::to_string(levelIndex))) f->LevelStartEvent(levelIndex);
}

void KitAds::LevelCompletedEvent(int32_t levelIndex) {
  if (Facade* f = Record("LevelCompletedEvent " + std::to_string(levelIndex))) f->LevelCompletedEvent(levelIndex);
}

void KitAds::LevelFailedEvent(int32_t levelIndex) {
  if (Facade* f = Record("LevelFailedEvent " + std::to_string(levelIndex))) f->LevelFailedEvent(levelIndex);
}

void KitAds::Install(std::unique_ptr<Facade> facade) { Current().facade = std::move(facade); }

// The reference is to the live list, which later requests extend and a reset empties.
const std::vector<std::string>& KitAds::Requests() { return Current().requests; }

}  // namespace mtb
