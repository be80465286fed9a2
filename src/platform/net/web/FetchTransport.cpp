// The web transport in the browser: each request is one fetch() (web/library_mtb.js), which the
// browser runs beside the game; Poll, once a frame, picks up the ones that ended. The browser
// cannot count redirects (it follows up to 20 where the native client stops at
// WebRequestLimits::maxRedirects), so none are followed: a redirect is a connection error.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/net/WebRequest.h"
#include "platform/net/WebTransport.h"

extern "C" {
// A fetch is known by the id returned here. The status, body and error calls read its outcome once
// mtb_fetch_done is nonzero, and mtb_fetch_release comes after the last of them.
int mtb_fetch_start(const char* method, const char* url, const char* body, int bodyBytes, const char* headers,
                    double timeoutMs, double maxBodyBytes);
int mtb_fetch_done(int id);
int mtb_fetch_status(int id);
int mtb_fetch_body_size(int id);
void mtb_fetch_body_copy(int id, char* into);
char* mtb_fetch_error(int id);  // malloc'd; empty when the transfer itself succeeded
void mtb_fetch_release(int id);  // aborts a running fetch
}

namespace mtb {
namespace {

bool IsHttpAddress(const std::string& url) {
  std::string head = url.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

// Percent-encoding of a form field as application/x-www-form-urlencoded has it.
std::string FormEscape(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Reading bytes as unsigned keeps those above 127 non-negative, which std::isalnum requires and
  // which holds both kHex indexes within 0 to 15.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      // A space (0x20) becomes "%20", and each byte of a multi-byte character is escaped
      // separately.
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string EncodeForm(const WebForm& form) {
  std::string body;
  for (const auto& [name, value] : form.fields()) {
    // Even a field with empty name and value adds "=", so the body is empty only before the first
    // field. Fields a = "1" and b = "x&y" give "a=1&b=x%26y"; the escaped ampersand cannot split
    // the value.
    if (!body.empty()) body += '&';
    body += FormEscape(name) + '=' + FormEscape(value);
  }
  return body;
}

class FetchTransport final : public WebTransport {
 public:
  ~FetchTransport() override { AbortAll(); }

  void Start(const std::shared_ptr<WebRequest>& request) override {
    if (!IsHttpAddress(request->url())) {
      refused_.push_back(request);  // finished on the next poll, like any other answer
      return;
    }
    std::string method = "GET";
    std::string body;
    // Header lines "name\nvalue\n"; the browser sets the length and refuses forbidden names.
    std::string headers;
    if (request->method() == WebRequest::Method::PostForm) {
      method = "POST";
      body = EncodeForm(request->form());
      headers += "Content-Type\napplication/x-www-form-urlencoded\n";
    } else if (request->method() == WebRequest::Method::PostJson) {
      method = "POST";
      body = request->requestBody();
    }
    // Request headers follow the form's Content-Type. PostJson gets no content type here, so it
    // has to be among these.
    for (const auto& [name, value] : request->requestHeaders()) headers += name + '\n' + value + '\n';
    const WebRequestLimits& limits = request->limits;
    // Seconds become milliseconds, 30 giving 30000; a zero, negative or NaN limit is passed as 0.
    const double timeoutMs = limits.totalTimeoutSeconds > 0 ? limits.totalTimeoutSeconds * 1000.0 : 0.0;
    const int id = mtb_fetch_start(method.c_str(), request->url().c_str(), body.data(), static_cast<int>(body.size()),
                                   headers.c_str(), timeoutMs, static_cast<double>(limits.maxBodyBytes));
    transfers_.emplace(id, request);
  }

  void Abort(WebRequest* request) override {
    // The map is keyed by fetch id, so a request is found by comparing pointers.
    for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
      if (it->second.get() != request) continue;
      mtb_fetch_release(it->first);
      request->Finish(WebRequest::Result::ConnectionError, 0, "Request aborted");
      transfers_.erase(it);
      return;
    }
  }

  void Poll() override {
    for (auto& request : refused_)
      request->Finish(WebRequest::Result::ConnectionError, 0,
                      "Unsupported protocol: only http and https addresses are fetched");
    refused_.clear();
    // The iterator steps on by hand because erase invalidates it and returns the next entry.
    for (auto it = transfers_.begin(); it != transfers_.end();) {
      if (!mtb_fetch_done(it->first)) {
        ++it;
        continue;
      }
      // Complete reads the result through the id, so it must run before the release. The erase
      // comes last, since it drops this transport's share of the request.
      Complete(it->first, *it->second);
      mtb_fetch_release(it->first);
      it = transfers_.erase(it);
    }
  }

  void AbortAll() override {
    for (auto& [id, request] : transfers_) {
      mtb_fetch_release(id);
      request->Finish(WebRequest::Result::ConnectionError, 0, "Request aborted");
    }
    transfers_.clear();
    for (auto& request : refused_) request->Finish(WebRequest::Result::ConnectionError, 0, "Request aborted");
    refused_.clear();
  }

  size_t ActiveCount() const override { return transfers_.size() + refused_.size(); }

 private:
  static void Complete(int id, WebRequest& request) {
    const long status = mtb_fetch_status(id);
    char* error = mtb_fetch_error(id);
    // The text is copied before the C buffer is freed; a null pointer counts as no error.
    std::string errorText = error ? error : "";
    std::free(error);
    if (!errorText.empty()) {
      // A failed transfer leaves no body behind, so text() is empty beside the error.
      request.MutableBody().clear();
      request.Finish(WebRequest::Result::ConnectionError, status, std::move(errorText));
      return;
    }
    std::string& body = request.MutableBody();
    // The string must have its full size first, because the copy writes straight into its storage.
    body.resize(static_cast<size_t>(mtb_fetch_body_size(id)));
    if (!body.empty()) mtb_fetch_body_copy(id, body.data());
    // The body is already stored, so a 404 reports "HTTP 404" and its page can still be read
    // through text().
    if (status >= 400)
      request.Finish(WebRequest::Result::ProtocolError, status, "HTTP " + std::to_string(status));
    else
      request.Finish(WebRequest::Result::Success, status, std::string());
  }

  // Shared ownership keeps a request alive until its fetch ends, even if the caller lets go of it.
  std::map<int, std::shared_ptr<WebRequest>> transfers_;
  std::vector<std::shared_ptr<WebRequest>> refused_;
};

}  // namespace

std::unique_ptr<WebTransport> WebTransport::CreateDefault() { return std::make_unique<FetchTransport>(); }

}  // namespace mtb
