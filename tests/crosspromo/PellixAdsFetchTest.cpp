/*
 * Runs the whole catalogue fetch against a local test server and compares its report, its files
 * and its requests with what is expected. A test first prepares server answers, settings and
 * folders, then calls StartPromo, lets frames run until the fetch ends, and only then looks at the
 * results. The order matters, because an answer set later could miss the request it is meant for.
 * Restart followed by StartPromo stands for a second launch on the same data directory.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "PromoFixture.h"
#include "crosspromo/SharedUtils.h"
#include "platform/config/Config.h"
#include "platform/storage/FileIO.h"

namespace mtb::test {
namespace {
namespace fs = std::filesystem;

constexpr const char* kProjects = "/pellixads/scripts/fetchcpproject.php";
constexpr const char* kMedia = "/pellixads/scripts/fetchcpadurl.php";

// Builds one media row as JSON. The link goes in unchecked, so that tests can send links the
// client has to refuse.
std::string MediaRow(int project, int type, const std::string& link, const std::string& name = "App") {
  return R"({"Name":")" + name + R"(","Project":)" + std::to_string(project) + R"(,"AdType":)" +
         std::to_string(type) + R"(,"FileLink":")" + link + R"(","DownloadLink":"https://play.example/)" + name + "\"}";
}

class PellixAdsFetch : public PromoTest {};

TEST_F(PellixAdsFetch, AStartFetchesTheCatalogueAndDownloadsEveryEligibleFile) {
  PellixAds* ads = StartPromo();
  ASSERT_TRUE(RunUntilFetchEnds(ads));
  EXPECT_TRUE(ads->FetchCompleted);
  // The report tells how the catalogue request ended, apart from the single files, which are
  // listed as downloaded, kept, failed, dropped or deleted.
  EXPECT_EQ(ads->report().catalogue, "ok");
  // Project 12 has no interstitial picture: none of its two entries enters the catalogue.
  ASSERT_EQ(ads->crossPromoURLs.size(), 4u);
  for (const CrossPromoURL& entry : ads->crossPromoURLs) {
    EXPECT_EQ(entry.Project, 7);
    // The link doubles as the path below the data directory and below the server's ads folder, so
    // the two copies can be compared byte for byte.
    const auto local = FileIO::Read(dataDir() / entry.FileLink);
    const auto served = FileIO::Read(sampleDir() / "ads" / entry.FileLink);
    ASSERT_TRUE(local && served) << entry.FileLink;
    EXPECT_EQ(*local, *served) << entry.FileLink;
  }
  EXPECT_EQ(ads->report().downloaded.size(), 4u);
  EXPECT_EQ(LogCount("Interstitial Ad Hasn't Been Synced"), 2u);  // once per project-12 entry
  // The list of promoted projects holds two, although just one of them has entries in the
  // catalogue.
  ASSERT_EQ(ads->crossPromoData.size(), 2u);
  EXPECT_EQ(ads->crossPromoData[0].PromoMessage.size(), 2u);
  // The project request carried the project's identity as names.
  const auto requests = server().Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].fields.at("Brand"), "Ashwell");
  EXPECT_EQ(requests[0].fields.at("Platform"), "Google");
}

TEST_F(PellixAdsFetch, ASecondStartDownloadsNothing) {
  ASSERT_TRUE(RunUntilFetchEnds(StartPromo()));
  // Taken before the restart: the server keeps counting across it, so an unchanged number later
  // proves that the icon was not requested again.
  const size_t iconFetches = server().RequestCount("/pellixads/ads/7/icon.png");
  Restart();
  PellixAds* ads = StartPromo();
  ASSERT_TRUE(RunUntilFetchEnds(ads));
  EXPECT_TRUE(ads->FetchCompleted);
  EXPECT_TRUE(ads->report().downloaded.empty());
  EXPECT_EQ(ads->report().kept.size(), 4u);
  EXPECT_EQ(server().RequestCount("/pellixads/ads/7/icon.png"), iconFetches);
}

TEST_F(PellixAdsFetch, FailedTransfersLeaveNoFileAndTheNextStartFetchesThemAgain) {
  // One file fails with an HTTP error and the other breaks off in the middle, so both a clean
  // refusal and a partial body are covered. The two remaining files arrive, which is why the
  // folder exists below.
  server().SetAnswer("/pellixads/ads/7/icon.png", {404, std::string("Not Found")});
  tools::ProductServer::Answer cut;
  cut.cutOff = true;
  server().SetAnswer("/pellixads/ads/7/interstitial.jpg", cut);
  PellixAds* ads = StartPromo();
  ASSERT_TRUE(RunUntilFetchEnds(ads));
  EXPECT_TRUE(ads->FetchCompleted);  // failed files do not hold the catalogue back
  EXPECT_EQ(ads->report().failed.size(), 2u);
  EXPECT_FALSE(fs::exists(dataDir() / "7" / "icon.png"));
  EXPECT_FALSE(fs::exists(dataDir() / "7" / "interstitial.jpg"));
  EXPECT_EQ(LogCount("Ads download Failed."), 2u);
  for (const auto& entry : fs::directory_iterator(dataDir() / "7"))
    EXPECT_NE(entry.path().extension(), ".tmp") << "temporary file left behind: " << entry.path();

  // Without this the prepared failures would apply to the second start as well.
  server().ClearAnswers();
  Restart();
  ads = StartPromo();
  ASSERT_TRUE(RunUntilFetchEnds(ads));
  // Files that arrived the first time are not loaded again; the retry covers exactly the two that
  // failed.
  EXPECT_EQ(ads->report().downloaded, (std::vector<std::string>{"7/icon.png", "7/interstitial.jpg"}));
}

TEST_F(PellixAdsFetch, AStalledServerIsATransportErrorOnceTheTimeOutPasses) {
  tools::ProductServer::Answer stalled;
  stalled.delaySeconds = 30;
  server().SetAnswer(kProjects, stalled);
  std::string error;
  // The server holds its answer for 30 seconds and the client gives up after half a second, so the
  // fetch ends well before the server would speak.
  ASSERT_TRUE(Config::Set("crossPromo.timeoutSeconds", "0.5", &error)) << error;
  PellixAds* ads = StartPromo();
  ASSERT_TRUE(RunUntilFetchEnds(ads, 10));
  EXPECT_EQ(ads->report().catalogue, "transport-error");
  EXPECT_FALSE(ads->FetchCompleted);
}

TEST_F(PellixAdsFetch, FailureWordsAndBadAnswersStopWithNothingAppliedOrDeleted) {
  struct Case {
    const char* path;
    std::string body;
    int status;
    const char* outcome;
  };
  // Failure words are found whatever their case and even within a longer sentence. The HTTP error
  // counts as a transport error whatever its body says. In the last row the answer is read
  // correctly, but project 12 has an icon and no interstitial picture, so nothing eligible is
  // left.
  const Case cases[] = {
      {kProjects, "Invalid Signature", 200, "refused"},
      {kProjects, "Sorry, project not found", 200, "refused"},
      {kProjects, "No Promo Message Synced", 200, "no-promo"},
      {kProjects, R"({"Data":[{"Id":7}]})", 200, "malformed"},
      {kProjects, "oops", 500, "transport-error"},
      {kMedia, "Signature MISMATCH", 200, "refused"},
      {kMedia, "request failed", 200, "refused"},
      {kMedia, R"({"Data":[{"Project":"7"}]})", 200, "malformed"},
      {kMedia, R"({"Data":[)" + MediaRow(12, 1, "12/icon.png") + "]}", 200, "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.body);
    fs::create_directories(dataDir() / "3");  // a stale project folder
    // Drops the answer of the previous case; the media cases need the project request to succeed
    // again before their own answer is reached.
    server().ClearAnswers();
    server().SetAnswer(c.path, {c.status, c.body});
    PellixAds* ads = StartPromo();
    ASSERT_TRUE(RunUntilFetchEnds(ads));
    EXPECT_EQ(ads->report().catalogue, c.outcome);
    EXPECT_FALSE(ads->FetchCompleted);
    EXPECT_TRUE(ads->crossPromoURLs.empty());
    // Only an answer that was read can remove folders.
    EXPECT_EQ(fs::exists(dataDir() / "3"), std::string(c.outcome) != "empty");
    // The object must be gone before the next pass starts its own; a delayed destroy would let two
    // of them overlap.
    Object::DestroyImmediate(ads);
  }
  // The silent stops still leave a line quoting the answer.
  EXPECT_GE(LogCount("answered \"No Promo Message Synced\""), 1u);
}

TEST_F(PellixAdsFetch, UnsafeFileLinksAreDroppedAndNeverFetched) {
  // The first two rows are good and keep project 7 eligible. The other three climb out of the
  // folder, point into another project's folder, or nest a second folder.
  const std::string rows = MediaRow(7, 1, "7/icon.png") + "," + MediaRow(7, 2, "7/interstitial.jpg") + "," +
                           MediaRow(7, 4, "../7/video.mp4") + "," + MediaRow(7, 4, "3/video.mp4") + "," +
                           MediaRow(7, 4, "7/a/b.mp4");
  server().SetAnswer(kMedia, {200, R"({"Data":[)" + rows + "]}"});
  PellixAds* ads = StartPromo();
  ASSERT_TRUE(RunUntilFetchEnds(ads));
  EXPECT_EQ(ads->crossPromoURLs.size(), 2u);
  EXPECT_EQ(ads->report().dropped.size(), 3u);
  // Refusing the link before any request is made means that no address with ".." reaches the
  // server.
  for (const auto& request : server().Requests()) EXPECT_EQ(request.path.find(".."), std::string::npos);
  EXPECT_FALSE(fs::exists(dataDir() / "3"));
}

TEST_F(PellixAdsFetch, AProjectFolderThatIsALinkOrAFileIsNeverWrittenThrough) {
  test::TempDir outside;
  // The link occupies the place of the project's folder before the start, so a download that
  // followed it would write into the outside directory.
  fs::create_directory_symlink(outside.path(), dataDir() / "7");
  PellixAds* ads = StartPromo();
  ASSERT_TRUE(RunUntilFetchEnds(ads));
  EXPECT_TRUE(ads->report().downloaded.empty());
  // All four files of project 7 count as failed, and none is put elsewhere instead.
  EXPECT_EQ(ads->report().failed.size(), 4u);
  EXPECT_TRUE(fs::is_empty(outside.path()));
  EXPECT_TRUE(fs::is_symlink(dataDir() / "7"));  // clean-up leaves links alone too
}

TEST_F(PellixAdsFetch, FilesOverTheCapAreRefusedAndNothingIsWritten) {
  PellixAds* ads = StartPromo();
  // The limit can still be set after StartPromo, because the transfers it applies to begin later,
  // while the frames run.
  ads->limits.maxFileBytes = 30000;  // the pictures fit, the clips do not
  ASSERT_TRUE(RunUntilFetchEnds(ads));
  EXPECT_TRUE(fs::exists(dataDir() / "7" / "icon.png"));
  EXPECT_TRUE(fs::exists(dataDir() / "7" / "interstitial.jpg"));
  EXPECT_FALSE(fs::exists(dataDir() / "7" / "video.mp4"));
  EXPECT_EQ(ads->report().failed.size(), 2u);
  EXPECT_GE(LogCount("Ads download Failed.Answer larger than"), 2u);
}

TEST_F(PellixAdsFetch, CleanUpRemovesFoldersOfProjectsThatLeftTheCatalogue) {
  // Folder 3 is numbered and not in the catalogue, so it goes together with its file; "music" is
  // not a number and is left alone.
  fs::create_directories(dataDir() / "3");
  std::ofstream(dataDir() / "3" / "icon.png") << "old";
  fs::create_directories(dataDir() / "music");
  PellixAds* ads = StartPromo();
  ASSERT_TRUE(RunUntilFetchEnds(ads));
  EXPECT_FALSE(fs::exists(dataDir() / "3"));
  EXPECT_TRUE(fs::exists(dataDir() / "music"));
  EXPECT_EQ(ads->report().deleted, (std::vector<std::string>{"3"}));
}

TEST_F(PellixAdsFetch, WithoutAProjectIdNothingIsRequested) {
  // -1 means that no project id was created. It is set ahead of the start so that the fetch ends
  // before its first request.
  SharedUtils::ProjectID = -1;
  PellixAds* ads = StartPromo();
  ASSERT_TRUE(RunUntilFetchEnds(ads));
  EXPECT_EQ(ads->report().catalogue, "no-project-id");
  EXPECT_TRUE(server().Requests().empty());
  EXPECT_EQ(LogCount("Project Id Not Created. Sync Project First"), 1u);
}

TEST_F(PellixAdsFetch, EarlyRequestsWaitAndASceneChangeWithdrawsOne) {
  PellixAds* ads = StartPromo();
  // Requests made before the catalogue is there are held in OnPellixAdsLoaded. The scene change
  // takes back one of the two icon requests, and the banner request after it is not affected.
  ads->ShowIcon();
  ads->ShowIcon();
  ads->OnSceneChanged({}, {});
  ads->ShowBanner();
  ASSERT_TRUE(RunUntilFetchEnds(ads));
  Frames(1);
  // One icon request and the banner request ran: one rotation step each.
  EXPECT_EQ(ads->currentIcon, 0);
  // The banner picks from the icon entries too but keeps its own index, so it also starts at 0.
  EXPECT_EQ(ads->currentBanner, 0);
  // Requests that ran must leave the list, or a later load would show them a second time.
  EXPECT_TRUE(PellixAds::OnPellixAdsLoaded.IsEmpty());
}

}  // namespace
}  // namespace mtb::test
