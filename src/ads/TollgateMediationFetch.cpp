// The mediation controller's refresh of its ids from the product server, before the SDK starts.
#include "ads/MediationAnswer.h"
#include "ads/TGSettings.h"
#include "ads/Tollgate.h"
#include "crosspromo/SharedUtils.h"
#include "platform/config/Config.h"
#include "platform/net/WebRequest.h"

namespace mtb {

// A coroutine: it suspends at the request and resumes when the answer is in. Exactly one branch of
// the chain below runs, and each of them falls through to the same tail, so a failed fetch still
// leads on to InitializeMediation.
Routine Tollgate::FetchMediationData() {
  fetching_ = true;
  SharedUtils::ShowMessage_TG("Fetching mediation data from server !");
  WebForm form;
  form.AddField("Signature", TGSettings::GetSignature());
  form.AddField("ProjectId", std::to_string(SharedUtils::ProjectID));
  form.AddField("Platform", EnumName(TGSettings::GetPlatform()));
  auto www = WebRequest::Post(Config::Address("productServer", "/tg/fetchServerAdIds.php"), form);
  www->limits.maxBodyBytes = 1u << 20;  // two lines of rows
  co_await www->SendWebRequest();

  const std::string& body = www->text();
  if (!www->error().empty()) {
    // The transport error is tested before the body, so text that came with a failed request is
    // not searched or parsed.
    SharedUtils::ShowError_TG(www->error());
  } else if (body.find("Failed") != std::string::npos || body.find("Invalid") != std::string::npos) {
    SharedUtils::ShowError_TG(MediationAnswer::Loggable(body));
  } else if (body.find("No Data") != std::string::npos) {
    SharedUtils::ShowError_TG("Mediation data is not available on the server for this project!");
  } else if (std::string reason; auto answer = MediationAnswer::Parse(body, reason)) {
    // The settings change in this branch alone, once the whole answer has parsed.
    TGSettings::SetMediationDataFromServer(answer->banners, answer->ids);
    SharedUtils::ShowMessage_TG("Mediation data fetched from server !");
  } else {
    // `reason` was declared in the condition above and is still in scope in its else branch.
    SharedUtils::ShowError_TG("Mediation data from server is unreadable, built-in ids kept: " + reason);
  }
  fetching_ = false;
  InitializeMediation();
}

}  // namespace mtb
