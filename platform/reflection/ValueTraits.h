/*
 * Defines how each supported value type is named, written to JSON, read back, and has its
 * references remapped on clone. ValueTraits is specialised for scalars, named enums, vectors,
 * rotations, references, lists and records. Lists and records call the traits of what they
 * contain, so they can be nested without extra code. Each FromJson here returns an error text,
 * empty on success, and writes its target only once the whole value is accepted. Lists and records
 * put the entry or key in front of an inner error, so the text shows where the value was refused.
 */
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/reflection/EnumCheck.h"
#include "platform/scene/Handle.h"
#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace Platform {

using Json = nlohmann::json;

class SceneObject;
class Component;
class Engine;

// How values meet the outside world (data files, automation): to JSON and
// back, with references written as {"path", "type"}.
struct ValueContext {
  Engine* engine = nullptr;
  // Resolves a reference's path; by default a path from a scene root.
  std::function<SceneObject*(const std::string& path)> resolvePath;
  SceneObject* Resolve(const std::string& path) const;
};

// Old handle -> new handle, for references inside a cloned hierarchy.
using CloneMap = std::unordered_map<HandleId, HandleId>;

std::string DescribeJson(const Json& value);
Json ObjectRefToJson(const SceneObject* object);
Json ComponentRefToJson(const Component* component);
// Reads {"path": ..., "type": ...}, a bare path string, or null.
std::string ReadObjectRef(const Json& value, const ValueContext& context, SceneObject*& out);
// pick carries the wanted type, which keeps this function free of templates. A null from it is
// reported as a missing component.
std::string ReadComponentRef(const Json& value, const ValueContext& context,
                             const std::function<Component*(SceneObject&, int index)>& pick,
                             Component*& out);

// Declared without a body, so a field whose type has no specialisation fails to compile instead of
// getting some default treatment. A specialisation supplies TypeName, ToJson, FromJson and Remap.
template <class T, class Enable = void>
struct ValueTraits;

// Enumerations register their names once with this.
template <class E>
struct EnumNames;  // static constexpr std::array<std::string_view, N> names; (indexed by value)

// An enum takes part only once EnumNames is specialised for it. The specialisation must be visible
// where the traits are used.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

// Every name table is checked against its enum where it is used.
template <NamedEnum E>
inline constexpr bool kNamesSpellEnum = NamesSpellEnum<E, EnumNames<E>::names>();

template <NamedEnum E>
std::string_view EnumName(E value) {
  static_assert(kNamesSpellEnum<E>, "the name table must spell every enumerator of its enum, in order, and no more");
  auto index = static_cast<std::size_t>(value);
  // With three names, a value of 3 gives an empty view. A negative value becomes a huge index in
  // the cast and ends here too.
  if (index >= EnumNames<E>::names.size()) return {};
  return EnumNames<E>::names[index];
}

// A JSON number a float can hold; beyond that it would read back as null.
inline bool IsFloatNumber(const Json& j) {
  // NaN fails the comparison as well, so it is refused along with infinities.
  return j.is_number() && std::abs(j.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Supplies the do-nothing Remap for types that hold no handles: a clone keeps the copied value as
// it is. References, lists and records define their own.
template <class T>
struct ValueTraitsBase {
  static void Remap(T&, const CloneMap&) {}
};

template <>
struct ValueTraits<bool> : ValueTraitsBase<bool> {
  static std::string TypeName() { return "bool"; }
  static Json ToJson(bool v, const ValueContext&) { return v; }
  static std::string FromJson(const Json& j, bool& out, const ValueContext&) {
    if (!j.is_boolean()) return "expected a boolean, got " + DescribeJson(j);
    out = j.get<bool>();
    return {};
  }
};

template <>
struct ValueTraits<int> : ValueTraitsBase<int> {
  static std::string TypeName() { return "int"; }
  static Json ToJson(int v, const ValueContext&) { return v; }
  static std::string FromJson(const Json& j, int& out, const ValueContext&) {
    // Read as signed, 2^64 - 1 would pass as -1.
    if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
      return "integer out of range: " + j.dump();
    }
    // True for unsigned numbers too, so values that passed the check above are also stored here.
    if (j.is_number_integer()) {
      auto wide = j.get<long long>();
      if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
        return "integer out of range: " + j.dump();
      }
      out = static_cast<int>(wide);
      return {};
    }
    if (j.is_number_float()) {
      double d = j.get<double>();
      // A whole number written as a float is accepted: 3.0 reads as 3, while 3.5 falls through to
      // the error. The bound keeps the cast inside int, since converting a double outside that
      // range is undefined.
      if (std::floor(d) == d && std::abs(d) < 2147483647.0) {
        out = static_cast<int>(d);
        return {};
      }
    }
    return "expected an integer, got " + DescribeJson(j);
  }
};

