/*
 * Turns a level into live objects in two stages: the object tree is built first and component
 * fields are read afterwards, so a reference may name an object written later. LoadFile hands its
 * text to LoadText, which parses it for LoadJson, which runs one Loader and then wakes the scene.
 * Build and BuildContents call each other down the tree, leaving lists of fields to set and copies
 * to fix, which Run works through in order. Those lists point into the JSON document, so it must
 * stay alive and unchanged until Run returns.
 */
#include "engine/scenefile/SceneLoader.h"

#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/scene/Scene.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/JsonDocument.h"

#include <set>
#include <unordered_map>

namespace eng {

namespace {

// Roots have depth 0 and the test is "greater than", so depth 64 still loads and depth 65 is
// refused.
constexpr int kMaxDepth = 64;  // of nested children and template copies
// Far more than any level holds. Copies of templates that hold copies multiply quickly:
// ten templates of ten copies each would make a billion objects.
constexpr size_t kMaxObjects = 100'000;
// Names in messages are cut to this length: a damaged file may hold a name of megabytes.
constexpr size_t kLongestObjectInMessage = 120;
constexpr size_t kLongestProblemInMessage = 300;

// Build refuses a key that is not listed here, so a new object key has to be added here as well as
// read somewhere.
const std::set<std::string, std::less<>> kObjectKeys = {"name",       "tag",      "active", "position", "rotation",
                                                        "scale",      "children", "components", "copyOf", "override"};

// Field values waiting to be read into one component. A component of a copy can have two or more
// of these, its template's entry and then its overrides; they are applied in list order, so the
// later value wins.
struct Pending {
  Component* component;
  const Json* description;
  std::string objectPath;
};

// Does one load and is then dropped. It is also the RefResolver handed to ReadField and to the
// field readers, so paths in field values are looked up among the objects this load has made.
class Loader final : public RefResolver {
public:
  Loader(Scene& scene, std::string source) : scene_(scene), source_(std::move(source)) {}

  // The steps depend on their order: build templates and objects, set fields, redirect the
  // references inside copies, check required fields, then build the navmesh. The first failure
  // ends the load and leaves in the scene what was made so far.
  bool Run(const Json& doc, std::string& error) {
    if (!doc.is_object()) return Fail(error, "", "the document must be a JSON object");
    for (auto& [key, value] : doc.items())
      if (key != "templates" && key != "objects" && key != "navmesh")
        return Fail(error, "", fmt::format("unknown key '{}'", key));
    if (doc.contains("templates")) {
      const Json& list = doc["templates"];
      if (!list.is_array()) return Fail(error, "", "'templates' must be an array");
      // Names are collected before anything is built, because Build looks up "copyOf" in this map
      // and not in the scene.
      for (const Json& t : list) {
        if (!t.is_object() || !t.contains("name") || !t["name"].is_string())
          return Fail(error, "", "every template needs a \"name\"");
        templates_[t["name"].get<std::string>()] = &t;
      }
      // Templates are built as real objects under the scene's holder, so they have paths, count
      // towards the object limit and have their fields set and checked like the rest.
      for (const Json& t : list)
        if (!Build(t, &scene_.Templates(), 0, error)) return false;
    }
    if (doc.contains("objects")) {
      const Json& list = doc["objects"];
      if (!list.is_array()) return Fail(error, "", "'objects' must be an array");
      for (const Json& o : list)
        if (!Build(o, nullptr, 0, error)) return false;
    }
    // Fields last: every path exists by now.
    for (const Pending& p : pending_)
      if (!SetFields(p, error)) return false;
    // A copy's references into its template name the template's parts: point them at the
    // copy's own (inner copies first, as they were made first).
    for (const Copy& c : copies_)
      if (c.original) RemapCopy(*c.original, *c.copy);
    // Checked after the whole list has been applied, so a required field counts as set whether it
    // came from a component's own entry or from an override.
    for (const Pending& p : pending_)
      if (const FieldInfo* missing = p.component->Type()->FirstMissing(*p.component))
        return Fail(error, p.objectPath,
                    fmt::format("component {}: required field '{}' is not set", p.component->Type()->Name(), missing->name));
    if (doc.contains("navmesh")) return BuildNavMesh(doc["navmesh"], error);
    WarnIfWalkersHaveNoNavMesh();
    return true;
  }

