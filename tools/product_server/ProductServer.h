#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace mtb::tools {

// The maker's product server as the game speaks to it: five form POST paths and the media files
// under /pellixads/ads/, answered from a read-only data directory:
//   projects/<N>.json   one project: its signature, switches, placements, mediation rows, the
//                       projects it promotes, its own promo messages and media rows
//   ads/<N>/<name>      the media files of project N
// The server keeps no other state, so several copies can answer side by side behind a proxy.
// Tests override single paths (body, status, delay, a transfer cut off half-way).
class ProductServer {
 public:
  struct Answer {
    int status = 200;
    std::optional<std::string> body;  // nullopt: the path's normal answer
    double delaySeconds = 0;          // before the answer starts
    bool cutOff = false;              // announce the whole length, send half, close
  };
  struct Request {
    std::string path;
    std::map<std::string, std::string> fields;  // form fields; "Signature" is kept but never printed
  };

  explicit ProductServer(std::filesystem::path dataDirectory);
  ~ProductServer();
  ProductServer(const ProductServer&) = delete;
  ProductServer& operator=(const ProductServer&) = delete;

  // Binds host:port (port 0 picks a free one) and answers on a background thread.
  bool Start(const std::string& host = "127.0.0.1", int port = 0, std::string* error = nullptr);
  void Stop();

  int port() const { return port_; }
  std::string baseAddress() const;  // "http://host:port"

  void SetAnswer(const std::string& path, Answer answer);
  void ClearAnswers();
  std::vector<Request> Requests() const;
  size_t RequestCount(const std::string& path) const;

  // The answer of one POST path for the given fields, as the server would send it.
  struct Reply {
    int status = 200;
    std::string body;
  };
  Reply AnswerFor(const std::string& path, const std::map<std::string, std::string>& fields) const;
  // The bytes of a media file `<project>/<name>` or nullopt when there is no such plain file.
  std::optional<std::string> MediaFile(const std::string& fileLink) const;

  static constexpr const char* kMediaPrefix = "/pellixads/ads/";

 private:
  struct Impl;
  bool Bind(const std::string& host, int port, std::string* error);

  std::filesystem::path data_;
  std::unique_ptr<Impl> impl_;
  std::thread thread_;
  int port_ = 0;
  std::string host_;
  mutable std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<Request> requests_;
};

}  // namespace mtb::tools
