#pragma once
// What the scene file knows of each component type: its name, how to add it to an
// object, its scene-set fields and its named actions (for buttons). Each type lists
// its fields once, next to its class:
//
//   static void Fields(FieldList<BurgerMaker>& fields) {
//     fields.add("spawnInterval", &BurgerMaker::spawnInterval);
//     fields.required("burgerPrefab", &BurgerMaker::burgerPrefab);
//     fields.action("StartGrill", &BurgerMaker::StartGrill);
//   }
//   ComponentRegistry::Instance().Register<BurgerMaker>("BurgerMaker");
#include "engine/core/MathUtil.h"
#include "engine/scene/GameObject.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace eng {

using Json = nlohmann::json;

// The most objects a count in a level may ask for (a pool's stock, the coins of a burst).
constexpr int64_t kMostCopies = 10'000;

// Maps the objects of a template to their copies.
class RefRemap {
public:
  explicit RefRemap(const std::vector<std::pair<const GameObject*, GameObject*>>& map) : map_(map) {}
  GameObject* Map(GameObject* original) const;
  Component* Map(Component* original) const;

private:
  const std::vector<std::pair<const GameObject*, GameObject*>>& map_;
};

// Looks up the objects a reference names while a scene file loads.
class RefResolver {
public:
  virtual ~RefResolver() = default;
  // "Kitchen/Grill": an object; null if nothing has that path.
  virtual GameObject* ResolveObject(std::string_view path) = 0;
  // "Kitchen/Grill#BurgerMaker" or "Kitchen/Grill" (the first component of the field's type).
  // Sets `error` when the path names nothing that fits.
  virtual Component* ResolveComponent(std::string_view path, const std::type_info& type,
                                      bool (*fits)(Component*), std::string& error) = 0;
};

// How one field type reads from JSON and follows a template copy. Specialised below
// for every type a scene may set.
template <class F, class = void>
struct FieldTraits;

// Reads `j` into `out`; returns an error text (empty on success).
template <class F>
std::string ReadField(const Json& j, F& out, RefResolver& refs) {
  return FieldTraits<F>::Read(j, out, refs);
}

std::string JsonTypeName(const Json& j);

template <>
struct FieldTraits<bool> {
  static std::string Read(const Json& j, bool& out, RefResolver&);
  static void Remap(bool&, const RefRemap&) {}
};
template <>
struct FieldTraits<int> {
  static std::string Read(const Json& j, int& out, RefResolver&);
  static void Remap(int&, const RefRemap&) {}
};
template <>
struct FieldTraits<float> {
  static std::string Read(const Json& j, float& out, RefResolver&);
  static void Remap(float&, const RefRemap&) {}
};
template <>
struct FieldTraits<std::string> {
  static std::string Read(const Json& j, std::string& out, RefResolver&);
  static void Remap(std::string&, const RefRemap&) {}
};
template <>
struct FieldTraits<Vec2> {
  static std::string Read(const Json& j, Vec2& out, RefResolver&);
  static void Remap(Vec2&, const RefRemap&) {}
};
template <>
struct FieldTraits<Vec3> {
  static std::string Read(const Json& j, Vec3& out, RefResolver&);
  static void Remap(Vec3&, const RefRemap&) {}
};
template <>
struct FieldTraits<Vec4> {
  static std::string Read(const Json& j, Vec4& out, RefResolver&);
  static void Remap(Vec4&, const RefRemap&) {}
};
// Rotations are written as angles in degrees: [x, y, z].
template <>
struct FieldTraits<Quat> {
  static std::string Read(const Json& j, Quat& out, RefResolver&);
  static void Remap(Quat&, const RefRemap&) {}
};
template <>
struct FieldTraits<Ref<GameObject>> {
  static std::string Read(const Json& j, Ref<GameObject>& out, RefResolver& refs);
  static void Remap(Ref<GameObject>& r, const RefRemap& m) {
    if (r) r = m.Map(r.Get());
  }
  static bool IsSet(const Ref<GameObject>& r) { return static_cast<bool>(r); }
};
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static std::string Read(const Json& j, Ref<T>& out, RefResolver& refs) {
    if (j.is_null()) {
      out.Reset();
      return {};
    }
    if (!j.is_string()) return "expected a path string, got " + JsonTypeName(j);
    std::string error;
    Component* c = refs.ResolveComponent(
        j.get<std::string>(), typeid(T), [](Component* x) { return dynamic_cast<T*>(x) != nullptr; }, error);
    if (!c) return error;
    out = Ref<T>(dynamic_cast<T*>(c));
    return {};
  }
  static void Remap(Ref<T>& r, const RefRemap& m) {
    if (r) r = Ref<T>(dynamic_cast<T*>(m.Map(static_cast<Component*>(r.Get()))));
  }
  static bool IsSet(const Ref<T>& r) { return static_cast<bool>(r); }
};
template <class F>
struct FieldTraits<std::vector<F>> {
  static std::string Read(const Json& j, std::vector<F>& out, RefResolver& refs) {
    if (!j.is_array()) return "expected an array, got " + JsonTypeName(j);
    std::vector<F> values(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      std::string error = FieldTraits<F>::Read(j[i], values[i], refs);
      if (!error.empty()) return fmt::format("element {}: {}", i, error);
    }
    out = std::move(values);
    return {};
  }
  static void Remap(std::vector<F>& v, const RefRemap& m) {
    for (auto& x : v) FieldTraits<F>::Remap(x, m);
  }
  // A required list of references may be empty, but holds no empty entry.
  static bool IsSet(const std::vector<F>& v)
    requires requires(const F& x) { FieldTraits<F>::IsSet(x); }
  {
    for (const auto& x : v)
      if (!FieldTraits<F>::IsSet(x)) return false;
    return true;
  }
};

