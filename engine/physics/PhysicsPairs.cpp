// Trigger pairs: the colliders that can pair gathered with their shapes, the pairs found
// through the spatial hash, compared with the last step's, and the enter, stay and leave
// calls; a collider's pairs linked so that ending them costs only their number.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/SpatialHash.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace eng {

void PhysicsWorld::EndPairs(const Collider& c) {
  if (c.state_.pairsBuilt != pairsBuilt_) return;  // none since pairs_ was last built
  for (int32_t k = c.state_.firstPair; k >= 0;) {
    PairLinks& links = links_[k];
    const int side = pairs_[k].a.Unchecked() == &c ? 0 : 1;
    if (!links.ended) {
      links.ended = true;
      ++endedPairs_;
    }
    k = links.next[side];
  }
  c.state_.firstPair = -1;
}

void PhysicsWorld::LinkPairs() {
  ++pairsBuilt_;
  endedPairs_ = 0;
  links_.resize(pairs_.size());
  for (size_t k = 0; k < pairs_.size(); ++k) {
    Collider* sides[2] = {pairs_[k].a.Unchecked(), pairs_[k].b.Unchecked()};
    for (int side = 0; side < 2; ++side) {
      Collider::State& st = sides[side]->state_;
      if (st.pairsBuilt != pairsBuilt_) {
        st.pairsBuilt = pairsBuilt_;
        st.firstPair = -1;
      }
      links_[k].next[side] = st.firstPair;
      st.firstPair = static_cast<int32_t>(k);
    }
    links_[k].ended = false;
  }
}

bool PhysicsWorld::IsPaired(const Collider& a, const Collider& b) const {
  const uint64_t key = PairKey(a, b);
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, [](const Pair& p, uint64_t k) { return p.key < k; });
  return it != pairs_.end() && it->key == key && !IsEnded(static_cast<size_t>(it - pairs_.begin()));
}

void PhysicsWorld::UpdatePairs() {
  SweepEntries();
  FindPairs();
  ReportChanges();
}

void PhysicsWorld::SweepEntries() {
  for (Collider* c : colliders_)
    if (c && !c->state_.swept && CanPair(*c)) {
      c->state_.swept = true;
      entries_.push_back({c, Ref<Collider>(c), {}, false, false});
    }
  size_t kept = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Collider* c = entries_[i].collider;
    if (!c) continue;  // removed
    if (!CanPair(*c)) {
      c->state_.swept = false;
      continue;
    }
    if (kept != i) entries_[kept].ref = entries_[i].ref;
    c->state_.entryIndex = static_cast<int32_t>(kept);
    Entry& e = entries_[kept++];
    e.collider = c;
    e.shape = c->World();
    e.trigger = c->isTrigger;
    e.dynamic = c->Body() != nullptr;
  }
  entries_.resize(kept);
  bounds_.resize(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    const WorldShape& w = entries_[i].shape;
    bounds_[i] = {w.aabbMin.x, w.aabbMax.x, w.aabbMin.y, w.aabbMax.y, w.aabbMin.z, w.aabbMax.z,
                  SpatialHash::CellOf(w.aabbMin.x), SpatialHash::CellOf(w.aabbMax.x), SpatialHash::CellOf(w.aabbMin.z),
                  SpatialHash::CellOf(w.aabbMax.z),
                  entries_[i].trigger, entries_[i].dynamic};
  }
}

void PhysicsWorld::FindPairs() {
  found_.clear();
  grid_.ForEachMeeting(bounds_, [this](uint32_t i, uint32_t j) {
    const SpatialHash::Bounds& a = bounds_[i];
    const SpatialHash::Bounds& b = bounds_[j];
    if (b.maxX < a.minX || b.minX > a.maxX || b.maxZ < a.minZ || b.minZ > a.maxZ || b.maxY < a.minY || b.minY > a.maxY)
      return;
    if (!(a.trigger || b.trigger) || !(a.dynamic || b.dynamic)) return;
    const Entry* x = &entries_[i];
    const Entry* y = &entries_[j];
    if (&x->collider->Owner() == &y->collider->Owner() || !Overlap(x->shape, y->shape)) return;
    if (x->collider->Id() > y->collider->Id()) std::swap(x, y);
    found_.push_back({PairKey(*x->collider, *y->collider), x->ref, y->ref});
  });
  // Found in the order of the entries, which is mostly the order of the keys already.
  auto byKey = [](const Pair& p, const Pair& q) { return p.key < q.key; };
  if (!std::is_sorted(found_.begin(), found_.end(), byKey)) std::sort(found_.begin(), found_.end(), byKey);
}

void PhysicsWorld::ReportChanges() {
  // Compare with the pairs of the last step (those not ended since): leaves, then
  // enters, then stays.
  std::vector<Pair>& previous = previous_;
  previous.swap(pairs_);
  pairs_.swap(found_);
  previousLinks_.swap(links_);
  LinkPairs();
  auto& left = left_;
  auto& entered = entered_;
  auto& stayed = stayed_;
  left.clear();
  entered.clear();
  stayed.clear();
  size_t i = 0, j = 0;
  while (i < previous.size() || j < pairs_.size()) {
    if (i < previous.size() && previousLinks_[i].ended) {
      ++i;
    } else if (j == pairs_.size() || (i < previous.size() && previous[i].key < pairs_[j].key)) {
      left.push_back(&previous[i++]);
    } else if (i == previous.size() || pairs_[j].key < previous[i].key) {
      entered.push_back(static_cast<uint32_t>(j++));
    } else {
      stayed.push_back(static_cast<uint32_t>(j));
      ++i;
      ++j;
    }
  }
  // Each call may deactivate or destroy either side, which ends their pairs; check
  // before every call.
  auto live = [](const Pair& p) {
    return p.a && p.b && p.a->IsActiveInScene() && p.b->IsActiveInScene();
  };
  for (const Pair* p : left) {
    if (!live(*p)) continue;
    Dispatch(kHookLeave, *p->a, *p->b);
    if (live(*p)) Dispatch(kHookLeave, *p->b, *p->a);
  }
  auto call = [&](uint32_t hook, const std::vector<uint32_t>& list) {
    for (uint32_t k : list) {
      const Pair& p = pairs_[k];
      if (IsEnded(k) || !live(p)) continue;
      Dispatch(hook, *p.a, *p.b);
      if (!IsEnded(k) && live(p)) Dispatch(hook, *p.b, *p.a);
    }
  };
  call(kHookEnter, entered);
  call(kHookStay, stayed);
}

void PhysicsWorld::Dispatch(uint32_t hook, Collider& self, Collider& other) {
  // Destroying either side deactivates it first (its memory lasts to the end of the
  // frame), so the activity checks also catch a destruction by an earlier call.
  GameObject& owner = self.Owner();
  for (size_t i = 0; i < owner.Components().size(); ++i) {
    if (!self.IsActiveInScene() || !other.IsActiveInScene()) return;
    Component* c = owner.Components()[i].get();
    if (!(c->Hooks() & hook) || !c->IsCreated()) continue;
    auto* b = static_cast<Behaviour*>(c);
    switch (hook) {
      case kHookEnter: b->OnEnterVolume(other); break;
      case kHookStay: b->OnStayInVolume(other); break;
      case kHookLeave: b->OnLeaveVolume(other); break;
      default: break;
    }
  }
}

}  // namespace eng
