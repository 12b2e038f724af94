#pragma once
// The shapes the renderer draws, built from code at start. An object is drawn when it
// carries an eng::Renderer that is shown; Renderer::model picks the shape by name and
// Renderer::size gives its size in world units along its own x, y and z:
//
//   each model fills the box x -size.x/2..size.x/2, y 0..size.y, z -size.z/2..size.z/2:
//   it stands on the object's position and its front faces +z.
//
//   name            what it is
//   "box"           a plain box (also what every unknown name draws)
//   "floor"         a tiled floor slab, 1-unit tiles in world space; its TOP lies at the
//                   object's position (y -size.y..0)
//   "wall"          a wall with skirting and a top trim
//   "counter"       a serving counter (food items are objects of their own on top)
//   "grill"         the burger grill: steel cabinet, hot plate, back splash; patties sizzle
//                   while it works
//   "soda_machine"  the soda fountain: tall body, dispenser nook, nozzles; pours while it works
//   "fries_machine" the fryer: cabinet, oil vat, two baskets that dip while it works
//   "table"         a table with four legs, top at size.y
//   "chair"         a chair facing +z (back rest at -z), seat at half its height
//   "plate"         a round plate
//   "burger", "soda", "fries"   the three foods
//   "money"         a banknote (a money token); lay it flat: size about 0.3 x 0.04 x 0.6
//   "figure"        a person; see below
//   "door"          a door panel in its frame
//   "window"        a window pane in its frame
//   "arrow"         the floating guide arrow, pointing down; it turns slowly on its own
//   "ground_arrow"  a flat arrow CENTRED on the object, pointing along local +y, flat in
//                   the local x-y plane (tilt it 90 degrees about x to lay it on the floor)
//   "paypoint"      a pay-in pad on the floor: dark square with a bright rim
//   "register"      a cash register
//   "tray"          a serving tray
//   "plant"         a potted plant
//   "trash_bin"     a waste bin
//   "menu_board"    a menu board (hang it on a wall, front +z)
//   "sphere", "cylinder"        plain solids
//
// Renderer::color tints each model's main surface; the default white leaves the model's
// own colour. Details (griddle, screens, food) keep their colours.
//
// "figure" is the one exception to the box rule: it keeps its proportions and is
// size.y tall (x and z are ignored). Its pose follows the eng::Animator on the same
// object (see FigurePose.h); Animator::figure picks the look: "player" (cap), "worker"
// (chef's hat and apron), "customer" (hair; shirt, trousers, skin and hair vary from one
// customer to the next). Renderer::color, when not white, is the shirt colour.
//
// Machines "work" while an eng::Animator on the object or one of its children last had
// the trigger "StartAnimation".
#include "render/MeshBuilder.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace render {

// Range of a mesh in the library's vertex list.
struct MeshRange {
  int first = 0;
  int count = 0;
  bool Empty() const { return count == 0; }
};

enum class WorkMotion { None, Sizzle, Pour, Dip };

struct Model {
  std::string name;
  MeshRange mesh;
  MeshRange working;  // the part that moves while the machine works
  WorkMotion motion = WorkMotion::None;
  Vec3 defaultColor{1.0f};  // what tinted surfaces show when the object's colour is white
  bool spins = false;       // turns slowly about its vertical axis (the guide arrow)
};

// Parts of a figure, in figure units (1 = the figure's height). Each hangs from or stands
// on its joint at the local origin.
enum class FigurePart { Torso, Head, Thigh, Shin, Arm, Hand, Hair, Cap, ChefHat, Apron, Tray, Count };

class ModelLibrary {
public:
  ModelLibrary();

  // The model of that name; null for unknown names (the renderer draws "box" then).
  const Model* Find(std::string_view name) const;
  const Model& Box() const { return *Find("box"); }
  MeshRange Part(FigurePart part) const { return parts_[static_cast<size_t>(part)]; }
  // Every model name, in the order of the table above.
  std::vector<std::string> Names() const;

  // Every mesh, one after the other (upload once).
  const std::vector<MeshVertex>& Vertices() const { return vertices_; }

private:
  MeshRange Add(MeshBuilder& builder);
  Model& NewModel(const std::string& name, Vec3 defaultColor);

  std::vector<MeshVertex> vertices_;
  std::vector<Model> models_;
  std::map<std::string, size_t, std::less<>> index_;
  MeshRange parts_[static_cast<size_t>(FigurePart::Count)];
};

}  // namespace render
