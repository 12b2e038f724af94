/*
 * Builds the vertices of the drawable shapes in code, once, in the constructor. One MeshBuilder is
 * filled with primitives, then Add moves its vertices to the end of one shared list, returns the
 * range they take there and leaves the builder empty for the next shape. NewModel registers a
 * name, and the range is stored in the Model it returns; machines get a second range for the part
 * that moves. Figures differ: their body parts go to parts_, each built around its own joint.
 * After construction the public methods just read, so ranges and looked-up models stay good for
 * the library's life.
 */
#include "render/ModelLibrary.h"

#include <glm/gtc/matrix_transform.hpp>

namespace render {

namespace {

const Vec3 kWhite{0.97f, 0.97f, 0.95f};
const Vec3 kDark{0.22f, 0.22f, 0.25f};
const Vec3 kSteel{0.74f, 0.76f, 0.8f};
const Vec3 kDarkSteel{0.32f, 0.33f, 0.36f};
const Vec3 kGriddle{0.16f, 0.16f, 0.18f};
const Vec3 kRed{0.88f, 0.18f, 0.18f};
const Vec3 kBun{0.9f, 0.6f, 0.27f};
const Vec3 kPatty{0.42f, 0.22f, 0.12f};
const Vec3 kCheese{1.0f, 0.78f, 0.18f};
const Vec3 kLettuce{0.38f, 0.76f, 0.26f};
const Vec3 kFry{1.0f, 0.83f, 0.33f};
const Vec3 kSoda{0.35f, 0.16f, 0.08f};
const Vec3 kGlass{0.62f, 0.8f, 0.92f};
const Vec3 kLeaf{0.25f, 0.62f, 0.3f};

Paint Fixed(Vec3 c) { return Paint::Fixed(c); }
Paint Tint() { return Paint::Tinted(); }

// glm wants radians, so the rotation helpers convert from degrees. In a product the right-hand
// matrix acts first: Translate(p) * RotateZ(a) turns a shape about its own origin and then moves
// it to p.
Mat4 Translate(Vec3 v) { return glm::translate(Mat4(1.0f), v); }
Mat4 RotateX(float deg) { return glm::rotate(Mat4(1.0f), glm::radians(deg), Vec3(1, 0, 0)); }
Mat4 RotateY(float deg) { return glm::rotate(Mat4(1.0f), glm::radians(deg), Vec3(0, 1, 0)); }
Mat4 RotateZ(float deg) { return glm::rotate(Mat4(1.0f), glm::radians(deg), Vec3(0, 0, 1)); }

// A stack from y 0 to 1 in which each layer starts where the one below ends: 0.22, 0.4, 0.46,
// 0.52, 0.78 and 0.98. Changing one height means moving the layers above it.
void Burger(MeshBuilder& b) {
  b.Cylinder({0, 0, 0}, 0.42f, 0.46f, 0.22f, 12, Fixed(kBun));
  b.Cylinder({0, 0.22f, 0}, 0.49f, 0.49f, 0.18f, 12, Fixed(kPatty));
  // Turned by 45 degrees, the slice's corners reach 0.37 * 1.414 = 0.52 from the axis and poke out
  // past the 0.49 patty, while the middles of its sides stay inside it.
  b.SetTransform(RotateY(45.0f));
  b.Box({-0.37f, 0.4f, -0.37f}, {0.37f, 0.46f, 0.37f}, Fixed(kCheese));
  // A transform stays in force for what is added later, so it goes back to identity before the
  // next layer.
  b.SetTransform(Mat4(1.0f));
  b.Cylinder({0, 0.46f, 0}, 0.5f, 0.5f, 0.06f, 10, Fixed(kLettuce));
  b.Cylinder({0, 0.52f, 0}, 0.47f, 0.4f, 0.26f, 12, Fixed(kBun));
  b.Cylinder({0, 0.78f, 0}, 0.4f, 0.18f, 0.2f, 12, Fixed(kBun));
  b.Cylinder({0, 0.98f, 0}, 0.18f, 0.0f, 0.02f, 12, Fixed(kBun));
}

void Soda(MeshBuilder& b) {
  b.Cylinder({0, 0, 0}, 0.3f, 0.36f, 0.36f, 12, Tint());
  b.Cylinder({0, 0.36f, 0}, 0.365f, 0.39f, 0.16f, 12, Fixed(kWhite));
  b.Cylinder({0, 0.52f, 0}, 0.39f, 0.44f, 0.28f, 12, Tint());
  b.Cylinder({0, 0.8f, 0}, 0.47f, 0.45f, 0.06f, 12, Fixed(kWhite));
  // The straw leans 12 degrees towards +x. Its foot dips slightly into the lid, which hides the
  // slanted bottom edge, and its highest corner ends at 0.86 + 0.136 = 0.996, just under the top
  // of the unit box.
  b.SetTransform(Translate({0.08f, 0.86f, 0}) * RotateZ(-12.0f));
  b.Box({-0.04f, 0.0f, -0.04f}, {0.04f, 0.13f, 0.04f}, Fixed({1.0f, 0.85f, 0.3f}));
  b.SetTransform(Mat4(1.0f));
}

void Fries(MeshBuilder& b) {
  // Sticks first, fanned out, then the box in front of them.
  const float xs[] = {-0.26f, -0.13f, 0.0f, 0.13f, 0.26f};
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 5; ++i) {
      const float z = row == 0 ? -0.1f : 0.08f;
      // Sticks lean outwards in proportion to their distance from the middle: x -0.26 gives -7.8
      // degrees and x 0.26 gives 7.8. The second row leans 4 degrees more to +x so that the rows
      // do not line up.
      const float tilt = (xs[i] * 30.0f) + (row == 0 ? 0.0f : 4.0f);
      // Height alternates between 0.9 and 0.96 along a row and also between the rows, so direct
      // neighbours differ.
      const float h = 0.9f + 0.06f * static_cast<float>((i + row) % 2);
      // Sticks pivot at y 0.35, below the box's rim at 0.62, so their lower ends stay inside the
      // box. The 0.35 is taken off the length in the next line to make h the height of the top
      // before tilting.
      b.SetTransform(Translate({xs[i] * 0.9f, 0.35f, z}) * RotateZ(-tilt));
      b.Box({-0.05f, 0.0f, -0.05f}, {0.05f, h - 0.35f, 0.05f}, Fixed(kFry));
    }
  }
  b.SetTransform(Mat4(1.0f));
  b.Prism({{-0.36f, 0.0f}, {0.36f, 0.0f}, {0.48f, 0.62f}, {-0.48f, 0.62f}}, -0.32f, 0.32f, Tint());
  // Starts at z 0.321, a hair in front of the box face at 0.32; faces in the same plane would
  // flicker against each other.
  b.Box({-0.2f, 0.3f, 0.321f}, {0.2f, 0.42f, 0.34f}, Fixed({1.0f, 0.84f, 0.2f}));
}

