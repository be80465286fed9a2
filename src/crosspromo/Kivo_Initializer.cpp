/*
 * Fetches the project's switches and then its advert placements from the product server and lays
 * both over the kit settings. Start publishes the built-in settings first and then launches the
 * project request; a valid answer to that request launches the placements request and the
 * mediation controller. The controller is started without awaiting the placements, so it must cope
 * with placements that change later. Each exit from the two coroutines records its outcome in
 * report_, and a failed step leaves the settings it would have replaced as they were.
 */
#include "crosspromo/Kivo_Initializer.h"

#include "ads/Tollgate.h"
#include "crosspromo/ProjectSyncAnswers.h"
#include "crosspromo/SharedUtils.h"
#include "kit/KivoSettings.h"
#include "platform/config/Config.h"
#include "platform/core/Application.h"
#include "platform/net/WebRequest.h"

namespace mtb {
namespace {

constexpr const char* kNoProjectId = "Project Id hasn't been assigned. Please sync this project !";

std::string Identity() {
  // The kit asset's own platform: UDP stays UDP in these texts.
  return std::to_string(KivoSettings::GetProjectID()) + " - Platform: " + EnumName(KivoSettings::GetPlatform());
}

// Builds the form both requests share; the project request also sends the application version. The
// limits are set here because they must be in place before SendWebRequest, and a configuration key
// that is absent leaves the request's own default standing.
std::shared_ptr<WebRequest> PostForm(const char* path, bool withVersion) {
  WebForm form;
  form.AddField("ProjectId", std::to_string(KivoSettings::GetProjectID()));
  form.AddField("Signature", KivoSettings::GetSignature());
  if (withVersion) form.AddField("Version", Application::version());
  form.AddField("Platform", EnumName(KivoSettings::GetPlatform()));
  auto request = WebRequest::Post(Config::Address("productServer", path), form);
  if (Config::Has("crossPromo.maxAnswerBytes"))
    request->limits.maxBodyBytes = static_cast<size_t>(Config::GetNumber("crossPromo.maxAnswerBytes"));
  if (Config::Has("crossPromo.timeoutSeconds"))
    request->limits.totalTimeoutSeconds = static_cast<float>(Config::GetNumber("crossPromo.timeoutSeconds"));
  if (Config::Has("crossPromo.connectTimeoutSeconds"))
    request->limits.connectTimeoutSeconds = static_cast<float>(Config::GetNumber("crossPromo.connectTimeoutSeconds"));
  return request;
}

}  // namespace

void Kivo_Initializer::Start() {
  KivoSettings::OverrideSharedData();
  StartCoroutine(FetchProjectData());
}

Routine Kivo_Initializer::FetchProjectData() {
  // An id of -1 means the project was never synced, so nothing is sent. Both finished flags are
  // raised because the placements request will not be started from here, and code polling the
  // report would otherwise wait for it.
  if (KivoSettings::GetProjectID() == -1) {
    SharedUtils::ShowError_Kivo(kNoProjectId);
    report_.project = "no-project-id";
    report_.projectFinished = report_.placementsFinished = true;
    co_return;
  }
  auto request = PostForm(kProjectPath, true);
  co_await request->SendWebRequest();
  // Ends both halves of the report at once: after a refusal, for example, project reads "refused"
  // while placements still reads "not-run", yet both count as finished.
  auto stop = [&](const char* status) {
    report_.project = status;
    report_.projectFinished = report_.placementsFinished = true;
  };
  if (!request->error().empty()) {
    SharedUtils::ShowError_Kivo(request->error());
    stop("transport-error");
    co_return;
  }
  ProjectSwitchesAnswer answer = ReadProjectSwitches(request->text());
  // Refused is told apart first so that it gets its own message and status; whatever else is not
  // Ok is then reported as malformed.
  if (answer.status == AnswerStatus::Refused) {
    SharedUtils::ShowError_Kivo("Project record not synced to server for Project ID: " + Identity());
    stop("refused");
    co_return;
  }
  if (answer.status != AnswerStatus::Ok) {
    SharedUtils::ShowError_Kivo(std::string("Malformed answer of ") + kProjectPath + " (" + answer.error +
                                "): built-in project settings kept");
    stop("malformed");
    co_return;
  }
  const KivoVariables& v = answer.switches;
  KivoSettings::OverrideProjectSettings(v.TestAds, v.ShowAds, v.ShowCrossPromo, v.EnableLog,
                                        static_cast<CampaignType>(v.CampaignType),
                                        static_cast<CampaignType>(v.CampaignOverride));
  SharedUtils::ShowMessage_Kivo("Project record fetched from server for Project ID: " + Identity());
  // Start made this call before the answer arrived; it is repeated because the project settings
  // have just changed, and it comes before the controller starts.
  KivoSettings::OverrideSharedData();
  report_.project = "ok";
  report_.projectFinished = true;
  StartCoroutine(FetchProjectPlacements());
  if (Tollgate* controller = Tollgate::Instance()) controller->Initialize();
}

// Checks the project id again because the method is public and can be started without
// FetchProjectData.
Routine Kivo_Initializer::FetchProjectPlacements() {
  auto finish = [&](const char* status) {
    report_.placements = status;
    report_.placementsFinished = true;
  };
  if (KivoSettings::GetProjectID() == -1) {
    SharedUtils::ShowError_Kivo(kNoProjectId);
    finish("no-project-id");
    co_return;
  }
  auto request = PostForm(kPlacementsPath, false);
  co_await request->SendWebRequest();
  if (!request->error().empty()) {
    SharedUtils::ShowError_Kivo(request->error());
    finish("transport-error");
    co_return;
  }
  PlacementsAnswer answer = ReadPlacements(request->text());
  if (answer.status == AnswerStatus::Refused) {
    SharedUtils::ShowError_Kivo("Project ad placements were not synced to server for Project ID: " + Identity());
    finish("refused");
    co_return;
  }
  if (answer.status != AnswerStatus::Ok) {
    SharedUtils::ShowError_Kivo(std::string("Malformed answer of ") + kPlacementsPath + " (" + answer.error +
                                "): built-in placements kept");
    finish("malformed");
    co_return;
  }
  // Reached with a fully accepted answer, so placements are replaced in one step and not mixed
  // with a partial result.
  KivoSettings::OverridePlacements(std::move(answer.placements));
  SharedUtils::ShowMessage_Kivo("Project ad placements fetched from server for Project ID: " + Identity());
  finish("ok");
}

}  // namespace mtb
