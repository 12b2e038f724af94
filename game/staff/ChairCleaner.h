#pragma once
// The hired cleaner: walks to the nearest dirty chair and stands in it until the chair is
// clean (the chair counts the tag "Cleaner" among those who clean it), then goes on to the
// next one, or back to its rest point when every chair is clean. It walks slower than the
// cook, so a cook among the tables still cleans faster.
//
// A chair another cleaner is already on its way to is left to it; the cook may clean the
// chair the cleaner walks to, and the cleaner then picks the next one.
#include "game/staff/StaffWalker.h"

#include <vector>

namespace game {

class Chair;

class ChairCleaner : public StaffWalker {
public:
  // Longest it stands in one chair (a chair that a customer still sits in is left for later).
  float cleaningPatience = 3.0f;

  static void Fields(eng::FieldList<ChairCleaner>& f);

  // Chairs it has stood in until they were clean.
  int ChairsCleaned() const { return cleaned_; }
  const Chair* Target() const { return target_.Get(); }

protected:
  eng::Routine Work() override;

private:
  Chair* NearestDirtyChair() const;
  // Its body stands in the chair's volume.
  bool InVolumeOf(const Chair& chair) const;
  eng::Routine Clean(eng::Ref<Chair> chair);

  eng::Ref<Chair> target_;
  int cleaned_ = 0;
};

}  // namespace game
