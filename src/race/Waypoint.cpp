/*
 * Turns a course container into its waypoint list; the Ref form wraps the pointer form, so both
 * share one order and are empty for a null path.
 */
#include "race/Waypoint.h"

namespace mtb {

std::vector<Waypoint*> Waypoint::CourseOf(const Transform* path) {
  if (!path) return {};
  return path->GetComponentsInChildren<Waypoint>(true);
}

std::vector<Ref<Waypoint>> Waypoint::CourseRefsOf(const Transform* path) {
  std::vector<Ref<Waypoint>> refs;
  for (Waypoint* w : CourseOf(path)) refs.emplace_back(w);
  return refs;
}

}  // namespace mtb
