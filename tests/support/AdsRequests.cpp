/*
 * Filters the recorded service calls down to the "ads" ones, adding a space only when there is an
 * argument.
 */
#include "support/AdsRequests.h"

#include "platform/sdk/ServiceCalls.h"

namespace mtb::test {

std::vector<std::string> AdsRequests() {
  std::vector<std::string> requests;
  for (const ServiceCall& call : ServiceCalls::All())
    if (call.service == "ads") requests.push_back(call.arg.empty() ? call.op : call.op + " " + call.arg);
  return requests;
}

}  // namespace mtb::test
