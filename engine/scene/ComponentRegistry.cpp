/*
 * Turns JSON values into typed component fields, redirects references after a template is copied,
 * and looks up registered types by name or C++ type. Each reader returns an empty string on
 * success and an error text otherwise, so a nested error can gain a prefix such as "element 1:" on
 * its way up. A type's field list drives both the remapping of references and the search for unset
 * required ones.
 */
#include "engine/scene/ComponentRegistry.h"

#include <cmath>
#include <limits>

namespace eng {

GameObject* RefRemap::Map(GameObject* original) const {
  for (auto& [from, to] : map_)
    if (from == original) return to;
  // An object outside the copied set maps to itself, so references that leave the template keep
  // their target.
  return original;
}

Component* RefRemap::Map(Component* original) const {
  if (!original) return nullptr;
  GameObject* owner = &original->Owner();
  for (auto& [from, to] : map_) {
    if (from != owner) continue;
    const auto& list = from->Components();
    // Counterparts are matched by position: component 2 of the original maps to component 2 of the
    // copy, so both lists must keep the same order. The second bound guards against a shorter
    // copy, in which case the original is returned.
    for (size_t i = 0; i < list.size() && i < to->Components().size(); ++i)
      if (list[i].get() == original) return to->Components()[i].get();
  }
  return original;
}

std::string JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

std::string FieldTraits<bool>::Read(const Json& j, bool& out, RefResolver&) {
  if (!j.is_boolean()) return "expected true or false, got " + JsonTypeName(j);
  out = j.get<bool>();
  return {};
}

std::string FieldTraits<int>::Read(const Json& j, int& out, RefResolver&) {
  if (j.is_number_integer()) {
    const auto v = j.get<int64_t>();
    // Compared as unsigned because 18446744073709551615 becomes -1 in v and would pass the signed
    // range check below.
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
      return "integer out of range";
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return "integer out of range";
    out = static_cast<int>(v);
    return {};
  }
  return "expected an integer, got " + JsonTypeName(j);
}

std::string FieldTraits<float>::Read(const Json& j, float& out, RefResolver&) {
  if (!j.is_number()) return "expected a number, got " + JsonTypeName(j);
  const double v = j.get<double>();
  // Checked as a double before narrowing: 1e39 fits a double but lies beyond the float range,
  // where the cast is undefined.
  if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) return "number out of range";
  out = static_cast<float>(v);
  return {};
}

std::string FieldTraits<std::string>::Read(const Json& j, std::string& out, RefResolver&) {
  if (!j.is_string()) return "expected a string, got " + JsonTypeName(j);
  out = j.get<std::string>();
  return {};
}

namespace {

// Writes N consecutive floats starting at out, so callers pass the address of x and rely on the
// vector's members being contiguous. Elements before a failing one have already been stored.
template <int N>
std::string ReadFloats(const Json& j, float* out, RefResolver& refs) {
  if (!j.is_array() || j.size() != N) return fmt::format("expected an array of {} numbers, got {}", N, JsonTypeName(j));
  for (int i = 0; i < N; ++i) {
    std::string error = FieldTraits<float>::Read(j[i], out[i], refs);
    if (!error.empty()) return fmt::format("element {}: {}", i, error);
  }
  return {};
}

}  // namespace

std::string FieldTraits<Vec2>::Read(const Json& j, Vec2& out, RefResolver& refs) { return ReadFloats<2>(j, &out.x, refs); }
std::string FieldTraits<Vec3>::Read(const Json& j, Vec3& out, RefResolver& refs) { return ReadFloats<3>(j, &out.x, refs); }
std::string FieldTraits<Vec4>::Read(const Json& j, Vec4& out, RefResolver& refs) { return ReadFloats<4>(j, &out.x, refs); }

std::string FieldTraits<Quat>::Read(const Json& j, Quat& out, RefResolver& refs) {
  // The angles go into a local first, so a failed read leaves out unchanged.
  Vec3 degrees{0.0f};
  std::string error = ReadFloats<3>(j, &degrees.x, refs);
  if (error.empty()) out = EulerDegrees(degrees);
  return error;
}

std::string FieldTraits<Ref<GameObject>>::Read(const Json& j, Ref<GameObject>& out, RefResolver& refs) {
  // Null is a valid value that clears the reference; FirstMissing is what finds a required one
  // left empty.
  if (j.is_null()) {
    out.Reset();
    return {};
  }
  if (!j.is_string()) return "expected an object path, got " + JsonTypeName(j);
  const auto path = j.get<std::string>();
  GameObject* o = refs.ResolveObject(path);
  if (!o) return fmt::format("no object at path '{}'", path);
  out = Ref<GameObject>(o);
  return {};
}

const FieldInfo* ComponentType::Field(std::string_view name) const {
  for (const auto& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

const ActionInfo* ComponentType::Action(std::string_view name) const {
  for (const auto& a : actions_)
    if (a.name == name) return &a;
  return nullptr;
}

void ComponentType::RemapRefs(Component& c, const RefRemap& remap) const {
  for (const auto& f : fields_) f.remap(c, remap);
}

const FieldInfo* ComponentType::FirstMissing(const Component& c) const {
  for (const auto& f : fields_)
    if (f.Required() && !f.isSet(c)) return &f;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(const std::type_info& type) const { return FindMutable(type); }

// Const, yet hands out a mutable type, because the map stores plain pointers. Register uses it to
// return an existing type instead of adding a second.
ComponentType* ComponentRegistry::FindMutable(const std::type_info& type) const {
  auto it = byId_.find(std::type_index(type));
  return it == byId_.end() ? nullptr : it->second;
}

}  // namespace eng
