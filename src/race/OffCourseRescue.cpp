#include "race/OffCourseRescue.h"

#include "bike/bicycle_code.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "race/MTBManager.h"

namespace mtb {

void OffCourseRescue::FixedUpdate() {
  if (!race || !groundHeight) return;
  // A bike that has left the course falls a few metres at most between two looks.
  sinceCheck_ += Time::fixedDeltaTime();
  if (sinceCheck_ < checkInterval - 1e-6f) return;
  sinceCheck_ = 0;
  for (const Ref<bicycle_code>& ref : race->bikesInRace) {
    bicycle_code* bike = ref;
    if (!bike || !bike->isActiveAndEnabled()) continue;
    const Vector3 p = bike->transform()->position();
    const bool offTheEdge = p.x < minX || p.x > maxX || p.z < minZ || p.z > maxZ;
    if (!offTheEdge && p.y >= groundHeight(p.x, p.z) - belowGround) continue;
    ++rescues_;
    Log::Warning(bike->gameObject()->name() + " left the course and is put back at its nearest waypoint");
    bike->Restart(bike->NearestPoint());
  }
}

}  // namespace mtb
