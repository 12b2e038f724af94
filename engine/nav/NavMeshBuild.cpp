// Building the navmesh from the settings and the obstacles (Recast), and the path search
// and crowd that go with it (Detour).
#include "engine/nav/NavWorldParts.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>

namespace eng {

using namespace navparts;

namespace {

// Turns a flat rectangular floor and a list of boxes into a navmesh, a path search and a crowd.
// Build checks the settings, runs Recast's stages in order, each working on the result of earlier
// ones, and hands the polygons to Detour. All of it is made in locals, and the world's members
// change only after the last step that can fail, so a failed Build returns false and leaves the
// old navmesh and its agents in use. After the swap the registered agents join the new crowd.
// BuildFromScene does the same with boxes taken from the scene's colliders.
constexpr unsigned short kWalkableFlag = 1;
// A search that runs out of nodes ends with a partial path, which FindPath treats like a target
// out of reach.
constexpr int kMaxQueryNodes = 2048;
// Fifteen times the restaurant's floor at its cell size; a finer grid takes seconds and
// hundreds of megabytes to build (4,000 x 4,000 cells: 10 s, 574 MB).
constexpr int kMaxGridCells = 1024 * 1024;

// Keeps Recast's error lines so a failed build can say why.
class BuildContext : public rcContext {
public:
  // The base class needs true to pass log lines on to doLog; it switches the timers on too, so
  // they are turned off again.
  BuildContext() : rcContext(true) { enableTimer(false); }
  std::string errors;

protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category != RC_LOG_ERROR) return;
    if (!errors.empty()) errors += "; ";
    errors.append(msg, static_cast<size_t>(len));
  }
};

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

