// What stands in the agents' way: the scene's solid colliders as boxes, and each box
// rasterised into the heightfield the navmesh is built from.
#include "engine/nav/NavWorldParts.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"

#include <Recast.h>

#include <algorithm>

namespace eng {

using namespace navparts;

namespace {

// Colliders whose top is this close to the floor are part of it, not in the way.
constexpr float kFloorTolerance = 0.05f;

}  // namespace

bool navparts::AddBoxSpans(rcContext& ctx, rcHeightfield& hf, const NavBox& box) {
  const Vec3 h = glm::abs(box.halfExtents);
  const glm::mat3 axes = glm::mat3_cast(glm::normalize(box.rotation));
  const Vec3 reach = glm::abs(axes[0]) * h.x + glm::abs(axes[1]) * h.y + glm::abs(axes[2]) * h.z;
  const float grow = hf.cs * 0.5f;
  const Vec3 grown(h.x + grow, h.y, h.z + grow);
  const Vec3 up(axes[0].y, axes[1].y, axes[2].y);  // the world's vertical in box axes
  const float top = hf.bmax[1] - hf.bmin[1];
  // Cell columns under the box, clamped to the grid (in floats first: a box may be huge).
  auto cell = [&](float world, float origin, int count) {
    return static_cast<int>(std::clamp(std::floor((world - origin) / hf.cs), -1.0f, static_cast<float>(count)));
  };
  const int x0 = std::max(0, cell(box.center.x - reach.x - grow, hf.bmin[0], hf.width));
  const int x1 = std::min(hf.width - 1, cell(box.center.x + reach.x + grow, hf.bmin[0], hf.width));
  const int z0 = std::max(0, cell(box.center.z - reach.z - grow, hf.bmin[2], hf.height));
  const int z1 = std::min(hf.height - 1, cell(box.center.z + reach.z + grow, hf.bmin[2], hf.height));
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      // The vertical line through the cell's centre, in box coordinates: from + t * up.
      const Vec3 world(hf.bmin[0] + (x + 0.5f) * hf.cs, hf.bmin[1], hf.bmin[2] + (z + 0.5f) * hf.cs);
      const Vec3 from = glm::transpose(axes) * (world - box.center);
      float lo = -std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::max();
      bool hit = true;
      for (int i = 0; i < 3 && hit; ++i) {
        if (std::abs(up[i]) < 1e-6f) {
          hit = std::abs(from[i]) <= grown[i];
        } else {
          float a = (-grown[i] - from[i]) / up[i], b = (grown[i] - from[i]) / up[i];
          if (a > b) std::swap(a, b);
          lo = std::max(lo, a);
          hi = std::min(hi, b);
          hit = lo <= hi;
        }
      }
      if (!hit || hi < 0.0f || lo > top) continue;
      const int smin = static_cast<int>(std::floor(std::max(lo, 0.0f) / hf.ch));
      const int smax = std::max(smin + 1, static_cast<int>(std::ceil(std::min(hi, top) / hf.ch)));
      if (!rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin),
                     static_cast<unsigned short>(std::min(smax, RC_SPAN_MAX_HEIGHT)), RC_NULL_AREA, 0))
        return false;
    }
  }
  return true;
}

std::vector<NavBox> NavWorld::SceneObstacles(Scene& scene, const NavBuildSettings& settings) {
  std::vector<NavBox> out;
  const float floorY = settings.floorMin.y;
  for (Collider* c : scene.FindAll<Collider>()) {
    if (c->isTrigger || c->Body()) continue;
    const WorldShape w = c->World();
    if (w.aabbMax.y <= floorY + kFloorTolerance || w.aabbMin.y >= floorY + settings.agentHeight) continue;
    NavBox b;
    switch (w.shape) {
      case ColliderShape::Box:
        b.center = w.center;
        b.rotation = w.rotation;
        b.halfExtents = w.halfExtents;
        break;
      case ColliderShape::Sphere:
        b.center = w.center;
        b.halfExtents = Vec3(w.radius);
        break;
      case ColliderShape::Capsule:
        b.center = (w.segmentA + w.segmentB) * 0.5f;
        b.rotation = w.rotation;
        b.halfExtents = Vec3(w.radius, Distance(w.segmentA, w.segmentB) * 0.5f + w.radius, w.radius);
        break;
    }
    out.push_back(b);
  }
  return out;
}

}  // namespace eng
