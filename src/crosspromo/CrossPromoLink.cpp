/*
 * Connects advert views to the rest of the advert system, so a view need not know whether the
 * central controller exists. Display and click reports go to the controller when there is one and
 * are dropped otherwise.
 */
#include "crosspromo/CrossPromoLink.h"

#include "ads/Tollgate.h"
#include "crosspromo/PellixAds.h"
#include "crosspromo/SharedUtils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/sdk/NativeServices.h"

namespace mtb {

// When the controller exists its own reference is final, even if empty; the scene search runs only
// without a controller.
PellixAds* CrossPromoLink::Controller() {
  if (Tollgate* controller = Tollgate::Instance()) return controller->_PellixAds.Get();
  return Object::FindObjectOfType<PellixAds>();  // a component attached without the controller
}

void CrossPromoLink::ReportDisplayed(AdTypes kind, const std::string& appName) {
  if (Tollgate* controller = Tollgate::Instance()) controller->CrossPromoAdDisplayed(kind, appName);
}

void CrossPromoLink::ReportClicked(AdTypes kind, const std::string& appName) {
  if (Tollgate* controller = Tollgate::Instance()) controller->CrossPromoAdClicked(kind, appName);
}

void CrossPromoLink::OpenStorePage(AdTypes kind, const std::string& appURL, const std::string& appName) {
  // A refused address only leaves a warning; the click is reported either way.
  if (!NativeServices::OpenURL(appURL))
    SharedUtils::ShowWarning_TG("Store page of " + appName + " not opened: refused address \"" + appURL + "\"");
  ReportClicked(kind, appName);
}

}  // namespace mtb

namespace mtb {

// Climbs to the top of the view's hierarchy, so `view` must not be null.
GameObject* CrossPromoLink::AdvertRoot(Component* view) { return view->transform()->root()->gameObject(); }

}  // namespace mtb
