#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "crosspromo/PellixAds.h"
#include "platform/core/Engine.h"

namespace mtb::app {

// One start of the monetization layer, headless, in the current engine and data directory: the
// project sync, then (when it did not) the controller's start-up as the ads facade's gate would
// ask for it, consent, mediation ids, the cross-promotion catalogue and its downloads, until the
// catalogue is fetched or stopped. Shared by `mtb promo sync` and `mtb script`.
class PromoSync {
 public:
  struct Options {
    std::optional<int> projectId;
    std::optional<std::string> signature;
    std::optional<std::string> platform;  // a Platforms name
    std::optional<std::string> brand;     // a Brands name
    std::optional<std::string> category;  // a ProjectCategory name
    std::optional<double> httpTimeoutSeconds;
    double maxWallSeconds = 120;
    float frameSeconds = 1.0f / 60.0f;
  };
  struct Result {
    std::string project = "not-run";
    std::string placements = "not-run";
    std::string catalogue = "not-run";
    bool fetchCompleted = false;
    bool timedOut = false;
  };

  // Puts the options into the kit settings and the configuration; false with `error` on a bad value.
  static bool Apply(const Options& options, std::string* error);
  static Result Run(Engine& engine, const Options& options);

  // The controller's cross-promotion component, or null.
  static PellixAds* Component();
  // Shows one kind through the controller; what was shown (index -1: nothing).
  static PellixAds::ShownAd Show(AdTypes kind);

  static nlohmann::ordered_json Report(const Result& result, const std::vector<PellixAds::ShownAd>& shown);
};

}  // namespace mtb::app