// The field types that can be marked required: references and lists of them.
template <class F>
concept RequirableField = requires(const F& f) { FieldTraits<F>::IsSet(f); };

struct FieldInfo {
  std::string name;
  std::function<std::string(Component&, const Json&, RefResolver&)> read;
  std::function<void(Component&, const RefRemap&)> remap;
  // Only for a required field: whether the component holds a value for it. A level that
  // leaves a required field empty is refused.
  std::function<bool(const Component&)> isSet;

  bool Required() const { return static_cast<bool>(isSet); }
};

struct ActionInfo {
  std::string name;
  std::function<void(Component&)> invoke;
};

class ComponentType {
public:
  const std::string& Name() const { return name_; }
  const std::type_index& Id() const { return id_; }
  const std::vector<FieldInfo>& Fields() const { return fields_; }
  const std::vector<ActionInfo>& Actions() const { return actions_; }
  const FieldInfo* Field(std::string_view name) const;
  const ActionInfo* Action(std::string_view name) const;
  Component& AddTo(GameObject& object) const { return add_(object); }
  // Points the reference fields of a copied component at the copies of the template.
  void RemapRefs(Component& c, const RefRemap& remap) const;
  // The first required field `c` leaves empty, or null.
  const FieldInfo* FirstMissing(const Component& c) const;

private:
  template <class T>
  friend class FieldList;
  friend class ComponentRegistry;
  ComponentType(std::string name, std::type_index id) : name_(std::move(name)), id_(id) {}

  std::string name_;
  std::type_index id_;
  std::function<Component&(GameObject&)> add_;
  std::vector<FieldInfo> fields_;
  std::vector<ActionInfo> actions_;
};

template <class T>
class FieldList {
public:
  explicit FieldList(ComponentType& type) : type_(type) {}

  // `member` may belong to a base class of T.
  template <class F, class C>
  FieldList& add(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    type_.fields_.push_back(FieldInfo{
        std::move(name),
        [member](Component& c, const Json& j, RefResolver& refs) {
          return FieldTraits<F>::Read(j, static_cast<T&>(c).*member, refs);
        },
        [member](Component& c, const RefRemap& m) { FieldTraits<F>::Remap(static_cast<T&>(c).*member, m); },
        {}});
    return *this;
  }

  // A reference the component cannot work without: a level must set it.
  template <class F, class C>
    requires RequirableField<F>
  FieldList& required(std::string name, F C::*member) {
    add(std::move(name), member);
    type_.fields_.back().isSet = [member](const Component& c) {
      return FieldTraits<F>::IsSet(static_cast<const T&>(c).*member);
    };
    return *this;
  }

  // Limits the integer field added last to `min`..`max`: a count no level can mean (a pool
  // of two billion objects) is refused at load, before anything is built from it.
  FieldList& within(int64_t min, int64_t max) {
    FieldInfo& field = type_.fields_.back();
    field.read = [read = std::move(field.read), min, max](Component& c, const Json& j, RefResolver& refs) {
      bool inRange = true;
      if (j.is_number_unsigned()) {
        const uint64_t v = j.get<uint64_t>();
        inRange = max >= 0 && v <= static_cast<uint64_t>(max) && static_cast<int64_t>(v) >= min;
      } else if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        inRange = v >= min && v <= max;
      }
      if (!inRange) return fmt::format("{} is out of range ({} to {})", j.dump(), min, max);
      return read(c, j, refs);
    };
    return *this;
  }

  template <class C>
  FieldList& action(std::string name, void (C::*method)()) {
    static_assert(std::is_base_of_v<C, T>);
    type_.actions_.push_back(ActionInfo{std::move(name), [method](Component& c) { (static_cast<T&>(c).*method)(); }});
    return *this;
  }

private:
  ComponentType& type_;
};

class ComponentRegistry {
public:
  static ComponentRegistry& Instance();

  // T provides `static void Fields(FieldList<T>&)`, or has no scene-set fields.
  template <class T>
  ComponentType& Register(std::string name) {
    if (ComponentType* existing = FindMutable(typeid(T))) return *existing;
    auto type = std::unique_ptr<ComponentType>(new ComponentType(name, typeid(T)));
    type->add_ = [](GameObject& o) -> Component& { return o.AddComponent<T>(); };
    FieldList<T> fields(*type);
    if constexpr (requires { T::Fields(fields); }) T::Fields(fields);
    ComponentType& ref = *type;
    byName_[name] = &ref;
    byId_[std::type_index(typeid(T))] = &ref;
    types_.push_back(std::move(type));
    return ref;
  }

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(const std::type_info& type) const;
  const std::vector<std::unique_ptr<ComponentType>>& Types() const { return types_; }

private:
  ComponentType* FindMutable(const std::type_info& type) const;

  std::vector<std::unique_ptr<ComponentType>> types_;
  std::map<std::string, ComponentType*, std::less<>> byName_;
  std::map<std::type_index, ComponentType*> byId_;
};

}  // namespace eng
