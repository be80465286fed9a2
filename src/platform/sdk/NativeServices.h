#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace mtb {

// What the phone's operating system does for the game outside its own window. Each platform
// provides a backend; the headless one records the requests so tests and headless runs can read
// them. Later services (alerts, review prompt, share sheet, notifications) join this interface.
class NativeServicesBackend {
 public:
  virtual ~NativeServicesBackend() = default;
  // Called only with an address that NativeServices::IsOpenableURL accepted.
  virtual void OpenURL(const std::string& url) = 0;
};

class HeadlessNativeServices;

class NativeServices {
 public:
  // Opens a web or store page in the system's browser or store app. Only http, https and the
  // stores' own schemes (market://, itms-apps://) are passed on, and never through a shell;
  // anything else is refused with a logged warning and false.
  static bool OpenURL(std::string_view url);
  static bool IsOpenableURL(std::string_view url);

  // The headless backend is used until another is installed, and again after every engine reset.
  static NativeServicesBackend& Backend();
  static void SetBackend(std::unique_ptr<NativeServicesBackend> backend);
  // The headless backend when it is the one in use, else null.
  static HeadlessNativeServices* Headless();
};

}  // namespace mtb
