#pragma once
// What the navigation world's source files share: the Detour objects it owns, and the
// small helpers its parts (building, obstacles, queries, the crowd, steering) all use.
// Included by engine/nav's .cpp files only.
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

class rcContext;
struct rcHeightfield;

namespace eng {

static_assert(sizeof(dtPolyRef) == sizeof(unsigned int), "the navmesh libraries use 32-bit polygon ids");

namespace navparts {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* p) const {
    Free(p);
  }
};

inline float HorizontalDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

inline bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Marks the cells of the heightfield that an obstacle box stands in as solid, from the
// box's bottom to its top over each cell (clamped to the heightfield). A cell counts as
// covered when the box reaches into it at all, so the box is grown by half a cell.
bool AddBoxSpans(rcContext& ctx, rcHeightfield& hf, const NavBox& box);

// The crowd's settings for an agent, from its scene-set fields, for standing still.
dtCrowdAgentParams BaseParams(const NavAgent& agent);

inline std::string VecText(Vec3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }

}  // namespace navparts

struct NavWorld::MeshData {
  std::unique_ptr<dtNavMesh, navparts::FreeWith<dtFreeNavMesh>> mesh;
  std::unique_ptr<dtNavMeshQuery, navparts::FreeWith<dtFreeNavMeshQuery>> query;
  std::unique_ptr<dtCrowd, navparts::FreeWith<dtFreeCrowd>> crowd;  // after the mesh: freed before it
  dtQueryFilter filter;
};

}  // namespace eng
