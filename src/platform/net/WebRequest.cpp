/*
 * Carries web requests from creation to outcome through the engine's one transport. A factory
 * builds the request, SendWebRequest hands it to the transport, and the operation it returns lets
 * a coroutine wait until isDone() holds. Requests that are aborted or have no engine to run on can
 * end here directly, through Finish.
 */
#include "platform/net/WebRequest.h"

#include "platform/core/Engine.h"
#include "platform/net/WebTransport.h"

namespace mtb {
namespace {

// The engine's web system: one transport, polled before every frame's updates, so a routine that
// awaits a request resumes in the routine phase of the frame its answer arrived in.
class WebSystem final : public EngineSystem {
 public:
  // Creates the transport on first use. The other members test transport_ directly, so counting,
  // polling or shutting down never creates one.
  WebTransport& transport() {
    if (!transport_) transport_ = WebTransport::CreateDefault();
    return *transport_;
  }
  size_t active() const { return transport_ ? transport_->ActiveCount() : 0; }
  void BeforeUpdate(float) override {
    if (transport_) transport_->Poll();
  }
  void Shutdown() override {
    if (transport_) transport_->AbortAll();
  }

 private:
  std::unique_ptr<WebTransport> transport_;
};

}  // namespace

WebRequest::WebRequest(Method method, std::string url, std::string body, WebForm form)
    : limits(DefaultLimits()), method_(method), url_(std::move(url)), requestBody_(std::move(body)), form_(std::move(form)) {}

// The factories use make_shared because SendWebRequest calls shared_from_this, which needs an
// object already owned by a shared_ptr.
std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::make_shared<WebRequest>(Method::Get, std::move(url), std::string());
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form) {
  return std::make_shared<WebRequest>(Method::PostForm, std::move(url), std::string(), form);
}

std::shared_ptr<WebRequest> WebRequest::PostJson(std::string url, std::string jsonBody) {
  auto request = std::make_shared<WebRequest>(Method::PostJson, std::move(url), std::move(jsonBody));
  request->SetRequestHeader("Content-Type", "application/json");
  return request;
}

// Hands out the shared object itself, so a change made through the reference reaches requests
// constructed afterwards.
WebRequestLimits& WebRequest::DefaultLimits() {
  static WebRequestLimits limits;
  return limits;
}

// Having no engine, no web system or no transport yet counts as zero pending.
size_t WebRequest::PendingCount() {
  Engine* engine = Engine::TryCurrent();
  if (!engine) return 0;
  const WebSystem* system = engine->FindSystem<WebSystem>();
  return system ? system->active() : 0;
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
  headers_.emplace_back(std::move(name), std::move(value));
}

WebRequest::SendOperation WebRequest::SendWebRequest() {
  // Only the first call starts the request; later calls just return another operation on the same
  // one.
  if (!sent_) {
    sent_ = true;
    Engine* engine = Engine::TryCurrent();
    if (!engine) Finish(Result::ConnectionError, 0, "no engine is running to carry the request");
    else engine->System<WebSystem>().transport().Start(shared_from_this());
  }
  return SendOperation{shared_from_this()};
}

void WebRequest::SendOperation::await_suspend(Routine::Handle handle) const {
  // The lambda holds its own shared_ptr, keeping the request alive for as long as the condition is
  // held.
  Engine::Current().coroutines().WaitUntil(handle.promise(), [request = request] { return request->isDone(); });
}

void WebRequest::Abort() {
  if (isDone()) return;
  if (Engine* engine = Engine::TryCurrent(); engine && sent_)
    if (WebSystem* system = engine->FindSystem<WebSystem>()) system->transport().Abort(this);
  // Checked again because the transport's Abort may have finished the request already. An unsent
  // request gets its outcome here.
  if (!isDone()) Finish(Result::ConnectionError, 0, "Request aborted");
}

// Overwrites any earlier outcome, which is why Abort tests isDone() first.
void WebRequest::Finish(Result result, long responseCode, std::string error) {
  result_ = result;
  responseCode_ = responseCode;
  error_ = std::move(error);
}

}  // namespace mtb
