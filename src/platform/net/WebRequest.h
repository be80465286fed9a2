#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/net/WebForm.h"
#include "platform/net/WebRequestLimits.h"

namespace mtb {

// One HTTP request, run by the engine's web system: transfers advance once per frame on the main
// thread (never blocking it), and a routine waits for completion with
//
//   auto www = WebRequest::Post(url, form);
//   co_await www->SendWebRequest();
//   if (!www->error().empty()) ...   // transport failure or HTTP status >= 400
//   use(www->text());
//
// Only http and https addresses are fetched (redirects included), TLS certificates and host names
// are checked, and every answer is capped (limits). The web layer logs nothing: form fields and
// headers may be credentials.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError };
  enum class Method { Get, PostForm, PostJson };

  static std::shared_ptr<WebRequest> Get(std::string url);
  static std::shared_ptr<WebRequest> Post(std::string url, const WebForm& form);
  static std::shared_ptr<WebRequest> PostJson(std::string url, std::string jsonBody);

  // What every new request starts with; the configuration may change it for the run.
  static WebRequestLimits& DefaultLimits();
  // Requests sent and not yet done in the current engine.
  static size_t PendingCount();

  // Set before sending.
  void SetRequestHeader(std::string name, std::string value);
  WebRequestLimits limits;

  struct SendOperation {
    std::shared_ptr<WebRequest> request;
    bool await_ready() const { return request->isDone(); }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
  };
  // Starts the transfer (once; later calls only wait) and returns something a routine can await.
  SendOperation SendWebRequest();
  void Abort();

  bool isDone() const { return result_ != Result::InProgress; }
  Result result() const { return result_; }
  // Empty on success; the transport's text on failure, or "HTTP <status>" for a status >= 400.
  const std::string& error() const { return error_; }
  long responseCode() const { return responseCode_; }
  const std::string& text() const { return body_; }
  const std::string& bytes() const { return body_; }
  const std::string& url() const { return url_; }
  Method method() const { return method_; }
  const std::string& requestBody() const { return requestBody_; }  // the JSON of PostJson
  const WebForm& form() const { return form_; }
  const std::vector<std::pair<std::string, std::string>>& requestHeaders() const { return headers_; }
  bool wasSent() const { return sent_; }

  // Called by the transport.
  void Finish(Result result, long responseCode, std::string error);
  std::string& MutableBody() { return body_; }

  WebRequest(Method method, std::string url, std::string body, WebForm form = {});

 private:
  Method method_;
  std::string url_;
  std::string requestBody_;
  WebForm form_;
  std::vector<std::pair<std::string, std::string>> headers_;
  bool sent_ = false;
  Result result_ = Result::InProgress;
  long responseCode_ = 0;
  std::string error_;
  std::string body_;
};

}  // namespace mtb
