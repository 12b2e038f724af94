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

// Point of segment ab (box-local) nearest to the box of half extents h. The distance
// along the segment is convex, so a golden-section search finds its minimum.
Vec3 SegmentPointNearestBox(Vec3 a, Vec3 b, Vec3 h) {
  float lo = 0.0f, hi = 1.0f;
  if (glm::dot(b - a, b - a) < 1e-12f) return a;
  constexpr float kPhi = 0.6180339887f;
  float x1 = hi - kPhi * (hi - lo), x2 = lo + kPhi * (hi - lo);
  float f1 = PointBoxDistSq(a + (b - a) * x1, h), f2 = PointBoxDistSq(a + (b - a) * x2, h);
  for (int i = 0; i < 32; ++i) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kPhi * (hi - lo);
      f1 = PointBoxDistSq(a + (b - a) * x1, h);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kPhi * (hi - lo);
      f2 = PointBoxDistSq(a + (b - a) * x2, h);
    }
  }
  const float t = 0.5f * (lo + hi);
  // The ends may beat the interior when the minimum is flat (segment through the box).
  const Vec3 pt = a + (b - a) * t;
  return PointBoxDistSq(a, h) < PointBoxDistSq(pt, h) ? a : pt;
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

bool IsRound(const WorldShape& s) { return s.shape != ColliderShape::Box; }

// Box-local view of a round shape's segment.
void ToBoxLocal(const WorldShape& box, const WorldShape& round, Vec3& a, Vec3& b) {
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
  c.id_ = nextId_++;
  colliders_.push_back(&c);
}

void PhysicsWorld::Remove(Collider& c) {
  EndPairs(c);
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.collider == &c; }),
                 entries_.end());
}

void PhysicsWorld::Add(Rigidbody& b) { bodies_.push_back(&b); }

void PhysicsWorld::Remove(Rigidbody& b) { bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &b), bodies_.end()); }

void PhysicsWorld::EndPairs(const Collider& c) {
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                              [&](const Pair& p) { return p.a.Unchecked() == &c || p.b.Unchecked() == &c; }),
               pairs_.end());
}

void PhysicsWorld::Step(float dt) {
  MoveBodies(dt);
  UpdatePairs();
}

void PhysicsWorld::MoveBodies(float dt) {
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody& body = *bodies_[i];
    if (!body.Owner().IsActiveInScene()) continue;
    if (!body.isKinematic && body.moved_) PushOut(body);
    const Vec3 now = body.OwnerTransform().Position();
    body.velocity_ = dt > 0.0f ? (now - body.lastStepPosition_) / dt : Vec3(0.0f);
    body.moved_ = false;
    body.lastStepPosition_ = now;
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
      if (other == own || other->isTrigger || other->Body() || !other->Owner().IsActiveInScene()) continue;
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
  // Sweep and prune along x: only colliders whose x ranges overlap are tested.
  entries_.clear();
  std::vector<WorldShape> shapes;
  shapes.reserve(colliders_.size());
  for (Collider* c : colliders_) {
    if (!c->Owner().IsActiveInScene()) continue;
    const bool dynamic = c->Body() != nullptr;
    if (!c->isTrigger && !dynamic) continue;  // plain solids never take part in a pair
    shapes.push_back(c->World());
    entries_.push_back({shapes.back().aabbMin.x, shapes.back().aabbMax.x, c, c->isTrigger, dynamic});
  }
  std::vector<size_t> order(entries_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return entries_[x].minX < entries_[y].minX; });

  found_.clear();
  for (size_t oi = 0; oi < order.size(); ++oi) {
    const Entry& a = entries_[order[oi]];
    for (size_t oj = oi + 1; oj < order.size(); ++oj) {
      const Entry& b = entries_[order[oj]];
      if (b.minX > a.maxX) break;
      if (!(a.trigger || b.trigger) || !(a.dynamic || b.dynamic)) continue;
      if (&a.collider->Owner() == &b.collider->Owner()) continue;
      if (!Overlap(shapes[order[oi]], shapes[order[oj]])) continue;
      Collider* x = a.collider;
      Collider* y = b.collider;
      if (x->Id() > y->Id()) std::swap(x, y);
      found_.push_back({(uint64_t(x->Id()) << 32) | y->Id(), Ref<Collider>(x), Ref<Collider>(y)});
    }
  }
  std::sort(found_.begin(), found_.end(), [](const Pair& p, const Pair& q) { return p.key < q.key; });

  // Compare with the pairs of the last step: leaves, then enters, then stays.
  std::vector<Pair> previous;
  previous.swap(pairs_);
  pairs_ = found_;
  std::vector<const Pair*> left, entered, stayed;
  size_t i = 0, j = 0;
  while (i < previous.size() || j < found_.size()) {
    if (j == found_.size() || (i < previous.size() && previous[i].key < found_[j].key)) {
      left.push_back(&previous[i++]);
    } else if (i == previous.size() || found_[j].key < previous[i].key) {
      entered.push_back(&found_[j++]);
    } else {
      stayed.push_back(&found_[j]);
      ++i;
      ++j;
    }
  }
  // Each call may deactivate or destroy either side; check before every call.
  auto live = [](const Pair& p) {
    return p.a && p.b && p.a->Owner().IsActiveInScene() && p.b->Owner().IsActiveInScene();
  };
  auto stillPaired = [this](const Pair& p) {
    return std::binary_search(pairs_.begin(), pairs_.end(), p, [](const Pair& x, const Pair& y) { return x.key < y.key; });
  };
  for (const Pair* p : left) {
    if (!live(*p)) continue;
    Dispatch(kHookLeave, *p->a, *p->b);
    if (live(*p)) Dispatch(kHookLeave, *p->b, *p->a);
  }
  for (const Pair* p : entered) {
    if (!live(*p) || !stillPaired(*p)) continue;
    Dispatch(kHookEnter, *p->a, *p->b);
    if (live(*p) && stillPaired(*p)) Dispatch(kHookEnter, *p->b, *p->a);
  }
  for (const Pair* p : stayed) {
    if (!live(*p) || !stillPaired(*p)) continue;
    Dispatch(kHookStay, *p->a, *p->b);
    if (live(*p) && stillPaired(*p)) Dispatch(kHookStay, *p->b, *p->a);
  }
}

void PhysicsWorld::Dispatch(uint32_t hook, Collider& self, Collider& other) {
  GameObject& owner = self.Owner();
  const Ref<Collider> otherRef(other);
  const Ref<GameObject> ownerRef(owner);
  for (size_t i = 0; i < owner.Components().size(); ++i) {
    if (!ownerRef || !owner.IsActiveInScene() || !otherRef || !other.Owner().IsActiveInScene()) return;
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
    if (!c->Owner().IsActiveInScene() || (c->isTrigger && !hitTriggers)) continue;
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
