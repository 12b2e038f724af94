#include "engine/nav/NavWorld.h"

#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {

static_assert(sizeof(dtPolyRef) == sizeof(unsigned int), "the navmesh libraries use 32-bit polygon ids");

constexpr unsigned short kWalkableFlag = 1;
constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 256;
constexpr int kMaxQueryNodes = 2048;
// Fifteen times the restaurant's floor at its cell size; a finer grid takes seconds and
// hundreds of megabytes to build (4,000 x 4,000 cells: 10 s, 574 MB).
constexpr int kMaxGridCells = 1024 * 1024;
// How far (in X and Z) a point may lie from the navmesh and still be found on it.
constexpr float kSearchReach = 5.0f;
// An agent told to stop right at its destination stops this close to it.
constexpr float kArriveTolerance = 0.05f;
// A move of an agent's object larger than this was made by someone else.
constexpr float kMovedTolerance = 1e-3f;
// Moves up to this far are nudges the agent follows; longer ones put it down afresh.
constexpr float kNudgeReach = 1.0f;
// Slower than this, an agent keeps its facing.
constexpr float kTurnMinSpeed = 0.1f;
// Colliders whose top is this close to the floor are part of it, not in the way.
constexpr float kFloorTolerance = 0.05f;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* p) const {
    Free(p);
  }
};

// Keeps Recast's error lines so a failed build can say why.
class BuildContext : public rcContext {
public:
  BuildContext() : rcContext(true) { enableTimer(false); }
  std::string errors;

protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category != RC_LOG_ERROR) return;
    if (!errors.empty()) errors += "; ";
    errors.append(msg, static_cast<size_t>(len));
  }
};

float HorizontalDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Marks the cells of the heightfield that an obstacle box stands in as solid, from the
// box's bottom to its top over each cell (clamped to the heightfield). A cell counts as
// covered when the box reaches into it at all, so the box is grown by half a cell.
bool AddBoxSpans(rcContext& ctx, rcHeightfield& hf, const NavBox& box) {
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

float StopDistance(const NavAgent& agent) { return std::max(agent.stoppingDistance, kArriveTolerance); }

// The crowd's settings for an agent, from its scene-set fields, for standing still.
dtCrowdAgentParams BaseParams(const NavAgent& agent) {
  dtCrowdAgentParams p{};
  p.radius = std::max(agent.radius, 0.01f);
  p.height = std::max(agent.height, 0.01f);
  p.maxAcceleration = std::max(agent.acceleration, 0.0f);
  p.maxSpeed = std::max(agent.speed, 0.0f);
  p.collisionQueryRange = p.radius * 8.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  return p;
}

// Puts the agent's object at `p`, through its body if it has one (so the body knows it
// was moved, and takes its velocity from the move).
void MoveObject(NavAgent& agent, Vec3 p) {
  if (Rigidbody* body = agent.GetComponent<Rigidbody>())
    body->MoveTo(p);
  else
    agent.OwnerTransform().SetPosition(p);
}

std::string VecText(Vec3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }

}  // namespace

struct NavWorld::MeshData {
  std::unique_ptr<dtNavMesh, FreeWith<dtFreeNavMesh>> mesh;
  std::unique_ptr<dtNavMeshQuery, FreeWith<dtFreeNavMeshQuery>> query;
  std::unique_ptr<dtCrowd, FreeWith<dtFreeCrowd>> crowd;  // after the mesh: freed before it
  dtQueryFilter filter;
};

NavWorld::NavWorld() = default;

NavWorld::~NavWorld() = default;

// ---------------------------------------------------------------- building

