/*
 * Each frame the object tree is walked from its roots, the shapes found are filed into buckets of
 * instances, and each bucket that holds some becomes one instanced draw. Draw sets the order:
 * Gather and EmitFigure work out matrices and hand them to Emit, Lay gives the buckets their
 * rooms, the items are copied through upload_ into the shared buffer, and DrawBuckets runs twice,
 * opaque before transparent. Init has to succeed first, since it builds the program and both
 * buffers. Buckets outlive the frame; only their items are cleared.
 */
#include "render/WorldRenderer.h"

#include "render/FigurePose.h"

#include "engine/anim/Animator.h"
#include "engine/input/Camera.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Renderer.h"
#include "game/player/CameraMovement.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace render {

namespace {

// aMaterial.x says how far the instance's tint replaces the vertex colour: at 1 the tint alone
// shows, at 0 the vertex keeps its own. Lay relies on these locations, 0 to 2 stepping per vertex
// and 3 to 7 per instance.
const char* kVertex = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aColor;
layout(location = 2) in vec2 aMaterial;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vColor;
out float vPattern;
out float vAlpha;
void main() {
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vColor = mix(aColor, aTint.rgb, aMaterial.x);
  vPattern = aMaterial.y;
  vAlpha = aTint.a;
  gl_Position = uViewProj * world;
}
)";

// Flat faces: the normal comes from the slope of the world position across the face.
const char* kFragment = R"(
precision highp float;
uniform vec3 uCamera;
uniform vec3 uSun;
in vec3 vWorld;
in vec3 vColor;
in float vPattern;
in float vAlpha;
out vec4 fragColor;
void main() {
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
  if (dot(n, uCamera - vWorld) < 0.0) n = -n;
  vec3 base = vColor;
  vec2 tile = vWorld.xz;
  vec2 cell = floor(tile);
  vec2 f = abs(fract(tile) - 0.5);
  float grout = smoothstep(0.5 - 2.0 * fwidth(tile.x), 0.5, max(f.x, f.y));
  float checker = mod(cell.x + cell.y, 2.0);
  float tiled = vPattern * step(0.7, n.y);  // tiles on the floor's top only
  base *= mix(1.0, (1.0 - 0.07 * checker) * (1.0 - 0.18 * grout), tiled);
  float sun = max(dot(n, uSun), 0.0);
  vec3 sky = mix(vec3(0.52, 0.47, 0.45), vec3(0.78, 0.82, 0.9), 0.5 + 0.5 * n.y);
  vec3 lit = base * (sky * 0.78 + vec3(1.0, 0.95, 0.86) * sun * 0.42);
  fragColor = vec4(lit * vAlpha, vAlpha);
}
)";

Mat4 Translate(Vec3 v) { return glm::translate(Mat4(1.0f), v); }
Mat4 RotateX(float deg) { return glm::rotate(Mat4(1.0f), glm::radians(deg), Vec3(1, 0, 0)); }
Mat4 RotateY(float deg) { return glm::rotate(Mat4(1.0f), glm::radians(deg), Vec3(0, 1, 0)); }
Mat4 RotateZ(float deg) { return glm::rotate(Mat4(1.0f), glm::radians(deg), Vec3(0, 0, 1)); }

// Translation * rotation * scale, put together directly: the same numbers as the three
// matrices multiplied, without the multiplications.
Mat4 LocalMatrix(const eng::Transform& t) {
  // Scaling the rotation's columns applies the scale before the turn, so an object stretches along
  // its own axes.
  Mat4 m = glm::mat4_cast(t.LocalRotation());
  const Vec3 scale = t.LocalScale();
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(t.LocalPosition(), 1.0f);
  return m;
}

bool IsWhite(Vec4 c) { return c.r >= 0.999f && c.g >= 0.999f && c.b >= 0.999f; }

// White counts as no colour chosen, so the model's default shows, but the alpha is kept: white at
// alpha 0.5 gives the default colour half transparent.
Vec4 Resolve(Vec4 color, Vec3 fallback) { return IsWhite(color) ? Vec4(fallback, color.a) : color; }

// The machine works while an animator on it, or on a child, last had "StartAnimation".
bool Working(const eng::GameObject& object) {
  auto working = [](const eng::GameObject& o) {
    const eng::Animator* a = o.GetComponent<eng::Animator>();
    return a && a->LastTrigger() == "StartAnimation";
  };
  // Only direct children are searched, not grandchildren. The object's own activity needs no test,
  // as Gather has already turned inactive ones away.
  if (working(object)) return true;
  for (const eng::GameObject* child : object.transform.Children())
    if (child->IsActive() && working(*child)) return true;
  return false;
}

