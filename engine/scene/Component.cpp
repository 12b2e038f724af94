/*
 * Reaches the transform and scene through owner_, so both need an attached component.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"

namespace eng {

Transform& Component::OwnerTransform() const { return owner_->transform; }

Scene& Component::GetScene() const { return owner_->GetScene(); }

}  // namespace eng