  // Matches the full path from the root exactly; there is no search by bare name. The holder of
  // the templates is not in the table, so "Templates" alone gives null while "Templates/Burger"
  // can be found.
  GameObject* ResolveObject(std::string_view path) override {
    const auto it = objects_.find(std::string(path));
    return it == objects_.end() ? nullptr : it->second;
  }

  // "Kitchen/Grill#BurgerMaker" splits into the object "Kitchen/Grill" and the component type
  // "BurgerMaker". Without '#', the first component that `fits` accepts is taken. Null comes with
  // `error` set.
  Component* ResolveComponent(std::string_view path, const std::type_info& type, bool (*fits)(Component*),
                              std::string& error) override {
    const size_t hash = path.find('#');
    // With no '#', `hash` is npos and substr returns the whole path.
    const std::string_view objectPath = path.substr(0, hash);
    GameObject* o = ResolveObject(objectPath);
    if (!o) {
      error = fmt::format("no object at path '{}'", objectPath);
      return nullptr;
    }
    if (hash != std::string_view::npos) {
      const std::string_view typeName = path.substr(hash + 1);
      // The first component with this type name decides: if it does not fit the field, the lookup
      // fails rather than trying another. Components without a registered type are passed over.
      for (const auto& c : o->Components())
        if (c->Type() && c->Type()->Name() == typeName) {
          if (fits(c.get())) return c.get();
          error = fmt::format("'{}' is not of the field's type", path);
          return nullptr;
        }
      error = fmt::format("object '{}' has no component {}", objectPath, typeName);
      return nullptr;
    }
    for (const auto& c : o->Components())
      if (fits(c.get())) return c.get();
    // Looked up for the message alone; the field's type may have no registered name.
    const ComponentType* wanted = ComponentRegistry::Instance().Find(type);
    error = fmt::format("object '{}' has no component {}", objectPath, wanted ? wanted->Name() : "of the field's type");
    return nullptr;
  }

private:
  // Returns false so that callers can report and leave in one statement. An empty `object` leaves
  // the object part out, for problems of the level as a whole.
  bool Fail(std::string& error, const std::string& object, const std::string& what) {
    const std::string problem = JsonDocument::Printable(what, kLongestProblemInMessage);
    error = object.empty() ? fmt::format("{}: {}", source_, problem)
                           : fmt::format("{}: object '{}': {}", source_, JsonDocument::Printable(object, kLongestObjectInMessage),
                                         problem);
    return false;
  }

  // A new object at `path`; null (with `error` set) when the level makes too many.
  GameObject* NewObject(const std::string& name, GameObject* parent, const std::string& path, std::string& error) {
    // Tested before creating: object number 100,000 is still made and the next one is refused.
    if (objects_.size() >= kMaxObjects) {
      Fail(error, path, fmt::format("the level makes more than {} objects (copies of templates included)", kMaxObjects));
      return nullptr;
    }
    GameObject& o = scene_.CreateObject(name, parent);
    // emplace would keep an older entry with the same path, so Build refuses a taken path before
    // calling this.
    objects_.emplace(path, &o);
    return &o;
  }

  std::string PathOf(GameObject* parent, const std::string& name) const {
    return parent ? parent->Path() + "/" + name : name;
  }

  // Applies just the keys that are present and leaves the rest alone. This lets Build call it
  // twice for a copy: with a template scale of [2,2,2] and a copy that gives only position
  // [3,0,1], the copy ends with both. Despite the name it also reads the tag and the active flag.
  bool ReadTransform(const Json& d, GameObject& o, const std::string& path, std::string& error) {
    std::string e;
    Vec3 v{0.0f};
    if (d.contains("position")) {
      // ReadField returns the reason as text, and an empty string means success.
      if (!(e = ReadField(d["position"], v, *this)).empty()) return Fail(error, path, "position: " + e);
      o.transform.SetLocalPosition(v);
    }
    if (d.contains("rotation")) {
      Quat q;
      if (!(e = ReadField(d["rotation"], q, *this)).empty()) return Fail(error, path, "rotation: " + e);
      o.transform.SetLocalRotation(q);
    }
    if (d.contains("scale")) {
      if (!(e = ReadField(d["scale"], v, *this)).empty()) return Fail(error, path, "scale: " + e);
      o.transform.SetLocalScale(v);
    }
    if (d.contains("tag")) {
      std::string tag;
      if (!(e = ReadField(d["tag"], tag, *this)).empty()) return Fail(error, path, "tag: " + e);
      o.SetTag(tag);
    }
    if (d.contains("active")) {
      bool active = true;
      if (!(e = ReadField(d["active"], active, *this)).empty()) return Fail(error, path, "active: " + e);
      o.SetActive(active);
    }
    return true;
  }

