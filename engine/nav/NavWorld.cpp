// The navigation world's queries on the built navmesh: nearest points, paths, the crowd's size.
#include "engine/nav/NavWorldParts.h"

#include <DetourNavMeshQuery.h>

namespace eng {

using namespace navparts;

namespace {

constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 256;
// How far (in X and Z) a point may lie from the navmesh and still be found on it.
constexpr float kSearchReach = 5.0f;

}  // namespace

NavWorld::NavWorld() = default;

NavWorld::~NavWorld() = default;

bool NavWorld::Nearest(Vec3 p, unsigned int& ref, Vec3& point) const {
  if (!query_ || !Finite(p)) return false;
  const float center[3] = {p.x, settings_.floorMin.y, p.z};
  const float reach[3] = {kSearchReach, settings_.agentHeight, kSearchReach};
  dtPolyRef found = 0;
  float at[3];
  if (dtStatusFailed(query_->findNearestPoly(center, reach, &mesh_->filter, &found, at)) || !found) return false;
  ref = found;
  point = Vec3(at[0], at[1], at[2]);
  return true;
}

std::optional<Vec3> NavWorld::ClosestPoint(Vec3 p) const {
  unsigned int ref;
  Vec3 point;
  if (!Nearest(p, ref, point)) return std::nullopt;
  return point;
}

bool NavWorld::FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
  corners.clear();
  unsigned int startRef, endRef;
  Vec3 start, end;
  if (!Nearest(from, startRef, start) || !Nearest(to, endRef, end)) return false;
  dtPolyRef path[kMaxPathPolys];
  int count = 0;
  if (dtStatusFailed(query_->findPath(startRef, endRef, &start.x, &end.x, &mesh_->filter, path, &count, kMaxPathPolys)) ||
      count == 0)
    return false;
  // Out of reach: walk to the nearest point of the last polygon the search got to.
  if (path[count - 1] != endRef) {
    const Vec3 goal = end;
    query_->closestPointOnPoly(path[count - 1], &goal.x, &end.x, nullptr);
  }
  float points[kMaxCorners * 3];
  int n = 0;
  if (dtStatusFailed(query_->findStraightPath(&start.x, &end.x, path, count, points, nullptr, nullptr, &n, kMaxCorners)))
    return false;
  for (int i = 0; i < n; ++i) corners.emplace_back(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
  return n > 0;
}

int NavWorld::CrowdSize() const {
  if (!crowd_) return 0;
  int count = 0;
  for (int i = 0; i < crowd_->getAgentCount(); ++i) count += crowd_->getAgent(i)->active ? 1 : 0;
  return count;
}

}  // namespace eng
