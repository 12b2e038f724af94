// The check mode's audit of the pairs: the last step's pairs against every two shapes'
// overlap, without the broad phase.
#include "engine/physics/PhysicsWorld.h"

#include "engine/scene/Scene.h"

#include <algorithm>

namespace eng {

// Tests every two entries directly and compares the result with pairs_, which must still be sorted
// by key. Returns an empty list when both agree.
std::vector<PhysicsWorld::PairFault> PhysicsWorld::AuditPairs() const {
  std::vector<PairFault> faults;
  std::vector<uint64_t> listed;
  for (size_t i = 0; i < pairs_.size(); ++i) {
    const Pair& p = pairs_[i];
    // Pairs that ended or lost a side since the step are no fault, and the expected side leaves
    // them out as well.
    if (IsEnded(i) || !p.a || !p.b || !CanPair(*p.a) || !CanPair(*p.b)) continue;
    if (i > 0 && pairs_[i - 1].key == p.key)
      faults.push_back({PairFault::Kind::Repeated, p.a.Get(), p.b.Get()});
    else
      listed.push_back(p.key);
  }
  std::vector<std::pair<uint64_t, std::pair<const Collider*, const Collider*>>> expected;
  for (size_t i = 0; i < entries_.size(); ++i)
    for (size_t j = i + 1; j < entries_.size(); ++j) {
      const Entry& x = entries_[i];
      const Entry& y = entries_[j];
      if (!x.collider || !y.collider) continue;  // removed since the step
      if (!(x.trigger || y.trigger) || !(x.dynamic || y.dynamic)) continue;
      if (&x.collider->Owner() == &y.collider->Owner() || !CanPair(*x.collider) || !CanPair(*y.collider)) continue;
      // Uses the shapes stored at the step, so an object that moved afterwards raises no false
      // fault.
      if (Overlap(x.shape, y.shape)) expected.push_back({PairKey(*x.collider, *y.collider), {x.collider, y.collider}});
    }
  std::sort(expected.begin(), expected.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
  // Walks both sorted lists together. With expected keys 3, 5 and listed keys 3, 7, the 3s match,
  // 5 is reported missing and 7 unexpected.
  size_t i = 0, j = 0;
  while (i < expected.size() || j < listed.size()) {
    if (j == listed.size() || (i < expected.size() && expected[i].first < listed[j])) {
      faults.push_back({PairFault::Kind::Missing, expected[i].second.first, expected[i].second.second});
      ++i;
    } else if (i == expected.size() || listed[j] < expected[i].first) {
      // The listed keys carry no colliders, so the pair is looked up again; its key came from
      // pairs_, so the search finds it.
      const auto at = std::lower_bound(pairs_.begin(), pairs_.end(), listed[j], [](const Pair& p, uint64_t k) { return p.key < k; });
      faults.push_back({PairFault::Kind::Unexpected, at->a.Get(), at->b.Get()});
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  return faults;
}

}  // namespace eng