  // Makes one object and, through BuildContents, everything below it. Depth grows by one per level
  // of children, also inside a copied template, so a template with a copy of itself among its
  // children ends here with an error instead of recursing without end.
  bool Build(const Json& d, GameObject* parent, int depth, std::string& error) {
    if (depth > kMaxDepth) return Fail(error, parent ? parent->Path() : "", "objects nested too deeply");
    if (!d.is_object()) return Fail(error, parent ? parent->Path() : "", "an object must be a JSON object");
    for (auto& [key, value] : d.items())
      if (!kObjectKeys.count(key))
        return Fail(error, PathOf(parent, d.value("name", std::string("?"))), fmt::format("unknown key '{}'", key));
    // Comes before the name is fetched as a string below, so a name of another type gets a proper
    // message.
    if (d.contains("name") && !d["name"].is_string()) return Fail(error, PathOf(parent, "?"), "name must be a string");
    const std::string name = d.value("name", std::string());
    // '/' separates names in a path and '#' starts a component name, so a name holding either
    // could not be referred to.
    if (name.empty() || name.find('/') != std::string::npos || name.find('#') != std::string::npos)
      return Fail(error, PathOf(parent, "?"), "every object needs a name without '/' or '#'");
    const std::string path = PathOf(parent, name);
    // Besides the level's own objects, the templates' holder is a root of the scene.
    if (objects_.count(path) || (!parent && name == "Templates" && scene_.FindPath(name)))
      return Fail(error, path, "another object has the same path");

    if (d.contains("copyOf")) {
      if (!d["copyOf"].is_string()) return Fail(error, path, "copyOf must be a template name");
      auto it = templates_.find(d["copyOf"].get<std::string>());
      if (it == templates_.end()) return Fail(error, path, fmt::format("no template named '{}'", d["copyOf"].get<std::string>()));
      // Refused rather than merged: the copy's tree must have the same shape as its template's for
      // Pair to match their parts.
      if (d.contains("children") || d.contains("components"))
        return Fail(error, path, "a copy takes its children and components from its template");
      GameObject* created = NewObject(name, parent, path, error);
      if (!created) return false;
      GameObject& o = *created;
      // The copy's own description: the template's, then this object's transform.
      if (!ReadTransform(*it->second, o, path, error) || !ReadTransform(d, o, path, error)) return false;
      // Walks the template's JSON again instead of cloning its objects, which gives each part a
      // path under the copy: a child Bun of the template becomes "Kitchen/Burger1/Bun" for a copy
      // named Burger1 in Kitchen.
      if (!BuildContents(*it->second, o, path, depth, error)) return false;
      // Must follow BuildContents: the components have to exist, and the override entries have to
      // come after the template's entries in pending_ to win over them.
      if (d.contains("override") && !ApplyOverrides(d["override"], o, path)) return Fail(error, path, overrideError_);
      copies_.push_back({ResolveObject("Templates/" + it->first), &o});
      return true;
    }
    if (d.contains("override")) return Fail(error, path, "override is only for copies of templates");
    GameObject* o = NewObject(name, parent, path, error);
    if (!o) return false;
    if (!ReadTransform(d, *o, path, error)) return false;
    return BuildContents(d, *o, path, depth, error);
  }