// Figure parts, in units of the figure's height.
void BuildPart(MeshBuilder& b, FigurePart part) {
  // Parts are placed relative to their joint at the origin, front towards +z, so turning the joint
  // carries them along. There is no default branch, so a compiler that warns about unhandled enum
  // values can point out a new part that was forgotten here.
  switch (part) {
    case FigurePart::Torso:  // stands on the hips
      b.Box({-0.14f, 0.0f, -0.085f}, {0.14f, 0.22f, 0.085f}, Tint());
      // The chest starts at 0.2, inside the waist box that ends at 0.22, so no gap shows between
      // them.
      b.Box({-0.16f, 0.2f, -0.09f}, {0.16f, 0.33f, 0.09f}, Tint());
      break;
    case FigurePart::Head:  // stands on the neck
      b.Box({-0.035f, 0.0f, -0.035f}, {0.035f, 0.04f, 0.035f}, Tint());
      b.Sphere({0, 0.11f, 0}, {0.1f, 0.105f, 0.1f}, 8, 6, Tint());
      // The face boxes end at z 0.1. The curved head lies a little further back at the eyes, about
      // 0.089, so they stand out from it.
      b.Box({-0.055f, 0.115f, 0.085f}, {-0.03f, 0.145f, 0.1f}, Fixed({0.1f, 0.1f, 0.12f}));
      b.Box({0.03f, 0.115f, 0.085f}, {0.055f, 0.145f, 0.1f}, Fixed({0.1f, 0.1f, 0.12f}));
      b.Box({-0.03f, 0.065f, 0.09f}, {0.03f, 0.078f, 0.1f}, Fixed({0.7f, 0.3f, 0.3f}));
      break;
    case FigurePart::Thigh:  // hangs from the hip joint
      b.Box({-0.058f, -0.23f, -0.065f}, {0.058f, 0.0f, 0.065f}, Tint());
      break;
    case FigurePart::Shin:  // hangs from the knee, shoe at the bottom
      b.Box({-0.052f, -0.2f, -0.055f}, {0.052f, 0.0f, 0.055f}, Tint());
      // The shoe reaches up to -0.195, past the shin's end at -0.2, to close the seam. It extends
      // to 0.1 in front but only 0.065 behind, which gives the foot its direction.
      b.Box({-0.058f, -0.245f, -0.065f}, {0.058f, -0.195f, 0.1f}, Fixed({0.18f, 0.16f, 0.16f}));
      break;
    case FigurePart::Arm:  // hangs from the shoulder
      b.Box({-0.045f, -0.3f, -0.048f}, {0.045f, 0.0f, 0.048f}, Tint());
      break;
    case FigurePart::Hand:  // hangs from the wrist
      b.Box({-0.04f, -0.065f, -0.042f}, {0.04f, 0.0f, 0.042f}, Tint());
      break;
    case FigurePart::Hair:  // on the neck joint, like the head
      // Slightly wider than the head and shifted back by 0.012, so its front gets to z 0.093 and
      // stays behind the eyes, whose front is at 0.1. The box below covers the back of the head.
      b.Sphere({0, 0.135f, -0.012f}, {0.108f, 0.095f, 0.105f}, 8, 4, Tint());
      b.Box({-0.105f, 0.07f, -0.11f}, {0.105f, 0.15f, 0.0f}, Tint());
      break;
    case FigurePart::Cap:
      // Headgear uses the neck joint too, so it follows the head without an offset of its own. It
      // starts at 0.17, below the crown of the head at 0.11 + 0.105 = 0.215.
      b.Cylinder({0, 0.17f, 0}, 0.108f, 0.095f, 0.07f, 10, Tint());
      b.Box({-0.08f, 0.17f, 0.0f}, {0.08f, 0.185f, 0.17f}, Tint());
      break;
    case FigurePart::ChefHat:
      b.Cylinder({0, 0.17f, 0}, 0.1f, 0.1f, 0.09f, 10, Tint());
      b.Sphere({0, 0.29f, 0}, {0.12f, 0.07f, 0.12f}, 8, 4, Tint());
      break;
    case FigurePart::Apron:  // on the hips, over the front
      // Fits closely over the torso: the waist's front is at 0.085 and the apron starts at 0.086.
      // It ends at y 0.2, where the chest begins and comes forward to 0.09. Making the torso
      // deeper means moving the apron as well.
      b.Box({-0.13f, -0.12f, 0.086f}, {0.13f, 0.2f, 0.1f}, Tint());
      break;
    case FigurePart::Tray:  // held in front at hand height
      b.Box({-0.17f, 0.0f, -0.12f}, {0.17f, 0.015f, 0.12f}, Fixed({0.75f, 0.2f, 0.15f}));
      b.Box({-0.09f, 0.015f, -0.07f}, {0.0f, 0.07f, 0.02f}, Fixed(kBun));
      b.Cylinder({0.07f, 0.015f, 0.0f}, 0.035f, 0.045f, 0.1f, 8, Fixed(kRed));
      break;
    case FigurePart::Count:
      break;
  }
}

}  // namespace

