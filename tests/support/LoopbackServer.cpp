/*
 * Runs an HTTP server on a thread of its own and answers GET and POST requests from a table of
 * handlers keyed by path. A request is copied into a Received and goes through Respond, which logs
 * it and picks the handler; the serving callback then waits out the answer's delay and sends it.
 * The test's thread and the server's threads share the table and the log, both guarded by mutex_.
 * The constructor returns once the server runs, so url() can be used at once.
 */
#include "support/LoopbackServer.h"

#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

namespace mtb::test {

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {
  auto serve = [this](const httplib::Request& request, httplib::Response& response) {
    Received received;
    received.method = request.method;
    received.path = request.path;
    received.body = request.body;
    // A name sent more than once keeps its last value, since each assignment overwrites the one
    // before.
    for (const auto& [name, value] : request.params) received.fields[name] = value;
    for (const auto& [name, value] : request.headers) received.headers[name] = value;
    const Answer answer = Respond(received);
    // Sleep in slices so that stopping the server is never held up by a slow answer.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(answer.delaySeconds);
    while (!stopping_ && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    response.status = answer.status;
    response.set_content(answer.body, answer.contentType);
    if (!answer.location.empty()) response.set_header("Location", answer.location);
  };
  // One request per connection: a kept-alive idle connection would hold up stopping the server.
  server_->set_keep_alive_max_count(1);
  server_->Get(".*", serve);
  server_->Post(".*", serve);
  // Bound before the thread starts, so port_ is already final when the first request can arrive.
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
  // Set before the join: a callback still waiting out its delay sees the flag at its next 5 ms
  // slice.
  stopping_ = true;
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string LoopbackServer::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LoopbackServer::Set(const std::string& path, Answer answer) {
  Set(path, Handler([answer](const Received&) { return answer; }));
}

void LoopbackServer::Set(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[path] = std::move(handler);
}

LoopbackServer::Answer LoopbackServer::Respond(const Received& received) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    // Logged before the lookup, so requests that end in a 404 are counted too.
    received_.push_back(received);
    auto it = handlers_.find(received.path);
    if (it == handlers_.end()) return Answer{404, "Not Found"};
    // The handler is copied and called after the lock is released, so it may itself call Set or
    // Requests.
    handler = it->second;
  }
  return handler(received);
}

std::vector<LoopbackServer::Received> LoopbackServer::Requests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  std::vector<Received> matching;
  for (const Received& r : received_)
    if (r.path == path) matching.push_back(r);
  return matching;
}

size_t LoopbackServer::RequestCount(const std::string& path) const { return Requests(path).size(); }

std::string LoopbackServer::RefusedUrl() {
  // Bind a free port without listening, read its number and close it: nothing listens there
  // for the test's short life.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int port = 9;  // discard: refused on any machine without it
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (fd >= 0) ::close(fd);
  return "http://127.0.0.1:" + std::to_string(port);
}

}  // namespace mtb::test
