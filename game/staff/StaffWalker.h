#pragma once
// What the hires who walk have in common (the food runner, the chair cleaner): they walk
// the navmesh with the navigation agent on their own object, among the customers of the
// crowd, show walking or standing (carrying or not) on their figure's animator, and wait at
// their rest point when there is nothing to do. They carry no solid body: the cook walks
// through them.
#include "engine/core/MathUtil.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"

namespace eng {
class Animator;
class NavAgent;
}  // namespace eng

namespace game {

class StaffWalker : public eng::Behaviour {
public:
  // Scene-set: where the hire waits with nothing to do (optional: it waits where it is).
  eng::Ref<eng::GameObject> restPoint;

  void OnStart() override;
  void OnFrame() override;

protected:
  template <class T>
  static void AddWalkerFields(eng::FieldList<T>& f) {
    f.template add<eng::Ref<eng::GameObject>>("restPoint", &StaffWalker::restPoint);
  }

  // The hire's round: started when it is first active, and again if it ever ends.
  virtual eng::Routine Work() = 0;
  // Whether it carries something (for its figure).
  virtual bool Carrying() const { return false; }

  static constexpr float kGiveUpWalking = 30.0f;  // seconds a walk may take

  // Sets off for the navmesh point nearest `spot`; false when it cannot be reached.
  bool Head(eng::Vec3 spot);
  // Walks to the navmesh point nearest `spot` and ends on arrival; also ends when the
  // spot cannot be reached or the walk takes longer than kGiveUpWalking seconds.
  eng::Routine WalkTo(eng::Vec3 spot);
  // Walks to the rest point (if there is one) and waits there a moment.
  eng::Routine Rest();
  // The agent has stopped at the spot it last headed for (or next to it).
  bool Arrived() const;

  eng::Ref<eng::NavAgent> agent_;

private:
  void ShowFigure();

  eng::Ref<eng::Animator> animator_;
  eng::RoutineHandle work_;
  bool ready_ = false;
};

}  // namespace game