template <class F>
struct FloatingTraits : ValueTraitsBase<F> {
  static std::string TypeName() { return std::is_same_v<F, float> ? "float" : "double"; }
  static Json ToJson(F v, const ValueContext&) {
    // JSON has no infinity or NaN, so they are written as null. FromJson does not take that null
    // back, as it is not a number.
    if (!std::isfinite(v)) return nullptr;
    return v;
  }
  static std::string FromJson(const Json& j, F& out, const ValueContext&) {
    if (!j.is_number()) return "expected a number, got " + DescribeJson(j);
    // Held as a double so the range is checked before narrowing: 1e39 is refused for a float but
    // accepted for a double. Writing the test as a negated comparison turns NaN away as well.
    const double wide = j.get<double>();
    // Beyond the type's range the value would read back as null.
    if (!(std::abs(wide) <= static_cast<double>(std::numeric_limits<F>::max()))) {
      return "number out of " + TypeName() + " range: " + j.dump();
    }
    out = static_cast<F>(wide);
    return {};
  }
};
template <>
struct ValueTraits<float> : FloatingTraits<float> {};
template <>
struct ValueTraits<double> : FloatingTraits<double> {};

template <>
struct ValueTraits<std::string> : ValueTraitsBase<std::string> {
  static std::string TypeName() { return "string"; }
  static Json ToJson(const std::string& v, const ValueContext&) { return v; }
  static std::string FromJson(const Json& j, std::string& out, const ValueContext&) {
    if (!j.is_string()) return "expected a string, got " + DescribeJson(j);
    out = j.get<std::string>();
    return {};
  }
};

// Enums are written by name, and read from either a name or a number.
template <NamedEnum E>
struct ValueTraits<E> : ValueTraitsBase<E> {
  static_assert(kNamesSpellEnum<E>, "the name table must spell every enumerator of its enum, in order, and no more");
  static std::string TypeName() { return "enum"; }
  static Json ToJson(E v, const ValueContext&) {
    std::string_view name = EnumName(v);
    // A value the table does not name is written as its plain number.
    if (name.empty()) return static_cast<int>(v);
    return std::string(name);
  }
  static std::string FromJson(const Json& j, E& out, const ValueContext&) {
    const auto& names = EnumNames<E>::names;
    if (j.is_string()) {
      // The position in the table is the enumerator's value, which the assertion above guarantees:
      // with names A, B and C, the string C reads as 2. The match is exact, including case.
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == j.get<std::string>()) {
          out = static_cast<E>(i);
          return {};
        }
      }
      return "unknown enumerator " + j.dump();
    }
    if (j.is_number_integer()) {
      if (j.is_number_unsigned() && j.get<unsigned long long>() >= names.size()) return "enumerator out of range: " + j.dump();
      auto value = j.get<long long>();
      // With three names, 0 to 2 are accepted, and -1 and 3 are refused.
      if (value < 0 || value >= static_cast<long long>(names.size())) return "enumerator out of range: " + j.dump();
      out = static_cast<E>(value);
      return {};
    }
    return "expected an enumerator name or number, got " + DescribeJson(j);
  }
};

