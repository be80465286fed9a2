#pragma once
// A body's compound shape, which can move all its children at once.
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>

namespace mtb {

class BodyCompound final : public btCompoundShape {
 public:
  using btCompoundShape::btCompoundShape;

  // Puts child i at poseOf(i), every child in order, and the compound's bounds around them: what
  // updateChildTransform on each child and then recalculateLocalAabb do, with each child's bounds
  // worked out once instead of twice. A bike's centre of mass moves nearly every step, and with
  // it every child of its compound.
  template <class PoseOf>
  void MoveChildren(PoseOf&& poseOf) {
    if (m_children.size() == 0) return;
    m_localAabbMin = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    m_localAabbMax = btVector3(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    for (int i = 0; i < m_children.size(); ++i) {
      btCompoundShapeChild& child = m_children[i];
      child.m_transform = poseOf(i);
      btVector3 min, max;
      child.m_childShape->getAabb(child.m_transform, min, max);
      if (m_dynamicAabbTree) {
        ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(min, max);
        m_dynamicAabbTree->update(child.m_node, bounds);
      }
      for (int axis = 0; axis < 3; ++axis) {
        if (m_localAabbMin[axis] > min[axis]) m_localAabbMin[axis] = min[axis];
        if (m_localAabbMax[axis] < max[axis]) m_localAabbMax[axis] = max[axis];
      }
    }
  }
};

}  // namespace mtb
