#include "platform/sdk/NativeServices.h"

#include <cctype>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/headless/HeadlessNativeServices.h"

namespace mtb {
namespace {

constexpr size_t kMaxUrlLength = 4096;
constexpr std::string_view kAllowedSchemes[] = {"http://", "https://", "market://", "itms-apps://"};

std::unique_ptr<NativeServicesBackend>& Installed() {
  static std::unique_ptr<NativeServicesBackend> backend;
  static const bool registered = [] {
    // A fresh run starts with a fresh recording, so no test sees another's requests.
    Engine::AddResetHook([] { backend = std::make_unique<HeadlessNativeServices>(); });
    return true;
  }();
  (void)registered;
  if (!backend) backend = std::make_unique<HeadlessNativeServices>();
  return backend;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool NativeServices::IsOpenableURL(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlLength) return false;
  // Spaces and control characters have no place in an address and could split it in a launcher.
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return false;
  }
  for (std::string_view scheme : kAllowedSchemes)
    if (StartsWithIgnoringCase(url, scheme) && url.size() > scheme.size()) return true;
  return false;
}

bool NativeServices::OpenURL(std::string_view url) {
  if (!IsOpenableURL(url)) {
    Log::Warning("Refusing to open the address '" + std::string(url.substr(0, 200)) +
                 "': only http, https, market and itms-apps addresses are opened");
    return false;
  }
  Installed()->OpenURL(std::string(url));
  return true;
}

NativeServicesBackend& NativeServices::Backend() { return *Installed(); }

void NativeServices::SetBackend(std::unique_ptr<NativeServicesBackend> backend) {
  Installed() = backend ? std::move(backend) : std::make_unique<HeadlessNativeServices>();
}

HeadlessNativeServices* NativeServices::Headless() { return dynamic_cast<HeadlessNativeServices*>(Installed().get()); }

}  // namespace mtb
