#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Closest points of segments p1q1 and p2q2 (parameters s and t).
float SegmentSegmentDistSq(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
  const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s, t;
  constexpr float kEps = 1e-9f;
  if (a <= kEps && e <= kEps) {
    c1 = p1;
    c2 = p2;
    return glm::dot(c1 - c2, c1 - c2);
  }
  if (a <= kEps) {
    s = 0.0f;
    t = Clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kEps) {
      t = 0.0f;
      s = Clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      s = denom != 0.0f ? Clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = Clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = Clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
  return glm::dot(c1 - c2, c1 - c2);
}

Vec3 ClosestOnBox(Vec3 p, Vec3 h) { return {Clamp(p.x, -h.x, h.x), Clamp(p.y, -h.y, h.y), Clamp(p.z, -h.z, h.z)}; }

float PointBoxDistSq(Vec3 p, Vec3 h) {
  const Vec3 d = p - ClosestOnBox(p, h);
  return glm::dot(d, d);
}

// Point of segment ab (box-local) nearest to the box of half extents h: alternate between
// the nearest point of the box and the nearest point of the segment. Both are convex, so
// this closes in on the nearest pair; a few rounds are plenty for contact tests.
Vec3 SegmentPointNearestBox(Vec3 a, Vec3 b, Vec3 h) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 < 1e-12f) return a;
  float t = Clamp(glm::dot(-a, ab) / len2, 0.0f, 1.0f);  // start at the point nearest the centre
  for (int i = 0; i < 4; ++i) {
    const Vec3 q = ClosestOnBox(a + ab * t, h);
    const float next = Clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f);
    if (std::abs(next - t) < 1e-5f) break;
    t = next;
  }
  return a + ab * t;
}

bool BoxBox(const WorldShape& A, const WorldShape& B) {
  const glm::mat3 ra = glm::mat3_cast(A.rotation), rb = glm::mat3_cast(B.rotation);
  float R[3][3], AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(ra[i], rb[j]);
      AbsR[i][j] = std::abs(R[i][j]) + 1e-6f;
    }
  const Vec3 d = B.center - A.center;
  const float t[3] = {glm::dot(d, ra[0]), glm::dot(d, ra[1]), glm::dot(d, ra[2])};
  const float* a = &A.halfExtents.x;
  const float* b = &B.halfExtents.x;
  for (int i = 0; i < 3; ++i) {
    const float rA = a[i], rB = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
    if (std::abs(t[i]) > rA + rB) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float rA = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j], rB = b[j];
    if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > rA + rB) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float rA = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
      const float rB = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
      if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > rA + rB) return false;
    }
  }
  return true;
}

constexpr float kCellSize = 4.0f;
constexpr int64_t kMaxCellsPerEntry = 64;

// floor(v / kCellSize), without a call to the library's floor.
int CellOf(float v) {
  const float x = v / kCellSize;
  const int i = static_cast<int>(x);
  return x < static_cast<float>(i) ? i - 1 : i;
}

size_t CellHash(int x, int z) {
  return (static_cast<size_t>(static_cast<uint32_t>(x)) * 73856093u) ^ (static_cast<size_t>(static_cast<uint32_t>(z)) * 19349663u);
}

bool IsRound(const WorldShape& s) { return s.shape != ColliderShape::Box; }

// Box-local view of a round shape's segment.
void ToBoxLocal(const WorldShape& box, const WorldShape& round, Vec3& a, Vec3& b) {
  if (box.rotation == IdentityQuat()) {  // most boxes stand square: turning by nothing is exact
    a = round.segmentA - box.center;
    b = round.segmentB - box.center;
    return;
  }
  const Quat inv = glm::inverse(box.rotation);
  a = inv * (round.segmentA - box.center);
  b = inv * (round.segmentB - box.center);
}

bool RayBox(Vec3 o, Vec3 d, Vec3 h, float& tHit) {
  float tMin = 0.0f, tMax = std::numeric_limits<float>::max();
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-9f) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
    } else {
      float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
      if (t1 > t2) std::swap(t1, t2);
      tMin = std::max(tMin, t1);
      tMax = std::min(tMax, t2);
      if (tMin > tMax) return false;
    }
  }
  tHit = tMin;
  return true;
}

}  // namespace

