/*
 * Runs WebRequest against a loopback HTTP server and checks what a caller gets back: body, status
 * code, error text and the request as the server received it. Most tests give a path an answer
 * with server.Set, send through Fetch, which pumps engine frames until the web side is idle, and
 * then read the finished request or the server's record of it. The Fetcher tests go another way: a
 * coroutine awaits the request while the test runs frames, so waiting, resuming and aborting are
 * seen from a game object's side. Answers must be set before the request is sent.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"
#include "support/EngineTest.h"
#include "support/LoopbackServer.h"
#include "support/WebWait.h"

namespace mtb {
namespace {

using test::LoopbackServer;

class WebRequestTest : public test::EngineTest {
 protected:
  // Sends and waits (frames with a stopped clock) until the answer is in.
  std::shared_ptr<WebRequest> Fetch(std::shared_ptr<WebRequest> request) {
    // The checks below are EXPECT, not ASSERT, because googletest's fatal assertions only compile
    // in functions returning void. A request that never finishes is therefore reported here and
    // still handed back to the test.
    request->SendWebRequest();
    EXPECT_TRUE(test::RunUntilWebIdle(engine()));
    EXPECT_TRUE(request->isDone());
    return request;
  }
  // googletest builds a new fixture for each test, so answers and recorded requests never carry
  // over from one test to the next.
  LoopbackServer server;
};

TEST_F(WebRequestTest, GetReturnsTheBodyAndFormPostSendsEveryFieldEscaped) {
  server.Set("/hello", LoopbackServer::Answer{200, "line one\nline two"});
  server.Set("/form", LoopbackServer::Answer{200, "ok"});

  auto get = Fetch(WebRequest::Get(server.url() + "/hello"));
  EXPECT_EQ(get->error(), "");
  EXPECT_EQ(get->responseCode(), 200);
  EXPECT_EQ(get->text(), "line one\nline two");

  WebForm form;
  form.AddField("ProjectId", "-1");
  // The value holds the characters that form encoding gives a meaning: a raw & would start a new
  // field, = would split name from value and + would be read as a space. The é covers bytes
  // outside ASCII.
  form.AddField("Signature", "a&b=c d+é");
  auto post = Fetch(WebRequest::Post(server.url() + "/form", form));
  EXPECT_EQ(post->error(), "");
  const auto received = server.Requests("/form");
  // ASSERT, because the lines below index received[0], which must not happen on an empty list.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].fields.at("ProjectId"), "-1");
  EXPECT_EQ(received[0].fields.at("Signature"), "a&b=c d+é");
}

TEST_F(WebRequestTest, JsonPostCarriesItsBodyAndHeaders) {
  server.Set("/collect", LoopbackServer::Answer{204, ""});
  // A 204 carries no body, so this also shows that an empty answer with a success status is no
  // error.
  auto request = WebRequest::PostJson(server.url() + "/collect", R"([{"seq":1}])");
  request->SetRequestHeader("X-Signature", "sha256=00ff");
  Fetch(request);
  EXPECT_EQ(request->error(), "");
  const auto received = server.Requests("/collect");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].body, R"([{"seq":1}])");
  EXPECT_EQ(received[0].headers.at("X-Signature"), "sha256=00ff");
  // The test never sets this header; PostJson has to supply it.
  EXPECT_EQ(received[0].headers.at("Content-Type"), "application/json");
}

// Every way a request can fail ends in an error text, never in an empty "success".
TEST_F(WebRequestTest, FailuresAreErrorsWithAReason) {
  server.Set("/down", LoopbackServer::Answer{500, "Internal trouble"});
  server.Set("/slow", LoopbackServer::Answer{200, "late", 3.0});
  server.Set("/big", LoopbackServer::Answer{200, std::string(5000, 'x')});

  struct Case {
    // The name goes into SCOPED_TRACE, so a failed check in the shared loop says which case it
    // was.
    const char* name;
    std::string url;
    // Most cases pass {} and run with the default limits; two cases tighten just one limit each.
    WebRequestLimits limits;
    const char* errorHas;
  };
  WebRequestLimits quick;
  // The server holds "/slow" back for 3 s, ten times this limit, so the request must end by
  // time-out and not by the late answer.
  quick.totalTimeoutSeconds = 0.3f;
  WebRequestLimits small;
  small.maxBodyBytes = 1000;
  const Case cases[] = {
      {"HTTP 500", server.url() + "/down", {}, "HTTP 500"},
      {"HTTP 404", server.url() + "/missing", {}, "HTTP 404"},
      {"refused", LoopbackServer::RefusedUrl() + "/x", {}, ""},
      {"stalled past the total time-out", server.url() + "/slow", quick, ""},
      {"answer over the cap", server.url() + "/big", small, "larger than 1000 bytes"},
      {"not http", "file:///etc/hostname", {}, "only http and https"},
      {"ftp", "ftp://127.0.0.1/x", {}, "only http and https"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = WebRequest::Get(c.url);
    // The limits belong to the single request and are in place before Fetch sends it.
    request->limits = c.limits;
    Fetch(request);
    EXPECT_NE(request->error(), "");
    EXPECT_NE(request->error().find(c.errorHas), std::string::npos) << request->error();
    EXPECT_NE(request->result(), WebRequest::Result::Success);
  }
  // The body of an HTTP error is still readable.
  auto down = Fetch(WebRequest::Get(server.url() + "/down"));
  EXPECT_EQ(down->text(), "Internal trouble");
  EXPECT_EQ(down->responseCode(), 500);
}

TEST_F(WebRequestTest, RedirectsAreFollowedOnlyToHttp) {
  server.Set("/target", LoopbackServer::Answer{200, "arrived"});
  LoopbackServer::Answer toTarget{302, ""};
  // The redirect names its target as an absolute URL, which is how "/to-file" below can switch to
  // another scheme.
  toTarget.location = server.url() + "/target";
  server.Set("/to-target", toTarget);
  LoopbackServer::Answer toFile{302, ""};
  toFile.location = "file:///etc/hostname";
  server.Set("/to-file", toFile);

  auto followed = Fetch(WebRequest::Get(server.url() + "/to-target"));
  EXPECT_EQ(followed->error(), "");
  // The text is the target's, not that of the 302 answer that led there.
  EXPECT_EQ(followed->text(), "arrived");

  auto refused = Fetch(WebRequest::Get(server.url() + "/to-file"));
  // The scheme rule holds for each hop, not just for the URL the caller passed in: a server's
  // answer cannot make the client open a local file.
  EXPECT_NE(refused->error(), "");
  EXPECT_EQ(refused->text(), "");
}

// A routine awaits a request and resumes once its answer arrived, while frames keep running.
class Fetcher : public Behaviour {
 public:
  std::string url;
  std::string got;
  bool done = false;
  int framesWaited = 0;
  void Update() override {
    // Counts only the frames before the answer, since Run sets done when it resumes.
    if (!done) ++framesWaited;
  }
  Routine Run() {
    // The shared_ptr lives in the coroutine's frame, so the request stays alive across the
    // co_await and can be read after it.
    auto request = WebRequest::Get(url);
    co_await request->SendWebRequest();
    got = request->error().empty() ? request->text() : "error: " + request->error();
    // Set last, so whoever sees done also finds got filled in.
    done = true;
  }
};

TEST_F(WebRequestTest, ARoutineResumesWithTheAnswerWithoutBlockingFrames) {
  server.Set("/slowish", LoopbackServer::Answer{200, "finally", 0.2});
  auto* fetcher = GameObject::Create("Fetcher")->AddComponent<Fetcher>();
  fetcher->url = server.url() + "/slowish";
  fetcher->StartCoroutine(fetcher->Run());
  // No frame has run yet: StartCoroutine itself carries the routine to its first co_await, which
  // has sent the request.
  EXPECT_EQ(WebRequest::PendingCount(), 1u);
  ASSERT_TRUE(test::RunFramesUntil(engine(), [&] { return fetcher->done; }));
  EXPECT_EQ(fetcher->got, "finally");
  EXPECT_GT(fetcher->framesWaited, 5);  // frames went on while the server took its time
  EXPECT_EQ(WebRequest::PendingCount(), 0u);
}

TEST_F(WebRequestTest, AnEngineThatStopsWithRequestsInFlightAbortsThem) {
  server.Set("/slow", LoopbackServer::Answer{200, "late", 0.5});
  auto* fetcher = GameObject::Create("Fetcher")->AddComponent<Fetcher>();
  fetcher->url = server.url() + "/slow";
  fetcher->StartCoroutine(fetcher->Run());
  // The test holds this shared_ptr itself, so the request object outlives the engine and its final
  // state can be read. The fetcher pointer must not be used after the restart.
  auto loose = WebRequest::Get(server.url() + "/slow");
  loose->SendWebRequest();
  Frames(2);
  RestartEngine();  // the routine's owner and the transport go away mid-transfer
  EXPECT_TRUE(loose->isDone());
  EXPECT_EQ(loose->error(), "Request aborted");
  EXPECT_EQ(WebRequest::PendingCount(), 0u);
  // The new engine's requests run as usual.
  server.Set("/quick", LoopbackServer::Answer{200, "fine"});
  EXPECT_EQ(Fetch(WebRequest::Get(server.url() + "/quick"))->text(), "fine");
}

TEST_F(WebRequestTest, NothingOfAFormReachesTheLog) {
  // A failing answer is used so that whatever gets logged about a failed request is covered too.
  server.Set("/secret", LoopbackServer::Answer{500, "nope"});
  WebForm form;
  form.AddField("Signature", "TOPSECRET-SIGNATURE");
  Fetch(WebRequest::Post(server.url() + "/secret", form));
  EXPECT_FALSE(Log::Contains("TOPSECRET-SIGNATURE"));
}

}  // namespace
}  // namespace mtb
