#pragma once
// The scene's navigation: a navmesh built from the floor and the solid obstacles, path
// queries on it, and the crowd that walks every NavAgent. The crowd moves once per fixed
// step, before the bodies, and writes each agent's position back to its object: X and Z
// come from the navmesh, Y stays the object's own (its pivot height above the floor).
//
// Queries work on the floor plane: the height of a point asked about does not matter, and
// the points handed back lie on the navmesh (at the floor's height).
#include "engine/core/MathUtil.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
struct dtCrowdAgent;

namespace eng {

class NavAgent;
class Scene;

struct NavBuildSettings {
  // Opposite corners of the walkable floor rectangle; its height is floorMin.y.
  Vec3 floorMin{-10.0f, 0.0f, -10.0f};
  Vec3 floorMax{10.0f, 0.0f, 10.0f};
  // The walkers the mesh is made for: it keeps agentRadius away from obstacles and from
  // the floor's edge, and treats anything lower than agentHeight above the floor as in the way.
  float agentRadius = 0.4f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;
  // Voxel size of the build: smaller follows obstacles more closely and costs more.
  float cellSize = 0.1f;
  float cellHeight = 0.05f;
  int maxAgents = 64;
};

// A box in the way, in world space (a solid collider, or the box around a round one).
struct NavBox {
  Vec3 center{0.0f};
  Quat rotation = IdentityQuat();
  Vec3 halfExtents{0.5f};
};

class NavWorld {
public:
  NavWorld();
  ~NavWorld();
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  // Builds the navmesh and a fresh crowd. Agents already in the scene join it where they
  // stand and walk on to their destinations. On failure the previous navmesh (if any)
  // stays, false is returned and `error` says why.
  bool Build(const NavBuildSettings& settings, const std::vector<NavBox>& obstacles, std::string* error = nullptr);
  // Build with the scene's obstacles (see SceneObstacles).
  bool BuildFromScene(Scene& scene, const NavBuildSettings& settings, std::string* error = nullptr);
  // Solid colliders of active objects (not triggers, no rigid body) whose height range reaches
  // into the space above the floor that agents walk in; spheres and capsules as their boxes.
  static std::vector<NavBox> SceneObstacles(Scene& scene, const NavBuildSettings& settings);

  bool IsBuilt() const { return crowd_ != nullptr; }
  const NavBuildSettings& Settings() const { return settings_; }

  // Corners of the shortest walk from `from` to `to` (both moved onto the navmesh first),
  // starting with the start point and ending with the end point. When `to` cannot be
  // reached the walk ends at the reachable point nearest to it. False when either point is
  // far from the navmesh or there is no navmesh.
  bool FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;
  // The navmesh point nearest to `p`, if there is one within a few metres.
  std::optional<Vec3> ClosestPoint(Vec3 p) const;

  // One fixed step of the crowd.
  void Update(float dt);
  // Agents walking on the navmesh right now.
  int CrowdSize() const;

private:
  friend class NavAgent;

  struct MeshData;

  // NavAgent's side: its object became active, inactive or is going away.
  void Register(NavAgent& agent);
  void Unregister(NavAgent& agent);
  bool SetDestination(NavAgent& agent, Vec3 target);
  bool Warp(NavAgent& agent, Vec3 position);
  float RemainingDistance(const NavAgent& agent) const;
  bool HasPath(const NavAgent& agent) const;
  bool PathPending(const NavAgent& agent) const;
  Vec3 Velocity(const NavAgent& agent) const;

  bool Join(NavAgent& agent);
  void Leave(NavAgent& agent);
  bool RequestMove(NavAgent& agent);
  void Arrive(NavAgent& agent);
  void SyncParams(NavAgent& agent);
  void WriteBack(NavAgent& agent, float dt);
  // Wakes the resting agents that `agent` comes close to; rests `agent` when it stands
  // still with nobody close.
  void RestOrWake(NavAgent& agent, float dt);
  void Rest(NavAgent& agent);
  void Wake(NavAgent& agent);
  float PathLength(const dtCrowdAgent& a) const;
  const dtCrowdAgent* CrowdAgent(const NavAgent& agent) const;
  bool Nearest(Vec3 p, unsigned int& ref, Vec3& point) const;
  // Puts the agent's object at `p`, through its body if it has one (so the body knows it
  // was moved, and takes its velocity from the move).
  static void MoveObject(NavAgent& agent, Vec3 p);

  NavBuildSettings settings_;
  std::unique_ptr<MeshData> mesh_;
  dtNavMeshQuery* query_ = nullptr;  // owned by mesh_
  dtCrowd* crowd_ = nullptr;         // owned by mesh_
  std::vector<NavAgent*> agents_;    // enabled agents in the order they came, in the crowd or waiting
  unsigned steps_ = 0;               // crowd steps taken, for the work agents take turns at
  std::vector<NavAgent*> inCrowd_;   // by crowd index; null where no agent is
  std::vector<NavAgent*> awake_;     // the agents the crowd steps this step, not resting
};

}  // namespace eng
