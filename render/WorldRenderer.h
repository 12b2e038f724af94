#pragma once
// Draws the 3D part of the scene: every active object whose eng::Renderer is shown, by
// its model name (ModelLibrary.h), lit by a sun and the sky, with one instanced draw per
// shape. Each shape keeps its own room in the instance buffer and a vertex array that
// points there, so a frame binds one array a draw instead of pointing the attributes
// anew; the rooms are laid out again only when one outgrows its room. Figures are posed
// from their animators; their blob shadows (and the player's feet ring) are handed back for
// the interface pass to draw.
#include "render/GlApi.h"
#include "render/GlProgram.h"
#include "render/ModelLibrary.h"

#include <map>
#include <vector>

namespace eng {
class Camera;
class GameObject;
class Renderer;
class Scene;
}  // namespace eng

namespace render {

struct BlobShadow {
  Vec3 position;
  float radius;
  // The player's: a ring as wide as his body's reach marks where his feet are, and it lies
  // over the pads he walks onto.
  float ring = 0.0f;
};

class WorldRenderer {
public:
  WorldRenderer() = default;
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;
  ~WorldRenderer();

  bool Init(const GlApi& gl, GlDialect dialect, std::string& error);
  void Draw(const eng::Scene& scene, const eng::Camera& camera, float aspect, std::vector<BlobShadow>& shadows);
  // Instances drawn by the last Draw.
  size_t InstanceCount() const { return instanceCount_; }

private:
  struct Instance {
    Mat4 model;
    Vec4 color;
  };
  struct Bucket {
    MeshRange mesh;
    bool mirrored = false;
    std::vector<Instance> items;
    GLuint vao = 0;    // the mesh and this bucket's room of the instance buffer
    size_t first = 0;  // the room: instances first .. first + room - 1
    size_t room = 0;
  };

  void Gather(const eng::GameObject& object, const Mat4& parent, float seconds, std::vector<BlobShadow>& shadows);
  void Emit(MeshRange mesh, const Mat4& model, Vec4 color);
  void EmitFigure(const eng::GameObject& object, const eng::Renderer& renderer, const Mat4& world, float seconds,
                  std::vector<BlobShadow>& shadows);
  // Gives every bucket room for its instances (and a vertex array pointing there) when one
  // has outgrown its room.
  void Lay();
  void DrawBuckets(bool transparent);

  const GlApi* gl_ = nullptr;
  ModelLibrary models_;
  GlProgram program_;
  GLint viewProjLoc_ = -1, cameraLoc_ = -1, sunLoc_ = -1;
  GLuint meshVbo_ = 0, instanceVbo_ = 0;
  // Keyed by mesh start, mirroring and transparency, so the draw order never changes.
  std::map<int, Bucket> buckets_;
  std::vector<Instance> upload_;  // every room, laid end to end
  size_t instanceCount_ = 0;
  GLenum frontFace_ = 0;  // the winding set last, 0 before a draw
  // What a purchase's showcase pops this frame (drawn bigger by popScale_ about its place).
  const eng::GameObject* popping_ = nullptr;
  float popScale_ = 1.0f;
};

}  // namespace render
