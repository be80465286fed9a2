#pragma once
#include <cstddef>

namespace mtb {

// How long a request may take and how much it may bring back. A stalled server is a transport
// error once a time-out passes; there are no retries at this level.
struct WebRequestLimits {
  float connectTimeoutSeconds = 10;  // until the connection (and TLS handshake) is up
  float totalTimeoutSeconds = 30;    // the whole transfer, redirects included
  size_t maxBodyBytes = 8u << 20;    // a longer answer is cut off and reported as an error
  int maxRedirects = 5;
};

}  // namespace mtb
