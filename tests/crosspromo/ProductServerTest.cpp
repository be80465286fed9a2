/*
 * Runs the product server in-process on a temporary directory of sample data and talks to it over
 * real HTTP. The form-post scripts are checked for how they treat signatures and ids, the media
 * paths for which files they hand out. The server is already running when a test body starts, so
 * files added there are picked up live.
 */
#include "ProductServer.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <httplib.h>

#include "SampleData.h"
#include "support/EngineTest.h"

namespace mtb::tools {
namespace {
namespace fs = std::filesystem;

class ProductServerTest : public ::testing::Test {
 protected:
  // The data is written before the server starts on it, and a failed ASSERT here keeps the test
  // body from running. Port 0 lets the system choose a free port, which Post and Get read back
  // from server_.port().
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(SampleData::Write(data_.path(), &error)) << error;
    ASSERT_TRUE(server_.Start("127.0.0.1", 0, &error)) << error;
  }
  httplib::Result Post(const std::string& path, httplib::Params fields) {
    httplib::Client client("127.0.0.1", server_.port());
    return client.Post(path.c_str(), fields);
  }
  httplib::Result Get(const std::string& path) {
    httplib::Client client("127.0.0.1", server_.port());
    return client.Get(path.c_str());
  }
  test::TempDir data_;
  // Declared after data_ because its initialiser reads data_.path(); it is also destroyed before
  // data_.
  ProductServer server_{data_.path()};
};

TEST_F(ProductServerTest, EveryPathRefusesAWrongSignature) {
  for (const char* path : {"/kivo/fetchproject.php", "/kivo/fetchadplacements.php", "/tg/fetchServerAdIds.php",
                           "/pellixads/scripts/fetchcpproject.php"}) {
    auto answer = Post(path, {{"ProjectId", "3"}, {"Signature", "nope"}, {"Platform", "Google"}});
    ASSERT_TRUE(answer) << path;
    EXPECT_EQ(answer->body, "Invalid Signature") << path;
    auto right = Post(path, {{"ProjectId", "3"}, {"Signature", SampleData::kSampleSignature}, {"Platform", "Google"}});
    EXPECT_EQ(right->body.find("Invalid"), std::string::npos) << path;
  }
  // This script takes numbered fields, ProjectId1 with a Count, so it cannot share the loop's
  // request.
  auto media = Post("/pellixads/scripts/fetchcpadurl.php",
                    {{"ProjectId1", "7"}, {"Count", "1"}, {"Signature", "nope"}, {"Platform", "Google"}});
  EXPECT_EQ(media->body, "Invalid Signature");
  auto unknown = Post("/kivo/fetchproject.php", {{"ProjectId", "99"}, {"Signature", SampleData::kSampleSignature}});
  EXPECT_NE(unknown->body.find("Sorry"), std::string::npos);
}

TEST_F(ProductServerTest, OnlyPlainMediaFilesOfTheDataDirectoryAreServed) {
  std::ofstream(data_.path() / "secret.txt") << "not for the players";
  fs::create_symlink(data_.path() / "secret.txt", data_.path() / "ads" / "7" / "linked.txt");
  std::ofstream(data_.path() / "ads" / "7" / "Pebble Brigade #1.png") << "picture";
  EXPECT_EQ(Get("/pellixads/ads/7/icon.png")->status, 200);
  EXPECT_EQ(Get("/pellixads/ads/7/Pebble%20Brigade%20%231.png")->body, "picture");
  // Two steps up from ads/7 is the data directory, where secret.txt exists, so a 404 for those
  // paths means refusal and not a missing file. %2E%2E%2F decodes to the same ../ step, and
  // linked.txt lies in a served folder but points at the secret.
  for (const char* path : {"/pellixads/ads/7/linked.txt", "/pellixads/ads/7/../../secret.txt",
                           "/pellixads/ads/7/%2E%2E%2F%2E%2E%2Fsecret.txt", "/pellixads/ads/../secret.txt",
                           "/pellixads/ads/7/.hidden", "/pellixads/ads/x/icon.png", "/pellixads/ads/7/"}) {
    auto answer = Get(path);
    ASSERT_TRUE(answer) << path;
    EXPECT_EQ(answer->status, 404) << path;
    EXPECT_EQ(answer->body.find("not for the players"), std::string::npos) << path;
  }
}

TEST_F(ProductServerTest, TheCatalogueListsPromotedProjectsWithTheirMedia) {
  auto ids = Post("/pellixads/scripts/fetchcpproject.php",
                  {{"ProjectId", "3"}, {"Signature", SampleData::kSampleSignature}, {"Platform", "Google"}});
  // Compares the first line; with no newline, find gives npos and substr keeps the whole body.
  EXPECT_EQ(ids->body.substr(0, ids->body.find('\n')), R"({"Data":[{"Id":7},{"Id":12}]})");
  auto media = Post("/pellixads/scripts/fetchcpadurl.php", {{"ProjectId1", "12"}, {"Count", "1"},
                                                            {"Signature", SampleData::kSampleSignature}});
  EXPECT_NE(media->body.find(R"("FileLink":"12/icon.png")"), std::string::npos);
  // Count announces two projects while a single id is sent.
  auto badCount = Post("/pellixads/scripts/fetchcpadurl.php", {{"Count", "2"}, {"ProjectId1", "7"},
                                                               {"Signature", SampleData::kSampleSignature}});
  EXPECT_NE(badCount->body.find("Failed"), std::string::npos);
}

}  // namespace
}  // namespace mtb::tools
