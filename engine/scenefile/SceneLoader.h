#pragma once
// Builds a scene from its JSON description:
//
//   { "templates": [object...], "objects": [object...],
//     "navmesh": { "floorMin": [x,y,z], "floorMax": [x,y,z], "agentRadius": r, ... } }
//   object: { "name", "tag", "active", "position", "rotation" (degrees), "scale",
//             "components": [ { "type": "BurgerMaker", "<field>": value, ... } ],
//             "children": [object...] }
//   or:     { "copyOf": "<template name>", "name", "position", ... } for a copy of a
//           template written out in place (so its parts have paths of their own).
//
// References are object paths ("Kitchen/Grill"), "Kitchen/Grill#BurgerMaker" for one
// component, and "Templates/Burger" for a template. Any misspelt key, wrong type, path
// that names nothing or required reference left empty stops the load with one error naming
// the file, the object and the field. A level whose objects carry a NavAgent but that
// has no "navmesh" loads with a warning: its walkers stand still.
#include "engine/scene/ComponentRegistry.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace eng {

class Scene;

class SceneLoader {
public:
  // A level file this large is not a level: it is refused before it is read.
  static constexpr std::uintmax_t kLargestLevel = 64u * 1024u * 1024u;

  // Loads into an empty scene and makes it live (all OnCreate hooks run). On failure
  // returns false with `error` set; the scene is then half built and should be dropped.
  static bool LoadFile(Scene& scene, const std::filesystem::path& path, std::string& error);
  static bool LoadJson(Scene& scene, const Json& document, const std::string& source, std::string& error);
  static bool LoadText(Scene& scene, std::string_view text, const std::string& source, std::string& error);
};

}  // namespace eng
