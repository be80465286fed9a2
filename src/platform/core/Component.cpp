/*
 * Forwards identity queries to the owning GameObject, so gameObject_ must be set before they are
 * called.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace mtb {

// A component can outlive the engine; there is then no registry to leave.
Component::~Component() {
  if (Engine* engine = Engine::TryCurrent()) engine->registry().Unregister(this);
}

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }
bool Component::CompareTag(TagId tag) const { return gameObject_->CompareTag(tag); }

}  // namespace mtb
