#pragma once
#include <string>
#include <vector>

#include "platform/sdk/NativeServices.h"

namespace mtb {

// Native services without an operating system: every request is recorded, nothing is shown.
class HeadlessNativeServices final : public NativeServicesBackend {
 public:
  void OpenURL(const std::string& url) override { openedUrls_.push_back(url); }

  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

 private:
  std::vector<std::string> openedUrls_;
};

}  // namespace mtb