template <>
struct ValueTraits<Vec3> : ValueTraitsBase<Vec3> {
  static std::string TypeName() { return "vector"; }
  static Json ToJson(const Vec3& v, const ValueContext&) { return Json::array({v.x, v.y, v.z}); }
  static std::string FromJson(const Json& j, Vec3& out, const ValueContext&) {
    // All three entries are checked before out is written, so a bad z cannot leave a half-updated
    // vector. Arrays of two or four entries are refused too.
    if (!j.is_array() || j.size() != 3 || !IsFloatNumber(j[0]) || !IsFloatNumber(j[1]) || !IsFloatNumber(j[2])) {
      return "expected a vector [x, y, z], got " + DescribeJson(j);
    }
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return {};
  }
};

// A rotation is exchanged as three Euler angles, so the range check and the error wording are
// those of Vec3.
template <>
struct ValueTraits<Quat> : ValueTraitsBase<Quat> {
  static std::string TypeName() { return "rotation"; }
  static Json ToJson(const Quat& q, const ValueContext& c) { return ValueTraits<Vec3>::ToJson(q.ToEuler(), c); }
  static std::string FromJson(const Json& j, Quat& out, const ValueContext& c) {
    Vec3 euler;
    if (auto error = ValueTraits<Vec3>::FromJson(j, euler, c); !error.empty()) return error;
    out = Quat::FromEuler(euler);
    return {};
  }
};

template <>
struct ValueTraits<ObjectRef> {
  static std::string TypeName() { return "object"; }
  static Json ToJson(const ObjectRef& r, const ValueContext&) { return ObjectRefToJson(r.Get()); }
  static std::string FromJson(const Json& j, ObjectRef& out, const ValueContext& c) {
    // Read into a plain pointer first, so a path that finds nothing leaves the old reference in
    // place, while JSON null replaces it with an empty one.
    SceneObject* object = nullptr;
    if (auto error = ReadObjectRef(j, c, object); !error.empty()) return error;
    out = ObjectRef(object);
    return {};
  }
  // The map holds the handles of the cloned hierarchy. A reference to something outside it is not
  // found there and goes on pointing at the same object as the original.
  static void Remap(ObjectRef& r, const CloneMap& map) {
    if (auto it = map.find(r.Id()); it != map.end()) r = ObjectRef(it->second);
  }
};

// These two need Component's members, and this header only forward-declares the class, so their
// bodies are in the .cpp.
HandleId IdOf(const Component* component);
Component* PickComponentOfType(SceneObject& object, int index, const std::function<bool(Component*)>& isType);

template <class T>
struct ValueTraits<Ref<T>> {
  static std::string TypeName() { return "component"; }
  // A reference whose Get gives null is written as null. Otherwise the component is looked up by
  // its id, as ComponentRefToJson takes the base class.
  static Json ToJson(const Ref<T>& r, const ValueContext&) { return ComponentRefToJson(r.Get() != nullptr ? ResolveComponent(r.Id()) : nullptr); }
  static std::string FromJson(const Json& j, Ref<T>& out, const ValueContext& c) {
    Component* component = nullptr;
    // Only components that cast to T are counted, so index 1 means the second T on the object,
    // whatever sits between the two.
    auto pick = [](SceneObject& object, int index) {
      return PickComponentOfType(object, index, [](Component* each) { return CastComponent<T>(each) != nullptr; });
    };
    if (auto error = ReadComponentRef(j, c, pick, component); !error.empty()) return error;
    out = component == nullptr ? Ref<T>() : Ref<T>(IdOf(component));
    return {};
  }
  static void Remap(Ref<T>& r, const CloneMap& map) {
    if (auto it = map.find(r.Id()); it != map.end()) r = Ref<T>(it->second);
  }
};