// Colours that tell the customers apart, picked by the object's slot.
const Vec3 kShirts[] = {{0.95f, 0.75f, 0.2f}, {0.3f, 0.7f, 0.45f}, {0.85f, 0.35f, 0.55f}, {0.35f, 0.55f, 0.9f},
                        {0.6f, 0.4f, 0.85f},  {0.95f, 0.5f, 0.3f},  {0.2f, 0.75f, 0.8f},  {0.9f, 0.9f, 0.9f}};
const Vec3 kTrousers[] = {{0.2f, 0.25f, 0.4f}, {0.3f, 0.3f, 0.32f}, {0.45f, 0.32f, 0.22f}, {0.15f, 0.15f, 0.18f}};
const Vec3 kSkins[] = {{0.98f, 0.8f, 0.65f}, {0.85f, 0.64f, 0.46f}, {0.62f, 0.42f, 0.28f}, {0.45f, 0.3f, 0.2f}};
const Vec3 kHair[] = {{0.2f, 0.14f, 0.1f}, {0.45f, 0.28f, 0.15f}, {0.9f, 0.75f, 0.4f}, {0.12f, 0.12f, 0.14f},
                      {0.6f, 0.3f, 0.2f}};

template <class T, size_t N>
const T& Pick(const T (&table)[N], uint32_t key) {
  return table[key % N];
}

}  // namespace

WorldRenderer::~WorldRenderer() {
  // gl_ is null until Init is called, and then there is nothing to free. The GL context must still
  // be current here, and the GlApi given to Init must still exist.
  if (!gl_) return;
  if (meshVbo_) gl_->DeleteBuffers(1, &meshVbo_);
  if (instanceVbo_) gl_->DeleteBuffers(1, &instanceVbo_);
  for (auto& [key, bucket] : buckets_)
    if (bucket.vao) gl_->DeleteVertexArrays(1, &bucket.vao);
}

bool WorldRenderer::Init(const GlApi& gl, GlDialect dialect, std::string& error) {
  gl_ = &gl;
  if (!program_.Build(gl, dialect, kVertex, kFragment, error)) return false;
  viewProjLoc_ = program_.Uniform("uViewProj");
  cameraLoc_ = program_.Uniform("uCamera");
  sunLoc_ = program_.Uniform("uSun");

  gl.GenBuffers(1, &meshVbo_);
  gl.BindBuffer(GL_ARRAY_BUFFER, meshVbo_);
  const auto& v = models_.Vertices();
  gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)), v.data(), GL_STATIC_DRAW);
  gl.GenBuffers(1, &instanceVbo_);
  return true;
}

void WorldRenderer::Lay() {
  bool fits = true;
  // A bucket seen for the first time has no vertex array and counts as not fitting. One misfit
  // lays out everything again, because a grown room shifts those behind it.
  for (const auto& [key, bucket] : buckets_) fits = fits && bucket.vao && bucket.items.size() <= bucket.room;
  if (fits) return;
  // Room for twice what a bucket holds now, so a few more coins in flight fit.
  size_t next = 0;
  for (auto& [key, bucket] : buckets_) {
    // Three items get a room of 6, one item gets the minimum of 4, and a room never shrinks. New
    // rooms of 6 and 4 start at 0 and 6, and upload_ then holds 10.
    bucket.room = std::max(bucket.room, std::max<size_t>(4, 2 * bucket.items.size()));
    bucket.first = next;
    next += bucket.room;
  }
  // The draw uploads the rooms anew each frame; the arrays only point into the buffer.
  upload_.resize(next);
  const auto meshStride = static_cast<GLsizei>(sizeof(MeshVertex));
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  for (auto& [key, bucket] : buckets_) {
    if (!bucket.vao) {
      gl_->GenVertexArrays(1, &bucket.vao);
      gl_->BindVertexArray(bucket.vao);
      gl_->BindBuffer(GL_ARRAY_BUFFER, meshVbo_);
      gl_->EnableVertexAttribArray(0);
      gl_->VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, meshStride,
                               reinterpret_cast<void*>(offsetof(MeshVertex, position)));
      gl_->EnableVertexAttribArray(1);
      gl_->VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, meshStride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
      gl_->EnableVertexAttribArray(2);
      gl_->VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, meshStride, reinterpret_cast<void*>(offsetof(MeshVertex, tint)));
      for (GLuint i = 3; i <= 7; ++i) {
        gl_->EnableVertexAttribArray(i);
        // A divisor of 1 moves the attribute on once per instance. The vertex array remembers it,
        // so a later layout only renews the pointers.
        gl_->VertexAttribDivisor(i, 1);
      }
    } else {
      gl_->BindVertexArray(bucket.vao);
    }
    // VertexAttribPointer records whichever buffer is bound at the call, so the switch away from
    // the mesh buffer must come before the pointers below.
    gl_->BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t base = bucket.first * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c)
      gl_->VertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<void*>(base + offsetof(Instance, model) + c * sizeof(Vec4)));
    gl_->VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
  }
  gl_->BindVertexArray(0);
}

