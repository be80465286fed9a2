#pragma once
#include <cstddef>
#include <memory>

namespace mtb {

class WebRequest;

// Moves the bytes of running requests. One per engine, owned by the web system.
class WebTransport {
 public:
  virtual ~WebTransport() = default;
  virtual void Start(const std::shared_ptr<WebRequest>& request) = 0;
  virtual void Abort(WebRequest* request) = 0;
  // Advances every transfer without blocking and finishes the ones that are done.
  virtual void Poll() = 0;
  virtual void AbortAll() = 0;
  virtual size_t ActiveCount() const = 0;

  static std::unique_ptr<WebTransport> CreateDefault();
};

}  // namespace mtb
