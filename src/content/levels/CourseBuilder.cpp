#include "content/levels/CourseBuilder.h"

#include <string>

#include "content/bike/Shapes.h"
#include "content/visuals/CourseVisuals.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "race/Waypoint.h"
#include "race/WaypointContainer.h"

namespace mtb {
namespace {

GameObject* BuildGround(const TerrainSettings& t) {
  GameObject* ground = GameObject::Create("Ground");
  ground->SetTag("Ground");
  PhysicMaterial material;
  material.name = "Dirt";
  material.dynamicFriction = material.staticFriction = t.friction;
  // The height field starts at the object's origin and runs along +x and +z.
  const Vector3 origin(t.centre.x - t.size.x / 2, 0, t.centre.y - t.size.y / 2);
  ground->transform()->SetPosition(origin);
  // A plane is a flat height field too: rays against a height field are exact, where rays against a
  // box kilometres long lose precision and would let the wheels drop through now and then.
  const int resolution = t.kind == TerrainSettings::Kind::Plane ? 17 : t.resolution;
  HeightField field;
  field.columns = field.rows = resolution;
  field.cellSizeX = t.size.x / static_cast<float>(resolution - 1);
  field.cellSizeZ = t.size.y / static_cast<float>(resolution - 1);
  field.heights.resize(static_cast<size_t>(field.columns) * static_cast<size_t>(field.rows));
  for (int z = 0; z < field.rows; ++z)
    for (int x = 0; x < field.columns; ++x)
      field.heights[static_cast<size_t>(z) * static_cast<size_t>(field.columns) + static_cast<size_t>(x)] =
          t.HeightAt(origin.x + static_cast<float>(x) * field.cellSizeX, origin.z + static_cast<float>(z) * field.cellSizeZ);
  auto* terrain = ground->AddComponent<TerrainCollider>();
  terrain->SetHeightField(std::move(field));
  terrain->SetSharedMaterial(material);
  return ground;
}

}  // namespace

BuiltCourse BuildCourse(const LevelFile& level) {
  BuiltCourse course;
  course.ground = BuildGround(level.terrain);
  CourseVisuals::Add(course.ground, level);

  for (const PropSettings& p : level.props) {
    GameObject* prop = GameObject::Create(p.name);
    if (p.ground) prop->SetTag("Ground");
    prop->transform()->SetPositionAndRotation(p.position, Quaternion::Euler(p.rotation));
    prop->AddComponent<BoxCollider>()->SetSize(p.size);
    Shapes::AddBox(prop, p.size, p.ground ? Color(0.55f, 0.45f, 0.3f) : Color(0.6f, 0.6f, 0.62f));
  }

  GameObject* path = GameObject::Create("Path");
  path->AddComponent<WaypointContainer>()->isCircularWaypoint = level.circular;
  course.path = path->transform();
  for (size_t i = 0; i < level.waypoints.size(); ++i) {
    const WaypointSettings& s = level.waypoints[i];
    GameObject* point = GameObject::Create("Waypoint " + std::to_string(i), path->transform());
    point->transform()->SetPositionAndRotation(s.position, Quaternion::Euler(0, level.WaypointYaw(i), 0));
    auto* w = point->AddComponent<Waypoint>();
    w->id = static_cast<int>(i);
    w->input = s.input;
    w->brake = s.brake;
    course.waypoints.push_back(w);
  }
  return course;
}

}  // namespace mtb
