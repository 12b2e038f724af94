/*
 * Each frame the object is placed at the remembered dirty chair, else at the first dirty one
 * found, else at the first occupied one.
 */
#include "game/effects/DirtyChairGuide.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

void DirtyChairGuide::OnFrame() {
  if (dirty_ && !dirty_->NeedsCleaning()) {
    Owner().SetActive(false);
    return;
  }
  const Chair* at = dirty_.Get();
  if (!at) {
    const Chair* seated = nullptr;
    for (Chair* chair : GetScene().FindAll<Chair>()) {
      if (chair->NeedsCleaning()) {
        dirty_ = eng::Ref<Chair>(chair);
        at = chair;
        break;
      }
      // Only a fallback: it is not stored in dirty_, so the search goes on next frame.
      if (!seated && chair->IsOccupied()) seated = chair;
    }
    if (!at) at = seated;
  }
  if (at) OwnerTransform().SetPosition(at->OwnerTransform().Position());
}

}  // namespace game
