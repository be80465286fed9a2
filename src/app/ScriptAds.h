#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mtb::app {

// The `mtb script` commands of the advert, consent and analytics layer:
//
//   ads OP [ARGS]              an AdsManager operation by name (placements by member name;
//                              `ShowAds NAME` looks the placement up as the screens do), or the
//                              controller's Initialize, ShowConsentDialogue, HideConsentDialogue,
//                              CrossPromoAdDisplayed KIND APP, CrossPromoAdClicked KIND APP (APP is
//                              the rest of the line). The first `ads` line brings the kit up.
//   kit FIELD VALUE            a kit settings field for this run (then shared data copied again)
//   tg FIELD VALUE             a mediation settings field for this run
//   placement NAME USE TYPE    replaces (or adds) the kit's placement NAME: USE true|false, TYPE
//                              Network|CrossPromo|Both
//   pause / resume             the application is paused or resumed
//   wait-web [S]               frames with both clocks stopped until no web request is pending
//                              (fails after S wall seconds, default 10)
//   expect-log-count TEXT N    exactly N log lines containing TEXT since the script started
//   expect NAME VALUE          timeScale, pref.KEY ("absent" when unset), tollgate.FIELD (its
//                              flags), consent.region ("none" before consent exists),
//                              consent.shown; numbers within 1e-6
class ScriptAds {
 public:
  static bool Handles(std::string_view command);
  // Checks one line's words (the command first); the error text, or nullopt.
  static std::optional<std::string> Check(const std::vector<std::string>& words);

  // Runs a checked line; empty on success, else why it failed. `frame` runs one frame of that
  // many real seconds; `logStart` is the first log line of the script.
  std::string Run(const std::vector<std::string>& words, const std::function<void(float)>& frame, uint64_t logStart);

 private:
  std::string RunAds(const std::vector<std::string>& words);
  bool kitUp_ = false;
};

}  // namespace mtb::app
