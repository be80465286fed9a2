/*
 * Checks that a course read from a path follows its hierarchy, parent before child, while
 * CompareTo ranks two waypoints by their ids.
 */
#include <gtest/gtest.h>

#include "race/Waypoint.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

using WaypointTest = test::EngineTest;

TEST_F(WaypointTest, TheCourseIsHierarchyOrderNotIds) {
  GameObject* path = GameObject::Create("Path");
  auto add = [](const char* name, Transform* parent, int id) {
    auto* w = GameObject::Create(name, parent)->AddComponent<Waypoint>();
    w->id = id;
    return w;
  };
  // The ids 5, 1, 5 disagree with the hierarchy. Sorting by id would put the nested waypoint
  // first, and a breadth-first walk would put it last.
  Waypoint* a = add("a", path->transform(), 5);
  Waypoint* nested = add("a.1", a->transform(), 1);
  Waypoint* b = add("b", path->transform(), 5);
  b->gameObject()->SetActive(false);  // outside the race, but keeps its index
  const auto course = Waypoint::CourseOf(path->transform());
  ASSERT_EQ(course.size(), 3u);
  EXPECT_EQ(course[0], a);
  EXPECT_EQ(course[1], nested);
  EXPECT_EQ(course[2], b);
  EXPECT_EQ(a->CompareTo(*b), 0);
  EXPECT_EQ(nested->CompareTo(*a), -1);
  EXPECT_EQ(a->CompareTo(*nested), 1);
}

}  // namespace
}  // namespace mtb
