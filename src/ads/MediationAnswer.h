#pragma once
#include <optional>
#include <string>
#include <vector>

#include "ads/TGRecords.h"

namespace mtb {

// The product server's answer to the mediation id request: two lines, the banner rows and then
// the id rows, each a {"Data": [...]} list. Rows are read by field name; a missing field keeps its
// default, a field of another kind (or a number that does not fit) makes the answer unreadable.
struct MediationAnswer {
  std::vector<BannerData> banners;
  std::vector<AdIdData> ids;

  // Both lines read before anything is applied; nullopt with the reason (never quoting the id
  // line, which holds keys) when one is unreadable.
  static std::optional<MediationAnswer> Parse(const std::string& body, std::string& reason);
  // The answer as it may be logged: every AdKey value masked (a key may well contain the word
  // "Invalid"), an unterminated one to the end, cut to a few hundred characters.
  static std::string Loggable(const std::string& body);
};

}  // namespace mtb