template <class T>
struct ValueTraits<std::vector<T>> {
  static std::string TypeName() { return "list<" + ValueTraits<T>::TypeName() + ">"; }
  static Json ToJson(const std::vector<T>& list, const ValueContext& c) {
    Json out = Json::array();
    for (const T& each : list) out.push_back(ValueTraits<T>::ToJson(each, c));
    return out;
  }
  static std::string FromJson(const Json& j, std::vector<T>& out, const ValueContext& c) {
    if (!j.is_array()) return "expected a list, got " + DescribeJson(j);
    // Entries go into a fresh list that replaces the old one only when each was accepted. If entry
    // 2 fails, the target keeps its former content and the error starts with "entry 2: ". An
    // accepted list replaces the old entries and does not merge with them.
    std::vector<T> read(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (auto error = ValueTraits<T>::FromJson(j[i], read[i], c); !error.empty()) {
        return "entry " + std::to_string(i) + ": " + error;
      }
    }
    out = std::move(read);
    return {};
  }
  static void Remap(std::vector<T>& list, const CloneMap& map) {
    for (T& each : list) ValueTraits<T>::Remap(each, map);
  }
};

// Plain records: T::Reflect(RecordFields<T>&) names the members once.
template <class T>
class RecordFields {
 public:
  // One member with its type erased: the functions made in Field capture the member pointer, so
  // members of different types fit in one list.
  struct Entry {
    std::string name;
    std::function<Json(const T&, const ValueContext&)> get;
    std::function<std::string(const Json&, T&, const ValueContext&)> set;
    std::function<void(T&, const CloneMap&)> remap;
  };
  template <class V>
  RecordFields& Field(std::string name, V T::*member) {
    entries.push_back({std::move(name),
                       [member](const T& record, const ValueContext& c) { return ValueTraits<V>::ToJson(record.*member, c); },
                       [member](const Json& j, T& record, const ValueContext& c) {
                         return ValueTraits<V>::FromJson(j, record.*member, c);
                       },
                       [member](T& record, const CloneMap& map) { ValueTraits<V>::Remap(record.*member, map); }});
    return *this;
  }
  std::vector<Entry> entries;
};

// A type counts as a record when its Reflect accepts a RecordFields. One that takes only a
// ClassBuilder does not.
template <class T>
concept ReflectedRecord = requires(RecordFields<T>& fields) { T::Reflect(fields); };

template <ReflectedRecord T>
struct ValueTraits<T> {
  static void Remap(T& record, const CloneMap& map) {
    // Visits each registered member, so handles in nested records and lists are remapped too.
    // Plain members reach the empty default.
    for (const auto& entry : Fields().entries) entry.remap(record, map);
  }
  static const RecordFields<T>& Fields() {
    // Built on first use and then shared by all reads, writes and clones of T. Initialisation of a
    // local static is thread-safe, and callers get only a const reference.
    static const RecordFields<T> fields = [] {
      RecordFields<T> built;
      T::Reflect(built);
      return built;
    }();
    return fields;
  }
  static std::string TypeName() { return "record"; }
  static Json ToJson(const T& record, const ValueContext& c) {
    Json out = Json::object();
    for (const auto& entry : Fields().entries) out[entry.name] = entry.get(record, c);
    return out;
  }
  static std::string FromJson(const Json& j, T& out, const ValueContext& c) {
    if (!j.is_object()) return "expected a record object, got " + DescribeJson(j);
    // Starts from the current value, so members missing from the JSON keep theirs. Inside a list
    // the current value is a newly made entry, so missing members there take T's defaults.
    T read = out;
    for (const auto& item : j.items()) {
      const std::string& key = item.key();
      const Json& value = item.value();
      auto it = std::find_if(Fields().entries.begin(), Fields().entries.end(),
                             [&](const auto& entry) { return entry.name == key; });
      // An unknown key refuses the whole record, so a misspelt name is reported rather than
      // silently ignored.
      if (it == Fields().entries.end()) return "unknown record field \"" + key + "\"";
      // Prefixes build up from the inside out: a bad number in a list member "items" reads "items:
      // entry 2: expected a number...".
      if (auto error = it->set(value, read, c); !error.empty()) return key + ": " + error;
    }
    out = std::move(read);
    return {};
  }
};

}  // namespace Platform