bool PhysicsWorld::Overlap(const WorldShape& a, const WorldShape& b) {
  for (int i = 0; i < 3; ++i)
    if (a.aabbMax[i] < b.aabbMin[i] || b.aabbMax[i] < a.aabbMin[i]) return false;
  if (IsRound(a) && IsRound(b)) {
    Vec3 c1, c2;
    const float r = a.radius + b.radius;
    return SegmentSegmentDistSq(a.segmentA, a.segmentB, b.segmentA, b.segmentB, c1, c2) <= r * r;
  }
  if (!IsRound(a) && !IsRound(b)) return BoxBox(a, b);
  const WorldShape& box = IsRound(a) ? b : a;
  const WorldShape& round = IsRound(a) ? a : b;
  Vec3 sa, sb;
  ToBoxLocal(box, round, sa, sb);
  const Vec3 p = SegmentPointNearestBox(sa, sb, box.halfExtents);
  return PointBoxDistSq(p, box.halfExtents) <= round.radius * round.radius;
}

void PhysicsWorld::Add(Collider& c) {
  c.state_.id = nextId_++;
  c.state_.listIndex = static_cast<int32_t>(colliders_.size());
  colliders_.push_back(&c);
}

void PhysicsWorld::Remove(Collider& c) {
  EndPairs(c);
  colliders_[c.state_.listIndex] = nullptr;
  ++colliderHoles_;
  if (c.state_.swept) {
    entries_[c.state_.entryIndex].collider = nullptr;
    c.state_.swept = false;
  }
}

void PhysicsWorld::Add(Rigidbody& b) {
  b.state_.listIndex = static_cast<int32_t>(bodies_.size());
  bodies_.push_back(&b);
}

void PhysicsWorld::Remove(Rigidbody& b) {
  bodies_[b.state_.listIndex] = nullptr;
  ++bodyHoles_;
}

template <class T>
void PhysicsWorld::CloseHoles(std::vector<T*>& list, size_t& holes) {
  if (holes == 0) return;
  size_t kept = 0;
  for (T* item : list)
    if (item) {
      item->state_.listIndex = static_cast<int32_t>(kept);
      list[kept++] = item;
    }
  list.resize(kept);
  holes = 0;
}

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

void PhysicsWorld::Step(float dt) {
  CloseHoles(colliders_, colliderHoles_);
  CloseHoles(bodies_, bodyHoles_);
  MoveBodies(dt);
  UpdatePairs();
  if (afterStep_) afterStep_();
}

namespace {

uint64_t PairKey(const Collider& a, const Collider& b) {
  const uint32_t lo = std::min(a.Id(), b.Id()), hi = std::max(a.Id(), b.Id());
  return (uint64_t(lo) << 32) | hi;
}

bool CanPair(const Collider& c) { return c.IsActiveInScene() && (c.isTrigger || c.Body() != nullptr); }

}  // namespace

bool PhysicsWorld::IsPaired(const Collider& a, const Collider& b) const {
  const uint64_t key = PairKey(a, b);
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, [](const Pair& p, uint64_t k) { return p.key < k; });
  return it != pairs_.end() && it->key == key && !IsEnded(static_cast<size_t>(it - pairs_.begin()));
}