// Moves the builder's vertices to the end of vertices_ and returns where they landed. The range is
// measured before Take, while the builder still holds them. With 100 vertices stored and 36 in the
// builder, the result is first 100, count 36. Replacing the builder also drops any transform left
// in it, so the next mesh starts from scratch.
MeshRange ModelLibrary::Add(MeshBuilder& builder) {
  MeshRange r{static_cast<int>(vertices_.size()), static_cast<int>(builder.Vertices().size())};
  auto v = builder.Take();
  vertices_.insert(vertices_.end(), v.begin(), v.end());
  builder = MeshBuilder();
  return r;
}

// The index is taken before push_back, so it is the position the new model is about to get. The
// returned reference points into models_ and must not be kept across another NewModel call, which
// may move the elements. Names have to be unique: a repeated one would redirect the lookup to the
// newer model while both stay in models_.
Model& ModelLibrary::NewModel(const std::string& name, Vec3 defaultColor) {
  index_[name] = models_.size();
  models_.push_back(Model{name, {}, {}, WorkMotion::None, defaultColor, false});
  return models_.back();
}

// Builds each model in turn with the same builder. Add must run before the next shape is begun, or
// the two would merge into one mesh. The order of the NewModel calls is the order Names reports.
ModelLibrary::ModelLibrary() {
  // Room for the 27 models made below, so the vector does not have to grow on the way.
  models_.reserve(32);
  MeshBuilder b;

  b.Box({-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, Tint());
  // Add touches vertices_ and NewModel touches models_, so it does not matter which side of the
  // assignment is evaluated first.
  NewModel("box", Vec3(1.0f)).mesh = Add(b);

  // Runs from y -1 to 0, unlike the other solids, so a thicker slab grows downwards and its
  // walking surface stays put.
  b.Box({-0.5f, -1, -0.5f}, {0.5f, 0, 0.5f}, {Vec3(1.0f), 1.0f, 1.0f});
  NewModel("floor", {0.93f, 0.86f, 0.74f}).mesh = Add(b);

  // The body stops at 0.96 where the trim begins. Skirting and trim are deeper than the body, 0.56
  // and 0.54 against 0.5, and so stand out on both sides.
  b.Box({-0.5f, 0, -0.5f}, {0.5f, 0.96f, 0.5f}, Tint());
  b.Box({-0.5f, 0, -0.56f}, {0.5f, 0.07f, 0.56f}, Fixed({0.55f, 0.4f, 0.3f}));
  b.Box({-0.5f, 0.96f, -0.54f}, {0.5f, 1.0f, 0.54f}, Fixed({0.86f, 0.8f, 0.72f}));
  NewModel("wall", {0.97f, 0.93f, 0.85f}).mesh = Add(b);

  b.Box({-0.47f, 0, -0.45f}, {0.47f, 0.9f, 0.45f}, Tint());
  b.Box({-0.5f, 0.9f, -0.5f}, {0.5f, 1.0f, 0.5f}, Fixed({0.93f, 0.93f, 0.9f}));
  b.Box({-0.47f, 0.52f, 0.45f}, {0.47f, 0.62f, 0.47f}, Fixed({1.0f, 0.8f, 0.25f}));
  b.Box({-0.47f, 0.0f, 0.43f}, {0.47f, 0.06f, 0.46f}, Fixed(kDark));
  NewModel("counter", {0.86f, 0.3f, 0.24f}).mesh = Add(b);

  {
    b.Box({-0.48f, 0, -0.46f}, {0.48f, 0.7f, 0.46f}, Tint());
    b.Box({-0.5f, 0.7f, -0.5f}, {0.5f, 0.74f, 0.5f}, Fixed(kDarkSteel));
    b.Box({-0.46f, 0.74f, -0.38f}, {0.46f, 0.77f, 0.46f}, Fixed(kGriddle));
    b.Box({-0.5f, 0.74f, -0.5f}, {0.5f, 1.0f, -0.4f}, Fixed(kDarkSteel));
    for (float x : {-0.3f, -0.1f, 0.1f, 0.3f})
      b.Box({x - 0.035f, 0.52f, 0.46f}, {x + 0.035f, 0.6f, 0.5f}, Fixed(kRed));
    b.Box({-0.44f, 0.08f, 0.46f}, {0.44f, 0.42f, 0.48f}, Fixed({0.6f, 0.62f, 0.66f}));
    Model& m = NewModel("grill", kSteel);
    // Closes the fixed part. The patties added after this go into a range of their own, which lets
    // them be moved without the cabinet. The other machines are split in the same way.
    m.mesh = Add(b);
    for (float x : {-0.22f, 0.2f})
      b.Cylinder({x, 0.77f, 0.06f}, 0.14f, 0.14f, 0.05f, 10, Fixed(kPatty));
    m.working = Add(b);
    m.motion = WorkMotion::Sizzle;
  }

  {
    b.Box({-0.46f, 0, -0.44f}, {0.46f, 1.0f, 0.44f}, Tint());
    b.Box({-0.4f, 0.62f, 0.44f}, {0.4f, 0.94f, 0.46f}, Fixed(kWhite));
    // A cylinder is built along +y; the quarter turn about x points it along +z, so it becomes a
    // disc lying on the front panel at z 0.46.
    b.SetTransform(Translate({0, 0.78f, 0.46f}) * RotateX(90.0f));
    b.Cylinder({0, 0, 0}, 0.11f, 0.11f, 0.01f, 12, Fixed({0.2f, 0.45f, 0.85f}));
    b.SetTransform(Mat4(1.0f));
    b.Box({-0.38f, 0.18f, 0.3f}, {0.38f, 0.54f, 0.45f}, Fixed(kDark));
    b.Box({-0.4f, 0.16f, 0.3f}, {0.4f, 0.2f, 0.56f}, Fixed(kDarkSteel));
    for (float x : {-0.22f, 0.0f, 0.22f})
      b.Box({x - 0.04f, 0.47f, 0.34f}, {x + 0.04f, 0.54f, 0.42f}, Fixed(kSteel));
    Model& m = NewModel("soda_machine", {0.86f, 0.16f, 0.2f});
    m.mesh = Add(b);
    for (float x : {-0.22f, 0.0f, 0.22f})
      b.Box({x - 0.012f, 0.2f, 0.37f}, {x + 0.012f, 0.47f, 0.39f}, Fixed(kSoda));
    m.working = Add(b);
    m.motion = WorkMotion::Pour;
  }

  {
    b.Box({-0.48f, 0, -0.46f}, {0.48f, 0.72f, 0.46f}, Tint());
    b.Box({-0.5f, 0.72f, -0.5f}, {0.5f, 0.76f, 0.5f}, Fixed(kDarkSteel));
    // The oil's surface is at 0.765, 0.005 above the worktop's 0.76, so it shows instead of being
    // buried in the top.
    b.Box({-0.44f, 0.74f, -0.36f}, {0.44f, 0.765f, 0.36f}, Fixed({0.86f, 0.64f, 0.16f}));
    b.Box({-0.5f, 0.76f, -0.5f}, {0.5f, 0.9f, -0.4f}, Fixed(kDarkSteel));
    b.Box({-0.44f, 0.1f, 0.46f}, {0.44f, 0.45f, 0.48f}, Fixed({0.6f, 0.62f, 0.66f}));
    Model& m = NewModel("fries_machine", kSteel);
    m.mesh = Add(b);
    for (float x : {-0.22f, 0.22f}) {
      // The basket's floor at 0.72 is below the oil's surface at 0.765, so at rest it already sits
      // in the oil. Its fries and handle are in the same range and move with it.
      b.Box({x - 0.17f, 0.72f, -0.24f}, {x + 0.17f, 0.86f, 0.24f}, Fixed({0.45f, 0.46f, 0.5f}));
      b.Box({x - 0.15f, 0.86f, -0.22f}, {x + 0.15f, 0.89f, 0.22f}, Fixed(kFry));
      b.Box({x - 0.025f, 0.8f, 0.24f}, {x + 0.025f, 0.84f, 0.5f}, Fixed(kDark));
    }
    m.working = Add(b);
    m.motion = WorkMotion::Dip;
  }

  b.Box({-0.5f, 0.92f, -0.5f}, {0.5f, 1.0f, 0.5f}, Tint());
  // The two loops give the four corners, and each leg ends at 0.92, the underside of the top.
  for (float x : {-0.42f, 0.42f})
    for (float z : {-0.42f, 0.42f}) b.Box({x - 0.04f, 0, z - 0.04f}, {x + 0.04f, 0.92f, z + 0.04f}, Fixed(kDark));
  NewModel("table", {0.78f, 0.55f, 0.35f}).mesh = Add(b);

  b.Box({-0.45f, 0.44f, -0.45f}, {0.45f, 0.52f, 0.45f}, Tint());
  b.Box({-0.45f, 0.52f, -0.45f}, {0.45f, 1.0f, -0.36f}, Tint());
  for (float x : {-0.38f, 0.38f})
    for (float z : {-0.38f, 0.38f}) b.Box({x - 0.05f, 0, z - 0.05f}, {x + 0.05f, 0.44f, z + 0.05f}, Fixed(kDark));
  NewModel("chair", {0.96f, 0.62f, 0.22f}).mesh = Add(b);

  b.Cylinder({0, 0, 0}, 0.34f, 0.5f, 0.8f, 16, Tint());
  b.Cylinder({0, 0.8f, 0}, 0.5f, 0.5f, 0.2f, 16, Fixed({0.85f, 0.85f, 0.88f}));
  NewModel("plate", kWhite).mesh = Add(b);

  Burger(b);
  NewModel("burger", Vec3(1.0f)).mesh = Add(b);
  Soda(b);
  NewModel("soda", kRed).mesh = Add(b);
  Fries(b);
  NewModel("fries", kRed).mesh = Add(b);

  b.Box({-0.5f, 0, -0.5f}, {0.5f, 0.85f, 0.5f}, Tint());
  // The band rises above the note's 0.85. At a height of 0.04 the note is 0.034 thick and the band
  // adds the remaining 0.006.
  b.Box({-0.5f, 0.85f, -0.14f}, {0.5f, 1.0f, 0.14f}, Fixed({0.62f, 0.88f, 0.55f}));
  b.Box({-0.22f, 0.85f, -0.36f}, {0.22f, 0.98f, -0.24f}, Fixed({0.2f, 0.5f, 0.25f}));
  b.Box({-0.22f, 0.85f, 0.24f}, {0.22f, 0.98f, 0.36f}, Fixed({0.2f, 0.5f, 0.25f}));
  NewModel("money", {0.36f, 0.72f, 0.36f}).mesh = Add(b);

  // Registered without a mesh, so its range is empty: the name can be found, but the shape comes
  // from parts_, built at the end.
  NewModel("figure", {0.25f, 0.5f, 0.9f});

  b.Box({-0.5f, 0, -0.5f}, {-0.44f, 1.0f, 0.5f}, Fixed(kDark));
  b.Box({0.44f, 0, -0.5f}, {0.5f, 1.0f, 0.5f}, Fixed(kDark));
  b.Box({-0.44f, 0.95f, -0.5f}, {0.44f, 1.0f, 0.5f}, Fixed(kDark));
  b.Box({-0.44f, 0, -0.2f}, {0.44f, 0.95f, 0.2f}, Tint());
  b.Box({0.28f, 0.45f, 0.2f}, {0.36f, 0.5f, 0.32f}, Fixed(kSteel));
  NewModel("door", kGlass).mesh = Add(b);

  b.Box({-0.5f, 0, -0.5f}, {0.5f, 0.06f, 0.5f}, Fixed(kWhite));
  b.Box({-0.5f, 0.94f, -0.5f}, {0.5f, 1.0f, 0.5f}, Fixed(kWhite));
  b.Box({-0.5f, 0.06f, -0.5f}, {-0.45f, 0.94f, 0.5f}, Fixed(kWhite));
  b.Box({0.45f, 0.06f, -0.5f}, {0.5f, 0.94f, 0.5f}, Fixed(kWhite));
  b.Box({-0.025f, 0.06f, -0.5f}, {0.025f, 0.94f, 0.5f}, Fixed(kWhite));
  b.Box({-0.45f, 0.06f, -0.15f}, {0.45f, 0.94f, 0.15f}, Tint());
  NewModel("window", kGlass).mesh = Add(b);

  b.Box({-0.17f, 0.45f, -0.17f}, {0.17f, 1.0f, 0.17f}, Tint());
  // The outline lies in the x-y plane with its tip at the origin, and is extruded along z. The
  // shaft begins at 0.45, inside the head's flat top at 0.5, so the two join without a gap.
  b.Prism({{-0.5f, 0.5f}, {0.0f, 0.0f}, {0.5f, 0.5f}}, -0.17f, 0.17f, Tint());
  {
    Model& m = NewModel("arrow", {1.0f, 0.82f, 0.1f});
    m.mesh = Add(b);
    m.spins = true;
  }

  // Centred on the origin in y as well, from -0.5 to 0.5, so turning it flat keeps it centred on
  // the object. Shaft and head meet at 0.05.
  b.Prism({{-0.2f, -0.5f}, {0.2f, -0.5f}, {0.2f, 0.05f}, {-0.2f, 0.05f}}, -0.5f, 0.5f, Tint());
  b.Prism({{-0.5f, 0.05f}, {0.5f, 0.05f}, {0.0f, 0.5f}}, -0.5f, 0.5f, Tint());
  NewModel("ground_arrow", {0.3f, 0.85f, 0.35f}).mesh = Add(b);

  b.Box({-0.5f, 0, -0.5f}, {0.5f, 0.6f, 0.5f}, Tint());
  b.Box({-0.42f, 0.6f, -0.42f}, {0.42f, 1.0f, 0.42f}, Fixed({0.2f, 0.24f, 0.3f}));
  // The rim ends at the same height as the dark field. The front and back strips take the corners
  // and the side strips fit between them, so no two tops overlap in one plane.
  b.Box({-0.5f, 0.6f, -0.5f}, {0.5f, 1.0f, -0.42f}, Tint());
  b.Box({-0.5f, 0.6f, 0.42f}, {0.5f, 1.0f, 0.5f}, Tint());
  b.Box({-0.5f, 0.6f, -0.42f}, {-0.42f, 1.0f, 0.42f}, Tint());
  b.Box({0.42f, 0.6f, -0.42f}, {0.5f, 1.0f, 0.42f}, Tint());
  NewModel("paypoint", {0.35f, 0.78f, 1.0f}).mesh = Add(b);

  b.Box({-0.5f, 0, -0.5f}, {0.5f, 0.35f, 0.5f}, Tint());
  b.Box({-0.45f, 0.35f, -0.1f}, {0.45f, 0.5f, 0.45f}, Fixed(kDark));
  for (float x : {-0.3f, -0.1f, 0.1f, 0.3f})
    b.Box({x - 0.07f, 0.5f, 0.05f}, {x + 0.07f, 0.54f, 0.35f}, Fixed({0.85f, 0.85f, 0.85f}));
  // The screen is hinged at y 0.6 and its top leans back by 20 degrees, so its face looks up a
  // little. Its highest edge comes to about 0.996, still within the unit box.
  b.SetTransform(Translate({0, 0.6f, -0.3f}) * RotateX(-20.0f));
  b.Box({-0.4f, 0.0f, -0.06f}, {0.4f, 0.4f, 0.06f}, Fixed(kDark));
  b.Box({-0.34f, 0.06f, 0.061f}, {0.34f, 0.34f, 0.07f}, Fixed({0.35f, 0.85f, 0.6f}));
  b.SetTransform(Mat4(1.0f));
  // The stand ends at 0.62, above the screen's hinge at 0.6, so it reaches into the screen's lower
  // edge.
  b.Box({-0.06f, 0.35f, -0.36f}, {0.06f, 0.62f, -0.24f}, Fixed(kDark));
  NewModel("register", {0.55f, 0.57f, 0.62f}).mesh = Add(b);

  b.Box({-0.5f, 0, -0.5f}, {0.5f, 0.4f, 0.5f}, Tint());
  b.Box({-0.5f, 0.4f, -0.5f}, {0.5f, 1.0f, -0.42f}, Tint());
  b.Box({-0.5f, 0.4f, 0.42f}, {0.5f, 1.0f, 0.5f}, Tint());
  b.Box({-0.5f, 0.4f, -0.42f}, {-0.44f, 1.0f, 0.42f}, Tint());
  b.Box({0.44f, 0.4f, -0.42f}, {0.5f, 1.0f, 0.42f}, Tint());
  NewModel("tray", {0.75f, 0.22f, 0.16f}).mesh = Add(b);

  b.Cylinder({0, 0, 0}, 0.24f, 0.32f, 0.34f, 10, Tint());
  b.Cylinder({0, 0.34f, 0}, 0.34f, 0.34f, 0.04f, 10, Tint());
  b.Sphere({0, 0.6f, 0}, {0.3f, 0.26f, 0.3f}, 7, 5, Fixed(kLeaf));
  // The two smaller crowns are set off to the sides and overlap the big one; their tops are at
  // 0.98 and 1.0, which fills the height.
  b.Sphere({-0.16f, 0.78f, 0.05f}, {0.2f, 0.2f, 0.2f}, 6, 4, Fixed({0.3f, 0.7f, 0.32f}));
  b.Sphere({0.14f, 0.84f, -0.06f}, {0.18f, 0.16f, 0.18f}, 6, 4, Fixed({0.22f, 0.56f, 0.26f}));
  NewModel("plant", {0.78f, 0.42f, 0.26f}).mesh = Add(b);

  b.Cylinder({0, 0, 0}, 0.42f, 0.5f, 0.9f, 12, Tint());
  b.Cylinder({0, 0.9f, 0}, 0.5f, 0.46f, 0.1f, 12, Fixed(kDark));
  NewModel("trash_bin", {0.5f, 0.55f, 0.6f}).mesh = Add(b);

  b.Box({-0.5f, 0, -0.5f}, {0.5f, 1.0f, 0.5f}, Fixed(kDark));
  b.Box({-0.44f, 0.72f, 0.5f}, {0.44f, 0.9f, 0.55f}, Tint());
  for (int row = 0; row < 3; ++row) {
    // Rows run from the bottom up, at 0.12, 0.3 and 0.48. The last picture ends at 0.58, clear of
    // the title strip at 0.72. The white line, y + 0.03 to y + 0.07, is centred on the picture's
    // height of 0.1.
    const float y = 0.12f + 0.18f * static_cast<float>(row);
    b.Box({-0.4f, y, 0.5f}, {-0.1f, y + 0.1f, 0.53f}, Fixed(row == 0 ? kBun : row == 1 ? kRed : kFry));
    b.Box({0.0f, y + 0.03f, 0.5f}, {0.38f, y + 0.07f, 0.52f}, Fixed(kWhite));
  }
  NewModel("menu_board", {1.0f, 0.8f, 0.25f}).mesh = Add(b);

  b.Sphere({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 12, 8, Tint());
  NewModel("sphere", Vec3(1.0f)).mesh = Add(b);
  b.Cylinder({0, 0, 0}, 0.5f, 0.5f, 1.0f, 16, Tint());
  NewModel("cylinder", Vec3(1.0f)).mesh = Add(b);

  // Part uses the enum value as an index, and this loop fills the array in the same way. Count has
  // to stay the last enumerator, since it sets both the array's size and the end of this loop.
  for (size_t i = 0; i < static_cast<size_t>(FigurePart::Count); ++i) {
    BuildPart(b, static_cast<FigurePart>(i));
    parts_[i] = Add(b);
  }
}

// std::less<> on the map allows the search by string_view without making a std::string. The
// pointer leads into models_, which does not grow after construction.
const Model* ModelLibrary::Find(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : &models_[it->second];
}

// Walks models_ rather than index_, because the map would give the names in alphabetical order.
std::vector<std::string> ModelLibrary::Names() const {
  std::vector<std::string> names;
  for (const Model& m : models_) names.push_back(m.name);
  return names;
}

}  // namespace render
