// The web transport on libcurl's multi interface: transfers advance in Poll without blocking.
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include "platform/net/WebRequest.h"
#include "platform/net/WebTransport.h"

namespace mtb {
namespace {

// curl_global_init has to run before the other curl calls, and call_once makes sure that it runs a
// single time however many transports are created.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsHttpAddress(const std::string& url) {
  std::string head = url.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

long Milliseconds(float seconds) {
  if (!(seconds > 0)) return 0;  // 0: curl's own default
  return static_cast<long>(std::ceil(seconds * 1000.0f));
}

class CurlTransport final : public WebTransport {
 public:
  CurlTransport() {
    GlobalInit();
    multi_ = curl_multi_init();
  }
  // AbortAll comes first because the easy handles must leave the multi handle before that is
  // cleaned up.
  ~CurlTransport() override {
    AbortAll();
    curl_multi_cleanup(multi_);
  }

  void Start(const std::shared_ptr<WebRequest>& request) override {
    if (!IsHttpAddress(request->url())) {
      // Finished on the next poll, like any other answer, so callers see one code path.
      refused_.push_back(request);
      return;
    }
    // The Transfer lives on the heap because curl keeps raw pointers to it and to its error
    // buffer, and these must still hold after the unique_ptr has moved into the map.
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->cap = request->limits.maxBodyBytes;
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request->url().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(request->limits.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(request->limits.connectTimeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(request->limits.totalTimeoutSeconds));
    // Turns down an answer whose announced length is over the cap. OnBody counts what really
    // arrives, for answers that announce no length or grow when decompressed.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->cap));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlTransport::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

    switch (request->method()) {
      case WebRequest::Method::Get:
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        break;
      case WebRequest::Method::PostForm:
        transfer->postBody = EncodeForm(easy, request->form());
        // The form sets its type here; the type of a JSON body has to come with the request's own
        // headers, added below.
        transfer->headers = curl_slist_append(transfer->headers, "Content-Type: application/x-www-form-urlencoded");
        break;
      case WebRequest::Method::PostJson:
        transfer->postBody = request->requestBody();
        break;
    }
    if (request->method() != WebRequest::Method::Get) {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      // curl doesn't copy this buffer, so postBody must stay unchanged until Release. The explicit
      // size lets a body contain zero bytes.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->postBody.c_str());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->postBody.size()));
    }
    for (const auto& [name, value] : request->requestHeaders())
      transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
    // No "Expect: 100-continue" pause on larger posts.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    curl_multi_add_handle(multi_, easy);
    // The raw pointer stays valid as a key because the Transfer holds a shared_ptr to the same
    // request.
    transfers_.emplace(request.get(), std::move(transfer));
  }

  // A request without a running transfer is left alone. Finish runs before erase, which may drop
  // the last reference to the request.
  void Abort(WebRequest* request) override {
    auto it = transfers_.find(request);
    if (it == transfers_.end()) return;
    Release(*it->second);
    request->Finish(WebRequest::Result::ConnectionError, 0, "Request aborted");
    transfers_.erase(it);
  }

  void Poll() override {
    for (auto& request : refused_)
      request->Finish(WebRequest::Result::ConnectionError, 0,
                      "Unsupported protocol: only http and https addresses are fetched");
    refused_.clear();
    // Refused requests are finished above this test, so they end even when no transfer is running.
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
      if (!transfer) continue;
      // The result is passed by value because Complete removes the easy handle from the multi
      // handle, after which the message may no longer be read.
      Complete(*transfer, message->data.result);
      transfers_.erase(transfer->request.get());
    }
  }

  void AbortAll() override {
    for (auto& [request, transfer] : transfers_) {
      Release(*transfer);
      transfer->request->Finish(WebRequest::Result::ConnectionError, 0, "Request aborted");
    }
    transfers_.clear();
    for (auto& request : refused_) request->Finish(WebRequest::Result::ConnectionError, 0, "Request aborted");
    refused_.clear();
  }

  size_t ActiveCount() const override { return transfers_.size() + refused_.size(); }

 private:
  struct Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string postBody;
    size_t cap = 0;
    bool overCap = false;
    char errorText[CURL_ERROR_SIZE] = {};
  };

  // curl calls this for each piece of the body. A piece that would pass the cap isn't stored at
  // all: with a cap of 10 and 8 bytes held, 2 more fit, while 4 more set overCap and end the
  // transfer.
  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    std::string& body = transfer->request->MutableBody();
    if (body.size() + bytes > transfer->cap) {
      transfer->overCap = true;
      return 0;  // curl stops the transfer with a write error
    }
    body.append(data, bytes);
    return bytes;
  }

  // Escaping keeps a field's own & and = apart from the separators: field a with value x&y gives
  // a=x%26y. A failed escape returns null and adds nothing.
  static std::string EncodeForm(CURL* easy, const WebForm& form) {
    std::string body;
    for (const auto& [name, value] : form.fields()) {
      if (!body.empty()) body += '&';
      char* n = curl_easy_escape(easy, name.data(), static_cast<int>(name.size()));
      char* v = curl_easy_escape(easy, value.data(), static_cast<int>(value.size()));
      body += n ? n : "";
      body += '=';
      body += v ? v : "";
      curl_free(n);
      curl_free(v);
    }
    return body;
  }

  // The cap is tested first because a refusal by OnBody comes back as a write error, whose text
  // would hide the real cause. Partial bodies are cleared, but an HTTP error keeps its body for
  // the caller to read. status stays 0 if no response came.
  void Complete(Transfer& transfer, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    WebRequest& request = *transfer.request;
    if (transfer.overCap || code == CURLE_FILESIZE_EXCEEDED) {
      request.MutableBody().clear();
      request.Finish(WebRequest::Result::ConnectionError, status,
                     "Answer larger than " + std::to_string(transfer.cap) + " bytes");
    } else if (code != CURLE_OK) {
      request.MutableBody().clear();
      std::string text = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code);
      request.Finish(WebRequest::Result::ConnectionError, status, std::move(text));
    } else if (status >= 400) {
      request.Finish(WebRequest::Result::ProtocolError, status, "HTTP " + std::to_string(status));
    } else {
      request.Finish(WebRequest::Result::Success, status, std::string());
    }
    Release(transfer);
  }

  // The easy handle leaves the multi handle before its own cleanup, and the header list goes last
  // because the handle refers to it. With both pointers nulled, a second call does nothing.
  void Release(Transfer& transfer) {
    if (transfer.easy) {
      curl_multi_remove_handle(multi_, transfer.easy);
      curl_easy_cleanup(transfer.easy);
      transfer.easy = nullptr;
    }
    curl_slist_free_all(transfer.headers);
    transfer.headers = nullptr;
  }

  CURLM* multi_ = nullptr;
  std::map<WebRequest*, std::unique_ptr<Transfer>> transfers_;
  std::vector<std::shared_ptr<WebRequest>> refused_;
};

}  // namespace

// The browser transport defines this same function, so a program links just one of the two.
std::unique_ptr<WebTransport> WebTransport::CreateDefault() { return std::make_unique<CurlTransport>(); }

}  // namespace mtb