  // Shared by plain objects and copies; for a copy, `d` is the template's description while `o`
  // and `path` are the copy's.
  bool BuildContents(const Json& d, GameObject& o, const std::string& path, int depth, std::string& error) {
    if (d.contains("components")) {
      const Json& list = d["components"];
      if (!list.is_array()) return Fail(error, path, "components must be an array");
      for (const Json& c : list) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          return Fail(error, path, "every component needs a \"type\"");
        const std::string typeName = c["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
        if (!type) return Fail(error, path, fmt::format("unknown component type '{}'", typeName));
        // The component is added now, so that references can find it, but its fields wait in
        // pending_ until the whole level is built.
        pending_.push_back({&type->AddTo(o), &c, path});
      }
    }
    if (d.contains("children")) {
      const Json& list = d["children"];
      if (!list.is_array()) return Fail(error, path, "children must be an array");
      for (const Json& child : list)
        if (!Build(child, &o, depth + 1, error)) return false;
    }
    return true;
  }

  // "override": [ { "type": "Chair", "<field>": value } ]: values for components of the copy.
  bool ApplyOverrides(const Json& list, GameObject& o, const std::string& path) {
    // Reaches the components of the copy's top object, not those of its children. It only queues
    // the values: if the template's Chair entry sets a field to 2 and the override to 4, SetFields
    // writes 2 and then 4. The template keeps its 2.
    if (!list.is_array()) {
      overrideError_ = "override must be an array";
      return false;
    }
    for (const Json& entry : list) {
      if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
        overrideError_ = "every override needs a \"type\"";
        return false;
      }
      Component* target = nullptr;
      // The loop runs to the end, so of several components with this type name the last in the
      // list takes the values.
      for (const auto& c : o.Components())
        if (c->Type() && c->Type()->Name() == entry["type"].get<std::string>()) target = c.get();
      if (!target) {
        overrideError_ = fmt::format("the copy has no component {}", entry["type"].get<std::string>());
        return false;
      }
      pending_.push_back({target, &entry, path});
    }
    return true;
  }

  // Fields the entry does not mention keep the value they have, be it a default or one from an
  // earlier entry.
  bool SetFields(const Pending& p, std::string& error) {
    const ComponentType& type = *p.component->Type();
    for (auto& [key, value] : p.description->items()) {
      // Already used to choose the component; it is not a field.
      if (key == "type") continue;
      const FieldInfo* field = type.Field(key);
      if (!field) return Fail(error, p.objectPath, fmt::format("component {}: unknown field '{}'", type.Name(), key));
      std::string e = field->read(*p.component, value, *this);
      if (!e.empty()) return Fail(error, p.objectPath, fmt::format("component {}, field '{}': {}", type.Name(), key, e));
    }
    return true;
  }

  // Both trees come from the same description, so their parts match one for one.
  static void Pair(const GameObject& original, GameObject& copy,
                   std::vector<std::pair<const GameObject*, GameObject*>>& map) {
    // Parents and children are matched by position, not by name, so both trees must list their
    // children in the same order. The length test in the loop keeps the indexes valid if they
    // differ.
    map.emplace_back(&original, &copy);
    const auto& from = original.transform.Children();
    const auto& to = copy.transform.Children();
    for (size_t i = 0; i < from.size() && i < to.size(); ++i) Pair(*from[i], *to[i], map);
  }

  // Covers the whole copy, since a reference to a part of the template may sit in a component at
  // any depth.
  static void RemapTree(GameObject& object, const RefRemap& remap) {
    for (const auto& c : object.Components())
      if (c->Type()) c->Type()->RemapRefs(*c, remap);
    for (GameObject* child : object.transform.Children()) RemapTree(*child, remap);
  }

  // The map is completed before the first reference is changed, because a component may refer to a
  // part that comes later in the tree.
  static void RemapCopy(const GameObject& original, GameObject& copy) {
    std::vector<std::pair<const GameObject*, GameObject*>> map;
    Pair(original, copy, map);
    RemapTree(copy, RefRemap(map));
  }

