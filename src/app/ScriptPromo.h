#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mtb::app {

// The cross-promotion commands of `mtb script`:
//   promo sync [--project-id N] [--signature S] [--platform P] [--brand B] [--category C]
//                      one start against the product server (--server / productServer) until
//                      the catalogue is fetched or stopped; fails when it stopped
//   promo show KIND    one advert of KIND (an AdTypes name) through the controller; fails
//                      when nothing was shown
//   expect-events TEXT N  exactly N design events in analytics.jsonl whose id contains TEXT (the
//                      words before the count)
class ScriptPromo {
 public:
  static bool Handles(std::string_view command);
  static std::optional<std::string> Check(const std::vector<std::string>& words);
  // Empty on success, else why it failed. `frame` runs one frame of the given real seconds.
  static std::string Run(const std::vector<std::string>& words, const std::function<void(float)>& frame);
};

}  // namespace mtb::app
