#include "crosspromo/CrossPromoLink.h"

#include "crosspromo/PellixAds.h"
#include "crosspromo/SharedUtils.h"
#include "platform/core/Object.h"
#include "platform/sdk/NativeServices.h"

namespace mtb {

PellixAds* CrossPromoLink::Controller() { return Object::FindObjectOfType<PellixAds>(); }

void CrossPromoLink::ReportDisplayed(AdTypes kind, const std::string& appName) {
  SharedUtils::ShowMessage_TG("PellixAds [" + EnumName(kind) + "] displayed: " + appName);
}

void CrossPromoLink::ReportClicked(AdTypes kind, const std::string& appName) {
  SharedUtils::ShowMessage_TG("PellixAds [" + EnumName(kind) + "] clicked: " + appName);
}

void CrossPromoLink::OpenStorePage(AdTypes kind, const std::string& appURL, const std::string& appName) {
  if (!NativeServices::OpenURL(appURL))
    SharedUtils::ShowWarning_TG("Store page of " + appName + " not opened: refused address \"" + appURL + "\"");
  ReportClicked(kind, appName);
}

}  // namespace mtb