void WorldRenderer::Emit(MeshRange mesh, const Mat4& model, Vec4 color) {
  if (mesh.Empty()) return;
  // A negative determinant means an odd number of axes is flipped, which reverses the triangles'
  // winding; drawn with the usual front face, the mesh would lose its outer sides to culling.
  const bool mirrored = glm::determinant(Mat4(model)) < 0.0f;
  const bool transparent = color.a < 0.999f;
  // Mesh start 36, mirrored and opaque, gives (36 * 2 + 1) * 2 + 0 = 146. The lowest bit has to
  // stay the transparency, since DrawBuckets reads it back from the key.
  const int key = (mesh.first * 2 + (mirrored ? 1 : 0)) * 2 + (transparent ? 1 : 0);
  Bucket& b = buckets_[key];
  b.mesh = mesh;
  b.mirrored = mirrored;
  b.items.push_back({model, color});
}

// Builds a person out of parts, each joint's matrix multiplied onto the one it hangs from. Head,
// arms and tray follow the torso's lean, while the legs start from the hips and stay out of it.
void WorldRenderer::EmitFigure(const eng::GameObject& object, const eng::Renderer& renderer, const Mat4& world,
                               float seconds, std::vector<BlobShadow>& shadows) {
  const eng::GameObject* parent = object.transform.Parent();
  const eng::Animator* animator = object.GetComponent<eng::Animator>();
  if (!animator && parent) animator = parent->GetComponent<eng::Animator>();
  const eng::NavAgent* agent = object.GetComponent<eng::NavAgent>();
  if (!agent && parent) agent = parent->GetComponent<eng::NavAgent>();
  // Stays empty when neither the object nor its parent has an agent, which keeps unknown movement
  // apart from standing still.
  std::optional<bool> moving;
  if (agent) moving = eng::Length(agent->Velocity()) > 0.1f;
  const std::string_view state = animator ? FigureState(*animator, moving) : std::string_view("Idle");
  const std::string_view kind = animator ? std::string_view(animator->figure) : std::string_view();
  const uint32_t key = eng::IdOf(object).index;
  // Keeping the fraction of key * 0.618 spreads neighbouring slots: 1, 2 and 3 give about 0.618,
  // 0.236 and 0.854.
  const FigurePose pose = PoseFor(state, seconds, std::fmod(static_cast<float>(key) * 0.618f, 1.0f));

  const float height = renderer.size.y;
  // From here on lengths are fractions of the figure's height: the neck's 0.33 above the hips is
  // 0.594 for a height of 1.8.
  const Mat4 root = world * glm::scale(Mat4(1.0f), Vec3(height));
  const float alpha = renderer.color.a;
  // The different factors keep the colours from changing in step: slot 1 gets shirt 2, trousers 0,
  // skin 3 and hair 0.
  Vec3 shirt = Pick(kShirts, key * 7 + 3), trousers = Pick(kTrousers, key * 3 + 1);
  Vec3 skin = Pick(kSkins, key * 5 + 2), hair = Pick(kHair, key * 11 + 4);
  if (kind == "player") {
    shirt = {0.25f, 0.5f, 0.92f};
    trousers = {0.2f, 0.22f, 0.3f};
    skin = kSkins[0];
  } else if (kind == "worker") {
    shirt = {0.92f, 0.35f, 0.25f};
    trousers = {0.22f, 0.22f, 0.25f};
    skin = kSkins[1];
  }
  // Placed after the kinds, so a renderer colour other than white wins over the player's and
  // worker's shirts too.
  if (!IsWhite(renderer.color)) shirt = Vec3(renderer.color);
  auto paint = [alpha](Vec3 c) { return Vec4(c, alpha); };

  const Mat4 hips = root * Translate({0.0f, pose.hipHeight + pose.bob, 0.0f});
  const Mat4 torso = hips * RotateX(pose.lean);
  Emit(models_.Part(FigurePart::Torso), torso, paint(shirt));
  const Mat4 neck = torso * Translate({0.0f, 0.33f, 0.0f});
  Emit(models_.Part(FigurePart::Head), neck, paint(skin));
  if (kind == "player") {
    Emit(models_.Part(FigurePart::Hair), neck, paint({0.3f, 0.2f, 0.12f}));
    Emit(models_.Part(FigurePart::Cap), neck, paint({0.9f, 0.2f, 0.18f}));
  } else if (kind == "worker") {
    Emit(models_.Part(FigurePart::ChefHat), neck, paint({0.97f, 0.97f, 0.97f}));
    Emit(models_.Part(FigurePart::Apron), torso, paint({0.97f, 0.97f, 0.95f}));
  } else {
    Emit(models_.Part(FigurePart::Hair), neck, paint(hair));
  }
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? -1.0f : 1.0f;
    // A limb hangs along minus y, so the negated angle swings it towards plus z, the side the tray
    // is held on. Multiplying the spread by x opens both arms outwards.
    const Mat4 arm = torso * Translate({0.205f * x, 0.3f, 0.0f}) * RotateZ(pose.armSpread * x) * RotateX(-pose.arm[side]);
    Emit(models_.Part(FigurePart::Arm), arm, paint(shirt));
    Emit(models_.Part(FigurePart::Hand), arm * Translate({0.0f, -0.3f, 0.0f}), paint(skin));
    const Mat4 thigh = hips * Translate({0.072f * x, 0.0f, 0.0f}) * RotateX(-pose.thigh[side]);
    Emit(models_.Part(FigurePart::Thigh), thigh, paint(trousers));
    Emit(models_.Part(FigurePart::Shin), thigh * Translate({0.0f, -0.23f, 0.0f}) * RotateX(pose.knee[side]), paint(trousers));
  }
  if (pose.carrying) Emit(models_.Part(FigurePart::Tray), torso * Translate({0.0f, 0.2f, 0.3f}), paint(Vec3(1.0f)));

  const float shadow = 0.3f * height * std::abs(object.transform.LossyScale().x);
  float ring = 0.0f;
  if (kind == "player") {
    const eng::GameObject& body = parent && !object.GetComponent<eng::Collider>() ? *parent : object;
    const eng::Collider* collider = body.GetComponent<eng::Collider>();
    // A trigger collider marks a zone rather than a body, so it falls back to the shadow's radius,
    // as a missing collider does.
    ring = collider && !collider->isTrigger ? collider->radius : shadow;
  }
  shadows.push_back({Vec3(world[3]), shadow, ring});
}