bool NavWorld::Build(const NavBuildSettings& s, const std::vector<NavBox>& obstacles, std::string* error) {
  // Comparisons with NaN are false, so the range checks below such as cellSize <= 0 would let one
  // through; this test has to come first.
  if (!Finite(s.floorMin) || !Finite(s.floorMax) || !std::isfinite(s.agentRadius) || !std::isfinite(s.agentHeight) ||
      !std::isfinite(s.agentClimb) || !std::isfinite(s.cellSize) || !std::isfinite(s.cellHeight))
    return Fail(error, "the settings hold a value that is not a number");
  // Written as a negated "less than" so that a floor of no width fails too. The y values are not
  // compared: floorMin.y alone sets the floor's height.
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
    // Negative half extents and rotations of other than unit length may pass, since AddBoxSpans
    // takes absolute values and normalises.
    if (!Finite(b.center) || !Finite(b.halfExtents) || !std::isfinite(b.rotation.w) || !std::isfinite(b.rotation.x) ||
        !std::isfinite(b.rotation.y) || !std::isfinite(b.rotation.z))
      return Fail(error, fmt::format("obstacle {} holds a value that is not a number", i));
  }

  const float floorY = s.floorMin.y;
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = 45.0f;
  // Height and radius round up and climb rounds down, so the mesh errs toward too little room.
  // With cellHeight 0.2, a height of 1.7 becomes 9 cells and a climb of 0.5 becomes 2.
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch)));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Both areas count cells: at cellSize 0.25 they are 0.5 and 25 square units. Smaller islands
  // than the first are dropped; regions below the second are merged into neighbours where
  // possible.
  cfg.minRegionArea = 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  // The floor lies in the middle of a voxel layer, so a slab whose top is level with it
  // rasterises to the same height and stays floor.
  cfg.bmin[0] = s.floorMin.x;
  // With cellHeight 0.2 and the floor at 0 the grid starts at -0.5. The floor is then 2.5 layers
  // up and fills layer 2, as does the top of a slab level with it.
  cfg.bmin[1] = floorY - 2.5f * cfg.ch;
  cfg.bmin[2] = s.floorMin.z;
  cfg.bmax[0] = s.floorMax.x;
  cfg.bmax[1] = floorY + s.agentHeight + 4.0f * cfg.ch;
  cfg.bmax[2] = s.floorMax.z;
  // Counted in doubles before rcCalcGridSize turns the size into ints, which a huge floor could
  // overflow. A floor of 100 x 80 at cellSize 0.1 has 800,000 cells and passes.
  const double cellsX = (double(s.floorMax.x) - s.floorMin.x) / s.cellSize;
  const double cellsZ = (double(s.floorMax.z) - s.floorMin.z) / s.cellSize;
  if (cellsX * cellsZ > kMaxGridCells)
    return Fail(error, fmt::format("the floor is {:.0f} x {:.0f} cells at cellSize {}, more than the {} a navmesh may have "
                                   "(it would take long and much memory to build); use a larger cellSize",
                                   cellsX, cellsZ, s.cellSize, kMaxGridCells));
  // A compact span keeps its open height in 8 bits, so a clearance of more than 255 cells could
  // never be met.
  if (cfg.walkableHeight > 255 || (cfg.bmax[1] - cfg.bmin[1]) / cfg.ch >= RC_SPAN_MAX_HEIGHT)
    return Fail(error, fmt::format("agentHeight ({}) is too many cellHeights ({}); use a larger cellHeight", s.agentHeight,
                                   s.cellHeight));
  // Erosion counts distance in a byte, two units to a cell: 127 cells give 254, while 128 would no
  // longer fit.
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
  // Floor with too little open height above it, such as under a low box, stops being walkable.
  // This needs all the obstacles in place.
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, FreeWith<rcFreeCompactHeightfield>> compact(rcAllocCompactHeightfield());
  if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
    return failed("the compact heightfield");
  // The later stages read only the compact heightfield, so the memory is given back now, not at
  // the end of the function.
  solid.reset();
  // Pulls the walkable area in from walls and floor edges by the agent's radius, so an agent's
  // centre may go right up to the mesh's edge. The distance field and regions must be built from
  // what is left.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact)) return failed("keeping the agent radius clear");
  if (!rcBuildDistanceField(&ctx, *compact)) return failed("the distance field");
  if (!rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return failed("the regions");

  std::unique_ptr<rcContourSet, FreeWith<rcFreeContourSet>> contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    return failed("the contours");
  // Recast does not count an empty result as an error, so a fully covered floor needs its own
  // check and message.
  if (contours->nconts == 0)
    return Fail(error, "no walkable floor is left: obstacles and the agent radius cover all of it");
  std::unique_ptr<rcPolyMesh, FreeWith<rcFreePolyMesh>> polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) return failed("the polygons");
  std::unique_ptr<rcPolyMeshDetail, FreeWith<rcFreePolyMeshDetail>> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
    return failed("the height detail");
  if (polys->npolys == 0) return Fail(error, "no walkable floor is left: obstacles and the agent radius cover all of it");
  // Detour's filter passes only polygons that share a flag with it, so a polygon with flags 0 is
  // closed to searches.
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
  // These three are in world units, unlike their namesakes in cfg, which count cells.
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
  // With DT_TILE_FREE_DATA the mesh owns the data once init succeeds and frees it with the tile;
  // until then it must be freed here.
  if (!built->mesh || dtStatusFailed(built->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return Fail(error, "the navmesh could not take its data");
  }
  built->query.reset(dtAllocNavMeshQuery());
  if (!built->query || dtStatusFailed(built->query->init(built->mesh.get(), kMaxQueryNodes)))
    return Fail(error, "the path search could not start");
  built->crowd.reset(dtAllocCrowd());
  // The crowd sizes its proximity grid by this radius, so an agentRadius of 0, which the checks
  // allow, is raised to 0.05.
  if (!built->crowd || !built->crowd->init(s.maxAgents, std::max(s.agentRadius, 0.05f), built->mesh.get()))
    return Fail(error, "the crowd could not start");
  // Walkers steer round each other with a light sampling of velocities: a restaurant's
  // few customers at walking pace need no finer search, and it is most of the crowd's cost.
  dtObstacleAvoidanceParams avoidance = *built->crowd->getObstacleAvoidanceParams(0);
  avoidance.adaptiveDivs = 5;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 1;
  // Slot 0 is the one agents use, because BaseParams leaves their obstacleAvoidanceType at zero.
  built->crowd->setObstacleAvoidanceParams(0, &avoidance);

  // The old crowd goes with its mesh; everyone joins the new one where they stand.
  for (NavAgent* a : agents_) {
    // Old slot numbers mean nothing in the new crowd. An agent whose Join fails below would
    // otherwise keep one and be taken for another agent.
    a->state_.crowdIndex = -1;
    a->state_.resting = false;
  }
  inCrowd_.clear();
  // This destroys the old mesh, search and crowd, so query_ and crowd_ must be pointed at the new
  // ones before anything uses them.
  mesh_ = std::move(built);
  query_ = mesh_->query.get();
  crowd_ = mesh_->crowd.get();
  // Set before the joins, because Nearest reads the floor height and agent height from settings_.
  settings_ = s;
  for (NavAgent* a : agents_) {
    a->state_.offMeshReported = false;
    // Join also requests kept destinations again. Slots go in order of registration: with
    // maxAgents 2 and three agents on the mesh, the third gets none.
    Join(*a);
  }
  return true;
}

bool NavWorld::BuildFromScene(Scene& scene, const NavBuildSettings& settings, std::string* error) {
  // The obstacles are a snapshot: a collider moved afterwards changes nothing until the next
  // build.
  return Build(settings, SceneObstacles(scene, settings), error);
}

}  // namespace eng
