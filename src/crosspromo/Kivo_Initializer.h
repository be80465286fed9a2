#pragma once
#include <string>

#include "platform/core/Behaviour.h"

namespace mtb {

// Placed in the first scene: at every start it fetches this project's switches and advert
// placements from the product server, lets them override the kit settings and then asks the
// mediation controller to start. Without an answer the kit keeps its built-in settings.
class Kivo_Initializer final : public Behaviour {
 public:
  void Start() override;

  Routine FetchProjectData();
  Routine FetchProjectPlacements();

  // How each request ended: "not-run", "ok", "transport-error", "refused", "malformed" or
  // "no-project-id". `placements` stays "not-run" when the project answer stopped the sync.
  struct SyncReport {
    std::string project = "not-run";
    std::string placements = "not-run";
    bool projectFinished = false;
    bool placementsFinished = false;
  };
  const SyncReport& report() const { return report_; }

  static constexpr const char* kProjectPath = "/kivo/fetchproject.php";
  static constexpr const char* kPlacementsPath = "/kivo/fetchadplacements.php";

 private:
  SyncReport report_;
};

}  // namespace mtb