void WorldRenderer::Gather(const eng::GameObject& object, const Mat4& parent, float seconds,
                           std::vector<BlobShadow>& shadows) {
  // Returning here drops the whole branch below. A renderer that is merely not shown hides its own
  // model while its children are still visited.
  if (!object.IsActive() || object.IsDestroying()) return;
  Mat4 world = parent * LocalMatrix(object.transform);
  if (&object == popping_) world = world * glm::scale(Mat4(1.0f), Vec3(popScale_));
  const eng::Renderer* r = object.GetComponent<eng::Renderer>();
  if (r && r->shown) {
    const Model* model = models_.Find(r->model);
    if (!model) model = &models_.Box();
    if (model->name == "figure") {
      EmitFigure(object, *r, world, seconds, shadows);
    } else {
      Mat4 m = world;
      // This is 120 degrees a second, one turn in three seconds. The wrap after 360 seconds falls
      // on 43200 degrees, exactly 120 turns, so there is no jump.
      if (model->spins) m = m * RotateY(std::fmod(seconds, 360.0f) * 120.0f);
      // The size goes into m only; the children inherit world and are not stretched by it.
      m = m * glm::scale(Mat4(1.0f), r->size);
      const Vec4 color = Resolve(r->color, model->defaultColor);
      Emit(model->mesh, m, color);
      if (!model->working.Empty()) {
        const bool working = Working(object);
        Mat4 motion(1.0f);
        bool visible = true;
        switch (model->motion) {
          case WorkMotion::Sizzle:
            if (working) motion = Translate({0.0f, 0.012f * std::abs(std::sin(seconds * 17.0f)), 0.0f});
            break;
          case WorkMotion::Pour:
            // Shown for 0.9 of every 1.2 seconds while working. An idle machine pours nothing,
            // whereas sizzling and dipping parts stay in view at rest.
            visible = working && std::fmod(seconds, 1.2f) < 0.9f;
            break;
          case WorkMotion::Dip:
            // The sine is first brought into 0 to 1, so the part sinks by 0 to 0.07 and never
            // rises above its rest; m then scales that by the model's size.
            if (working) motion = Translate({0.0f, -0.07f * (0.5f + 0.5f * std::sin(seconds * 2.4f)), 0.0f});
            break;
          case WorkMotion::None:
            break;
        }
        if (visible) Emit(model->working, m * motion, color);
      }
    }
  }
  for (const eng::GameObject* child : object.transform.Children()) Gather(*child, world, seconds, shadows);
}