std::vector<PhysicsWorld::PairFault> PhysicsWorld::AuditPairs() const {
  std::vector<PairFault> faults;
  std::vector<uint64_t> listed;
  for (size_t i = 0; i < pairs_.size(); ++i) {
    const Pair& p = pairs_[i];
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
      if (Overlap(x.shape, y.shape)) expected.push_back({PairKey(*x.collider, *y.collider), {x.collider, y.collider}});
    }
  std::sort(expected.begin(), expected.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
  size_t i = 0, j = 0;
  while (i < expected.size() || j < listed.size()) {
    if (j == listed.size() || (i < expected.size() && expected[i].first < listed[j])) {
      faults.push_back({PairFault::Kind::Missing, expected[i].second.first, expected[i].second.second});
      ++i;
    } else if (i == expected.size() || listed[j] < expected[i].first) {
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

void PhysicsWorld::MoveBodies(float dt) {
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody& body = *bodies_[i];
    if (!body.Owner().IsActiveInScene()) continue;
    if (!body.isKinematic && body.state_.moved) PushOut(body);
    const Vec3 now = body.OwnerTransform().Position();
    body.state_.velocity = dt > 0.0f ? (now - body.state_.lastStepPosition) / dt : Vec3(0.0f);
    body.state_.moved = false;
    body.state_.lastStepPosition = now;
  }
}

void PhysicsWorld::PushOut(Rigidbody& body) {
  Collider* own = body.GetComponent<Collider>();
  if (!own || own->isTrigger) return;
  Transform& t = body.OwnerTransform();
  // A few passes settle a body wedged in a corner between two solids.
  for (int pass = 0; pass < 3; ++pass) {
    bool moved = false;
    WorldShape me = own->World();
    if (!IsRound(me)) {
      // Boxes push out as the round shape around their footprint.
      me.shape = ColliderShape::Sphere;
      me.radius = std::max(me.halfExtents.x, me.halfExtents.z);
      me.segmentA = me.segmentB = me.center;
    }
    for (Collider* other : colliders_) {
      if (!other || other == own || other->isTrigger || other->Body() || !other->IsActiveInScene()) continue;
      const WorldShape s = other->World();
      if (!Overlap(me, s)) continue;
      Vec3 push{0.0f};
      if (IsRound(s)) {
        Vec3 c1, c2;
        SegmentSegmentDistSq(me.segmentA, me.segmentB, s.segmentA, s.segmentB, c1, c2);
        Vec3 n = c1 - c2;
        n.y = 0.0f;
        const float len = glm::length(n);
        const Vec3 dir = len > 1e-6f ? n / len : kRight;
        push = dir * (me.radius + s.radius - len);
      } else {
        Vec3 sa, sb;
        ToBoxLocal(s, me, sa, sb);
        const Vec3 p = SegmentPointNearestBox(sa, sb, s.halfExtents);
        const Vec3 q = ClosestOnBox(p, s.halfExtents);
        Vec3 n = s.rotation * (p - q);
        n.y = 0.0f;
        const float len = glm::length(n);
        if (len > 1e-6f) {
          push = n / len * (me.radius - len);
        } else {
          // The centre is inside the box: leave through the nearest side face.
          const float dx = s.halfExtents.x - std::abs(p.x), dz = s.halfExtents.z - std::abs(p.z);
          const Vec3 local = dx < dz ? Vec3(p.x < 0 ? -(dx + me.radius) : dx + me.radius, 0, 0)
                                     : Vec3(0, 0, p.z < 0 ? -(dz + me.radius) : dz + me.radius);
          push = s.rotation * local;
          push.y = 0.0f;
        }
      }
      if (glm::dot(push, push) > 1e-12f) {
        t.SetPosition(t.Position() + push);
        me.segmentA += push;
        me.segmentB += push;
        me.center += push;
        me.aabbMin += push;
        me.aabbMax += push;
        moved = true;
      }
    }
    if (!moved) break;
  }
}

void PhysicsWorld::UpdatePairs() {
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
                  CellOf(w.aabbMin.x), CellOf(w.aabbMax.x), CellOf(w.aabbMin.z), CellOf(w.aabbMax.z),
                  entries_[i].trigger, entries_[i].dynamic};
  }

  found_.clear();
  size_t tableSize = 256;
  while (tableSize < entries_.size() * 4) tableSize *= 2;
  cellHeads_.assign(tableSize, -1);
  cellNodes_.clear();
  oversized_.clear();
  auto consider = [this](uint32_t i, uint32_t j) {
    const Bounds& a = bounds_[i];
    const Bounds& b = bounds_[j];
    if (b.maxX < a.minX || b.minX > a.maxX || b.maxZ < a.minZ || b.minZ > a.maxZ || b.maxY < a.minY || b.minY > a.maxY)
      return;
    if (!(a.trigger || b.trigger) || !(a.dynamic || b.dynamic)) return;
    const Entry* x = &entries_[i];
    const Entry* y = &entries_[j];
    if (&x->collider->Owner() == &y->collider->Owner() || !Overlap(x->shape, y->shape)) return;
    if (x->collider->Id() > y->collider->Id()) std::swap(x, y);
    found_.push_back({PairKey(*x->collider, *y->collider), x->ref, y->ref});
  };
  for (uint32_t i = 0; i < bounds_.size(); ++i) {
    const Bounds& a = bounds_[i];
    const int64_t cells = int64_t(a.cellX1 - a.cellX0 + 1) * (a.cellZ1 - a.cellZ0 + 1);
    if (cells > kMaxCellsPerEntry) {
      oversized_.push_back(i);
      continue;
    }
    for (int cx = a.cellX0; cx <= a.cellX1; ++cx)
      for (int cz = a.cellZ0; cz <= a.cellZ1; ++cz) {
        const size_t h = CellHash(cx, cz) & (tableSize - 1);
        for (int32_t n = cellHeads_[h]; n >= 0; n = cellNodes_[n].next) {
          const CellNode& node = cellNodes_[n];
          if (node.cellX != cx || node.cellZ != cz) continue;  // another cell in the same bucket
          // Only in the cell where the two meet first, so each pair comes up once.
          if (std::max(a.cellX0, node.entryX0) != cx || std::max(a.cellZ0, node.entryZ0) != cz) continue;
          consider(node.entry, i);
        }
        cellNodes_.push_back({i, cellHeads_[h], cx, cz, a.cellX0, a.cellZ0});
        cellHeads_[h] = static_cast<int32_t>(cellNodes_.size() - 1);
      }
  }
  for (size_t k = 0; k < oversized_.size(); ++k)
    for (uint32_t j = 0; j < bounds_.size(); ++j) {
      const uint32_t i = oversized_[k];
      // Two oversized entries meet once: the later one skips the earlier.
      if (j == i || (std::find(oversized_.begin(), oversized_.begin() + k, j) != oversized_.begin() + k)) continue;
      consider(i, j);
    }
  // Found in the order of the entries, which is mostly the order of the keys already.
  auto byKey = [](const Pair& p, const Pair& q) { return p.key < q.key; };
  if (!std::is_sorted(found_.begin(), found_.end(), byKey)) std::sort(found_.begin(), found_.end(), byKey);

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

bool PhysicsWorld::RayCast(Vec3 origin, Vec3 direction, float maxDistance, RayHit& hit, bool hitTriggers) const {
  const float len = glm::length(direction);
  if (len < 1e-9f) return false;
  const Vec3 dir = direction / len;
  bool any = false;
  float best = maxDistance;
  for (Collider* c : colliders_) {
    if (!c || !c->Owner().IsActiveInScene() || (c->isTrigger && !hitTriggers)) continue;
    const WorldShape s = c->World();
    float t = 0.0f;
    bool ok = false;
    if (s.shape == ColliderShape::Sphere) {
      const Vec3 m = origin - s.center;
      const float b = glm::dot(m, dir), cc = glm::dot(m, m) - s.radius * s.radius;
      if (cc <= 0.0f) {
        t = 0.0f;
        ok = true;
      } else if (b <= 0.0f) {
        const float disc = b * b - cc;
        if (disc >= 0.0f) {
          t = -b - std::sqrt(disc);
          ok = true;
        }
      }
    } else {
      // Capsules are tested as the box around them.
      Vec3 h = s.halfExtents;
      if (s.shape == ColliderShape::Capsule)
        h = Vec3(s.radius, glm::length(s.segmentB - s.segmentA) * 0.5f + s.radius, s.radius);
      const Quat inv = glm::inverse(s.rotation);
      ok = RayBox(inv * (origin - s.center), inv * dir, h, t);
    }
    if (ok && t <= best) {
      best = t;
      hit.collider = c;
      hit.distance = t;
      hit.point = origin + dir * t;
      any = true;
    }
  }
  return any;
}

}  // namespace eng
