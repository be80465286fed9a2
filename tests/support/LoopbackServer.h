#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace mtb::test {

// A real HTTP server on 127.0.0.1 (a free port), answering on its own threads, for tests that
// talk to the region endpoint, the product server or an analytics collector. Answers are set per
// path; a path without one answers 404. Every request is recorded.
class LoopbackServer {
 public:
  struct Answer {
    Answer(int status = 200, std::string body = {}, double delaySeconds = 0)
        : status(status), body(std::move(body)), delaySeconds(delaySeconds) {}
    int status = 200;
    std::string body;
    double delaySeconds = 0;  // wall time before the answer goes out
    std::string contentType = "text/plain";
    std::string location;  // sent as a Location header (redirects)
  };
  struct Received {
    std::string method;
    std::string path;
    std::string body;
    std::map<std::string, std::string> fields;   // form fields (POST) or query parameters (GET)
    std::map<std::string, std::string> headers;  // names as sent
  };
  using Handler = std::function<Answer(const Received&)>;

  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string url() const;  // "http://127.0.0.1:PORT", no trailing slash
  int port() const { return port_; }

  void Set(const std::string& path, Answer answer);
  void Set(const std::string& path, Handler handler);
  std::vector<Received> Requests(const std::string& path) const;
  size_t RequestCount(const std::string& path) const;

  // An address on which nothing listens: connections are refused at once.
  static std::string RefusedUrl();

 private:
  Answer Respond(const Received& received);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Handler> handlers_;
  std::vector<Received> received_;
};

}  // namespace mtb::test