void WorldRenderer::DrawBuckets(bool transparent) {
  for (const auto& [key, bucket] : buckets_) {
    const size_t count = bucket.items.size();
    const bool isTransparent = (key & 1) != 0;
    if (count == 0 || isTransparent != transparent) continue;
    const GLenum winding = bucket.mirrored ? GL_CCW : GL_CW;
    // Set only on a change. Draw resets frontFace_ to 0, so the first bucket drawn sets the
    // winding whatever was left behind before.
    if (winding != frontFace_) gl_->FrontFace(frontFace_ = winding);
    gl_->BindVertexArray(bucket.vao);
    gl_->DrawArraysInstanced(GL_TRIANGLES, bucket.mesh.first, bucket.mesh.count, static_cast<GLsizei>(count));
  }
}

void WorldRenderer::Draw(const eng::Scene& scene, const eng::Camera& camera, float aspect,
                         std::vector<BlobShadow>& shadows) {
  for (auto& [key, bucket] : buckets_) bucket.items.clear();
  // Wrapped as a double before narrowing: a float near 3600 still tells steps of about 0.00025
  // seconds apart, a fineness that a clock left to grow would lose.
  const float seconds = static_cast<float>(std::fmod(scene.time.time, 3600.0));
  const game::CameraMovement* follow = scene.FindFirst<game::CameraMovement>();
  popping_ = follow ? follow->Popping() : nullptr;
  popScale_ = follow ? follow->PopScale() : 1.0f;
  for (const eng::GameObject* root : scene.Roots()) Gather(*root, Mat4(1.0f), seconds, shadows);

  instanceCount_ = 0;
  for (const auto& [key, bucket] : buckets_) instanceCount_ += bucket.items.size();
  if (instanceCount_ == 0) return;
  Lay();
  // Only the front of each room is overwritten. What lies behind may be from earlier frames, but
  // the instance count keeps it from being drawn.
  for (const auto& [key, bucket] : buckets_) std::copy(bucket.items.begin(), bucket.items.end(), upload_.begin() + bucket.first);

  program_.Use();
  const Mat4 viewProj = camera.ViewProjection(aspect);
  gl_->UniformMatrix4fv(viewProjLoc_, 1, GL_FALSE, &viewProj[0][0]);
  const Vec3 eye = camera.ShownEye(aspect);
  gl_->Uniform3f(cameraLoc_, eye.x, eye.y, eye.z);
  const Vec3 sun = glm::normalize(Vec3(0.45f, 1.0f, -0.35f));
  gl_->Uniform3f(sunLoc_, sun.x, sun.y, sun.z);

  gl_->BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // The same buffer name is refilled, so the pointers in the vertex arrays stay valid, and new
  // storage lets the driver avoid waiting for draws that still read the old one.
  gl_->BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), upload_.data(),
                  GL_STREAM_DRAW);
  frontFace_ = 0;
  gl_->Enable(GL_DEPTH_TEST);
  gl_->DepthFunc(GL_LEQUAL);
  gl_->Enable(GL_CULL_FACE);
  gl_->CullFace(GL_BACK);
  gl_->Disable(GL_BLEND);
  gl_->DepthMask(GL_TRUE);
  // Opaque shapes go first and fill the depth buffer. The transparent ones are then tested against
  // it but do not write to it, so they cannot hide one another by depth.
  DrawBuckets(false);
  gl_->Enable(GL_BLEND);
  // The shader has already multiplied the colour by alpha, so the source factor is one; using
  // source alpha here would darken it twice.
  gl_->BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_->DepthMask(GL_FALSE);
  DrawBuckets(true);
  // Clearing the depth buffer obeys this mask too, so leaving it off would carry old depths into
  // the next frame.
  gl_->DepthMask(GL_TRUE);
  gl_->Disable(GL_CULL_FACE);
  gl_->FrontFace(GL_CCW);
  gl_->BindVertexArray(0);
}

}  // namespace render