bool NavWorld::Build(const NavBuildSettings& s, const std::vector<NavBox>& obstacles, std::string* error) {
  if (!Finite(s.floorMin) || !Finite(s.floorMax) || !std::isfinite(s.agentRadius) || !std::isfinite(s.agentHeight) ||
      !std::isfinite(s.agentClimb) || !std::isfinite(s.cellSize) || !std::isfinite(s.cellHeight))
    return Fail(error, "the settings hold a value that is not a number");
  if (!(s.floorMin.x < s.floorMax.x) || !(s.floorMin.z < s.floorMax.z))
    return Fail(error, fmt::format("floorMin {} must lie below floorMax {} in x and z", VecText(s.floorMin),
                                   VecText(s.floorMax)));
  if (s.cellSize <= 0.0f || s.cellHeight <= 0.0f)
    return Fail(error, fmt::format("cellSize ({}) and cellHeight ({}) must be above 0", s.cellSize, s.cellHeight));
  if (s.agentRadius < 0.0f || s.agentHeight <= 0.0f || s.agentClimb < 0.0f)
    return Fail(error, fmt::format("agentRadius ({}) and agentClimb ({}) must not be negative and agentHeight ({}) "
                                   "must be above 0",
                                   s.agentRadius, s.agentClimb, s.agentHeight));
  if (s.maxAgents < 1) return Fail(error, fmt::format("maxAgents ({}) must be at least 1", s.maxAgents));
  for (size_t i = 0; i < obstacles.size(); ++i) {
    const NavBox& b = obstacles[i];
    if (!Finite(b.center) || !Finite(b.halfExtents) || !std::isfinite(b.rotation.w) || !std::isfinite(b.rotation.x) ||
        !std::isfinite(b.rotation.y) || !std::isfinite(b.rotation.z))
      return Fail(error, fmt::format("obstacle {} holds a value that is not a number", i));
  }

  const float floorY = s.floorMin.y;
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = 45.0f;
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch)));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  // The floor lies in the middle of a voxel layer, so a slab whose top is level with it
  // rasterises to the same height and stays floor.
  cfg.bmin[0] = s.floorMin.x;
  cfg.bmin[1] = floorY - 2.5f * cfg.ch;
  cfg.bmin[2] = s.floorMin.z;
  cfg.bmax[0] = s.floorMax.x;
  cfg.bmax[1] = floorY + s.agentHeight + 4.0f * cfg.ch;
  cfg.bmax[2] = s.floorMax.z;
  const double cellsX = (double(s.floorMax.x) - s.floorMin.x) / s.cellSize;
  const double cellsZ = (double(s.floorMax.z) - s.floorMin.z) / s.cellSize;
  if (cellsX * cellsZ > kMaxGridCells)
    return Fail(error, fmt::format("the floor is {:.0f} x {:.0f} cells at cellSize {}, more than the {} a navmesh may have "
                                   "(it would take long and much memory to build); use a larger cellSize",
                                   cellsX, cellsZ, s.cellSize, kMaxGridCells));
  if (cfg.walkableHeight > 255 || (cfg.bmax[1] - cfg.bmin[1]) / cfg.ch >= RC_SPAN_MAX_HEIGHT)
    return Fail(error, fmt::format("agentHeight ({}) is too many cellHeights ({}); use a larger cellHeight", s.agentHeight,
                                   s.cellHeight));
  if (cfg.walkableRadius > 127)
    return Fail(error, fmt::format("agentRadius ({}) is too many cellSizes ({}); use a larger cellSize", s.agentRadius,
                                   s.cellSize));
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  BuildContext ctx;
  auto failed = [&](const char* step) {
    return Fail(error, ctx.errors.empty() ? fmt::format("building the navmesh failed at {}", step)
                                          : fmt::format("building the navmesh failed at {}: {}", step, ctx.errors));
  };

  std::unique_ptr<rcHeightfield, FreeWith<rcFreeHeightField>> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return failed("the heightfield");
  // The floor's two triangles are walkable; the obstacles are solid blocks on it. With no
  // merge threshold an obstacle whose top is above the floor's voxel never turns into floor.
  const float floorVerts[4][3] = {{s.floorMin.x, floorY, s.floorMin.z},
                                  {s.floorMax.x, floorY, s.floorMin.z},
                                  {s.floorMax.x, floorY, s.floorMax.z},
                                  {s.floorMin.x, floorY, s.floorMax.z}};
  if (!rcRasterizeTriangle(&ctx, floorVerts[0], floorVerts[2], floorVerts[1], RC_WALKABLE_AREA, *solid, 0) ||
      !rcRasterizeTriangle(&ctx, floorVerts[0], floorVerts[3], floorVerts[2], RC_WALKABLE_AREA, *solid, 0))
    return failed("rasterising the floor");
  for (const NavBox& b : obstacles)
    if (!AddBoxSpans(ctx, *solid, b)) return failed("adding the obstacles");
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, FreeWith<rcFreeCompactHeightfield>> compact(rcAllocCompactHeightfield());
  if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
    return failed("the compact heightfield");
  solid.reset();
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact)) return failed("keeping the agent radius clear");
  if (!rcBuildDistanceField(&ctx, *compact)) return failed("the distance field");
  if (!rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return failed("the regions");

  std::unique_ptr<rcContourSet, FreeWith<rcFreeContourSet>> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return failed("the contours");
  if (contours->nconts == 0)
    return Fail(error, "no walkable floor is left: obstacles and the agent radius cover all of it");
  std::unique_ptr<rcPolyMesh, FreeWith<rcFreePolyMesh>> polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) return failed("the polygons");
  std::unique_ptr<rcPolyMeshDetail, FreeWith<rcFreePolyMeshDetail>> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
    return failed("the height detail");
  if (polys->npolys == 0) return Fail(error, "no walkable floor is left: obstacles and the agent radius cover all of it");
  for (int i = 0; i < polys->npolys; ++i) polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize))
    return Fail(error, fmt::format("the navmesh has too many vertices ({}); use a larger cellSize", polys->nverts));

  auto built = std::make_unique<MeshData>();
  built->mesh.reset(dtAllocNavMesh());
  if (!built->mesh || dtStatusFailed(built->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return Fail(error, "the navmesh could not take its data");
  }
  built->query.reset(dtAllocNavMeshQuery());
  if (!built->query || dtStatusFailed(built->query->init(built->mesh.get(), kMaxQueryNodes)))
    return Fail(error, "the path search could not start");
  built->crowd.reset(dtAllocCrowd());
  if (!built->crowd || !built->crowd->init(s.maxAgents, std::max(s.agentRadius, 0.05f), built->mesh.get()))
    return Fail(error, "the crowd could not start");
  // Walkers steer round each other with a light sampling of velocities: a restaurant's
  // few customers at walking pace need no finer search, and it is most of the crowd's cost.
  dtObstacleAvoidanceParams avoidance = *built->crowd->getObstacleAvoidanceParams(0);
  avoidance.adaptiveDivs = 5;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 1;
  built->crowd->setObstacleAvoidanceParams(0, &avoidance);

  // The old crowd goes with its mesh; everyone joins the new one where they stand.
  for (NavAgent* a : agents_) a->state_.crowdIndex = -1;
  mesh_ = std::move(built);
  query_ = mesh_->query.get();
  crowd_ = mesh_->crowd.get();
  settings_ = s;
  for (NavAgent* a : agents_) {
    a->state_.offMeshReported = false;
    Join(*a);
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

bool NavWorld::BuildFromScene(Scene& scene, const NavBuildSettings& settings, std::string* error) {
  return Build(settings, SceneObstacles(scene, settings), error);
}

// ---------------------------------------------------------------- queries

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

// ---------------------------------------------------------------- agents

const dtCrowdAgent* NavWorld::CrowdAgent(const NavAgent& agent) const {
  return agent.state_.crowdIndex >= 0 && crowd_ ? crowd_->getAgent(agent.state_.crowdIndex) : nullptr;
}

void NavWorld::Register(NavAgent& agent) {
  if (agent.state_.registered) return;
  agent.state_.registered = true;
  agent.state_.offMeshReported = false;
  agents_.push_back(&agent);
  Join(agent);
}

void NavWorld::Unregister(NavAgent& agent) {
  if (!agent.state_.registered) return;
  Leave(agent);
  agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
  agent.state_.registered = false;
}

bool NavWorld::Join(NavAgent& agent) {
  if (!crowd_) return false;
  NavAgent::State& s = agent.state_;
  const Vec3 position = agent.OwnerTransform().Position();
  s.lastPosition = position;
  unsigned int ref;
  Vec3 start;
  if (!Nearest(position, ref, start)) {
    if (!s.offMeshReported)
      Log::Error("NavAgent on '{}': no navmesh near {}; it stays where it is", agent.Owner().Path(), VecText(position));
    s.offMeshReported = true;
    return false;
  }
  const dtCrowdAgentParams params = BaseParams(agent);
  const int index = crowd_->addAgent(&start.x, &params);
  if (index < 0) {
    if (!s.offMeshReported)
      Log::Error("NavAgent on '{}': the crowd is full ({} agents); raise maxAgents", agent.Owner().Path(),
                 settings_.maxAgents);
    s.offMeshReported = true;
    return false;
  }
  s.crowdIndex = index;
  s.offMeshReported = false;
  if (s.hasDestination && !s.arrived && !RequestMove(agent)) {
    Log::Warning("NavAgent on '{}': destination {} is off the navmesh; it stands still", agent.Owner().Path(),
                 VecText(s.destination));
    s.hasDestination = false;
  }
  SyncParams(agent);
  return true;
}

void NavWorld::Leave(NavAgent& agent) {
  if (agent.state_.crowdIndex >= 0 && crowd_) crowd_->removeAgent(agent.state_.crowdIndex);
  agent.state_.crowdIndex = -1;
}

bool NavWorld::RequestMove(NavAgent& agent) {
  NavAgent::State& s = agent.state_;
  unsigned int ref;
  Vec3 target;
  if (!Nearest(s.destination, ref, target)) return false;
  s.target = target;
  s.arrived = false;
  s.remaining = kInfinity;
  if (s.crowdIndex >= 0) crowd_->requestMoveTarget(s.crowdIndex, ref, &target.x);
  return true;
}

bool NavWorld::SetDestination(NavAgent& agent, Vec3 target) {
  NavAgent::State& s = agent.state_;
  if (!Finite(target)) return false;
  const bool hadDestination = s.hasDestination, wasArrived = s.arrived;
  const Vec3 oldDestination = s.destination;
  s.destination = target;
  s.hasDestination = true;
  s.arrived = false;
  if (!crowd_) return true;  // walked to once the navmesh is built
  if (!RequestMove(agent)) {
    s.destination = oldDestination;
    s.hasDestination = hadDestination;
    s.arrived = wasArrived;
    return false;
  }
  return true;
}

bool NavWorld::Warp(NavAgent& agent, Vec3 position) {
  if (!Finite(position)) return false;
  NavAgent::State& s = agent.state_;
  Vec3 placed = position;
  if (crowd_) {
    unsigned int ref;
    Vec3 onMesh;
    if (!Nearest(position, ref, onMesh)) return false;
    placed = Vec3(onMesh.x, position.y, onMesh.z);
  }
  MoveObject(agent, placed);
  s.hasDestination = false;
  s.arrived = false;
  if (s.registered && crowd_) {
    Leave(agent);
    Join(agent);
  }
  return true;
}

Vec3 NavWorld::Velocity(const NavAgent& agent) const {
  const dtCrowdAgent* a = CrowdAgent(agent);
  return a ? Vec3(a->vel[0], 0.0f, a->vel[2]) : Vec3(0.0f);
}

float NavWorld::PathLength(const dtCrowdAgent& a) const {
  const dtPathCorridor& corridor = a.corridor;
  if (corridor.getPathCount() == 0) return 0.0f;
  // The crowd already knows the next corners of the walk: along them, and then straight
  // on when they stop short of the end. That is exact for the last stretch, where
  // braking and arriving need it, and never more than the true length further out.
  const float* target = corridor.getTarget();
  float length = 0.0f;
  float x = a.npos[0], z = a.npos[2];
  for (int i = 0; i < a.ncorners; ++i) {
    length += std::hypot(a.cornerVerts[3 * i] - x, a.cornerVerts[3 * i + 2] - z);
    x = a.cornerVerts[3 * i];
    z = a.cornerVerts[3 * i + 2];
  }
  const bool reachesEnd = a.ncorners > 0 && (a.cornerFlags[a.ncorners - 1] & DT_STRAIGHTPATH_END);
  if (!reachesEnd) length += std::hypot(target[0] - x, target[2] - z);
  return length;
}

float NavWorld::RemainingDistance(const NavAgent& agent) const {
  const NavAgent::State& s = agent.state_;
  if (!s.hasDestination) return 0.0f;
  if (s.arrived) return HorizontalDistance(agent.OwnerTransform().Position(), s.target);
  const dtCrowdAgent* a = CrowdAgent(agent);
  if (!a || a->targetState != DT_CROWDAGENT_TARGET_VALID) return kInfinity;
  return PathLength(*a);
}

bool NavWorld::HasPath(const NavAgent& agent) const {
  const NavAgent::State& s = agent.state_;
  const dtCrowdAgent* a = CrowdAgent(agent);
  return s.hasDestination && a && (s.arrived || a->targetState == DT_CROWDAGENT_TARGET_VALID);
}

bool NavWorld::PathPending(const NavAgent& agent) const {
  const NavAgent::State& s = agent.state_;
  if (!s.hasDestination || s.arrived) return false;
  const dtCrowdAgent* a = CrowdAgent(agent);
  if (!a) return true;
  return a->targetState == DT_CROWDAGENT_TARGET_REQUESTING || a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// ---------------------------------------------------------------- stepping

void NavWorld::SyncParams(NavAgent& agent) {
  const NavAgent::State& s = agent.state_;
  dtCrowdAgentParams params = BaseParams(agent);
  const bool walking = s.hasDestination && !s.arrived;
  // Standing agents make no avoiding moves of their own: they stay put until pushed.
  if (walking) params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  if (walking && std::isfinite(s.remaining) && params.maxAcceleration > 0.0f) {
    // Brake so as to come to rest at the stopping distance. The crowd itself already slows
    // an agent within two radii of the end of its path, by the share of that distance left.
    const float left = std::max(0.0f, s.remaining - StopDistance(agent));
    // Planned at half the agent's acceleration: the crowd's avoidance eases off more gently
    // than it could, and the agent must still make the stop.
    const float brake = std::sqrt(params.maxAcceleration * left);
    const float crowdScale = std::min(1.0f, s.remaining / (2.0f * params.radius));
    if (crowdScale > 0.0f) params.maxSpeed = std::min(params.maxSpeed, brake / crowdScale);
  }
  crowd_->updateAgentParameters(s.crowdIndex, &params);
}

void NavWorld::Arrive(NavAgent& agent) {
  NavAgent::State& s = agent.state_;
  crowd_->resetMoveTarget(s.crowdIndex);
  dtCrowdAgent* a = crowd_->getEditableAgent(s.crowdIndex);
  for (int i = 0; i < 3; ++i) a->vel[i] = a->nvel[i] = a->dvel[i] = 0.0f;
  s.arrived = true;
  SyncParams(agent);
}

void NavWorld::WriteBack(NavAgent& agent, float dt) {
  NavAgent::State& s = agent.state_;
  const dtCrowdAgent* a = crowd_->getAgent(s.crowdIndex);
  if (s.hasDestination && !s.arrived && a->targetState == DT_CROWDAGENT_TARGET_VALID) {
    s.remaining = PathLength(*a);
    if (s.remaining <= StopDistance(agent)) Arrive(agent);
  }
  Transform& t = agent.OwnerTransform();
  const Vec3 next(a->npos[0], t.Position().y, a->npos[2]);
  MoveObject(agent, next);
  s.lastPosition = t.Position();

  // Turn toward the walk, no faster than angularSpeed.
  const float vx = a->vel[0], vz = a->vel[2];
  if (agent.angularSpeed > 0.0f && std::hypot(vx, vz) > kTurnMinSpeed) {
    const float want = glm::degrees(std::atan2(vx, vz));
    float delta = std::fmod(want - HeadingDegrees(t.Rotation()) + 540.0f, 360.0f) - 180.0f;
    const float step = agent.angularSpeed * dt;
    delta = std::clamp(delta, -step, step);
    t.SetRotation(glm::normalize(glm::angleAxis(glm::radians(delta), kUp) * t.Rotation()));
  }
}

void NavWorld::Update(float dt) {
  if (!crowd_ || !(dt > 0.0f)) return;
  for (NavAgent* agent : agents_) {
    NavAgent::State& s = agent->state_;
    const Vec3 position = agent->OwnerTransform().Position();
    const float moved = HorizontalDistance(position, s.lastPosition);
    if (moved > kMovedTolerance && s.crowdIndex >= 0 && moved <= kNudgeReach) {
      // Nudged by other code (a push out of a solid): the crowd agent follows as far as
      // the navmesh lets it, keeping its path and speed.
      dtCrowdAgent* a = crowd_->getEditableAgent(s.crowdIndex);
      const float to[3] = {position.x, a->npos[1], position.z};
      a->corridor.movePosition(to, query_, &mesh_->filter);
      dtVcopy(a->npos, a->corridor.getPos());
    } else if (moved > kMovedTolerance) {
      // Put somewhere else by other code (or off the navmesh until now): walk on from there.
      Leave(*agent);
      if (s.hasDestination) s.arrived = false;
      Join(*agent);
    }
    if (s.crowdIndex >= 0) SyncParams(*agent);
  }
  crowd_->update(dt, nullptr);
  for (NavAgent* agent : agents_)
    if (agent->state_.crowdIndex >= 0) WriteBack(*agent, dt);
}

}  // namespace eng