  // Agents find no way without a navmesh: they stand where they are made.
  void WarnIfWalkersHaveNoNavMesh() const {
    // objects_ has no fixed order, so the alphabetically first path is reported, which keeps the
    // message the same from run to run. With three walkers it names one and adds "and 2 more".
    std::string first;
    size_t walkers = 0;
    for (const auto& [path, object] : objects_)
      if (object->GetComponent<NavAgent>()) {
        // The count test accepts the first walker found: `first` is still empty then, and no path
        // sorts before an empty string.
        if (walkers++ == 0 || path < first) first = path;
      }
    if (walkers == 0) return;
    Log::Warning("{}: the level has no \"navmesh\", so what walks with a NavAgent ('{}'{}) stands still", source_,
                 JsonDocument::Printable(first, kLongestObjectInMessage),
                 walkers == 1 ? std::string() : fmt::format(" and {} more", walkers - 1));
  }

  // Run calls this after the fields are set, so the scene it builds from has its final transforms
  // and component values. Settings the level leaves out keep their NavBuildSettings defaults.
  bool BuildNavMesh(const Json& d, std::string& error) {
    NavBuildSettings settings;
    if (!d.is_object()) return Fail(error, "", "navmesh must be an object");
    for (auto& [key, value] : d.items()) {
      std::string e;
      if (key == "floorMin") e = ReadField(value, settings.floorMin, *this);
      else if (key == "floorMax") e = ReadField(value, settings.floorMax, *this);
      else if (key == "agentRadius") e = ReadField(value, settings.agentRadius, *this);
      else if (key == "agentHeight") e = ReadField(value, settings.agentHeight, *this);
      else if (key == "cellSize") e = ReadField(value, settings.cellSize, *this);
      else e = "unknown key";
      if (!e.empty()) return Fail(error, "", fmt::format("navmesh, '{}': {}", key, e));
    }
    std::string e;
    if (!scene_.Nav().BuildFromScene(scene_, settings, &e)) return Fail(error, "", "navmesh: " + e);
    return true;
  }

  Scene& scene_;
  // Name of the level for messages: the path when it came from a file, otherwise what the caller
  // passed.
  std::string source_;
  // The values point at entries of the caller's document and are not owned here.
  std::map<std::string, const Json*, std::less<>> templates_;
  // Order matters: it is the order in which values are written, and overrides rely on it.
  std::vector<Pending> pending_;
  struct Copy {
    const GameObject* original;  // the template
    GameObject* copy;
  };
  std::vector<Copy> copies_;
  // ApplyOverrides leaves its bare reason here, and Build passes it to Fail to add the level and
  // the object.
  std::string overrideError_;
  // Every object the level has made, by path ("Kitchen/Grill", "Templates/Burger").
  std::unordered_map<std::string, GameObject*> objects_;
};

}  // namespace

// Awake runs only after a complete load, so it is not called on a scene that failed halfway.
bool SceneLoader::LoadJson(Scene& scene, const Json& document, const std::string& source, std::string& error) {
  Loader loader(scene, source);
  if (!loader.Run(document, error)) return false;
  scene.Awake();
  return true;
}

bool SceneLoader::LoadText(Scene& scene, std::string_view text, const std::string& source, std::string& error) {
  // A key written twice in a level is a mistake: the second would silently win.
  std::string reason;
  // `document` owns the JSON that the Loader points into, and it lives until LoadJson has
  // returned.
  const std::optional<Json> document = JsonDocument::Parse(text, reason, JsonDocument::DuplicateKeys::Refused);
  if (!document) {
    error = fmt::format("{}: {}", source, reason);
    return false;
  }
  return LoadJson(scene, *document, source, error);
}

bool SceneLoader::LoadFile(Scene& scene, const std::filesystem::path& path, std::string& error) {
  // A missing file comes back without error text, so the message below words that case itself.
  const AtomicFile::ReadResult read = AtomicFile::ReadLimited(path, kLargestLevel);
  if (!read.contents) {
    error = fmt::format("{}: cannot read the scene file: {}", path.string(),
                        read.problem == AtomicFile::ReadProblem::Missing ? std::string("there is no such file")
                        : read.problem == AtomicFile::ReadProblem::TooLarge
                            ? fmt::format("it is {} bytes or more, more than a level can hold (less than {})", read.size,
                                          kLargestLevel)
                            : read.error);
    return false;
  }
  return LoadText(scene, *read.contents, path.string(), error);
}

}  // namespace eng
