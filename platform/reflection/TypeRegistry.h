#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/reflection/ValueTraits.h"
#include "platform/scene/ComponentCast.h"

namespace Platform {

class Component;
struct SequenceHandle;

// A registered field: read, write (with a reason on refusal), and the copy a
// clone makes of it.
struct FieldInfo {
  std::string name;
  std::string typeName;
  bool readOnly = false;
  std::function<Json(void* self, const ValueContext&)> get;
  std::function<std::string(void* self, const Json&, const ValueContext&)> set;
  std::function<void(const void* from, void* to, const CloneMap&)> copy;
};

struct OpResult {
  bool ok = true;
  Json value;
  std::string error;
  static OpResult Fail(std::string message) { return {false, nullptr, std::move(message)}; }
};

struct OpInfo {
  std::string name;
  std::vector<std::string> paramTypes;
  std::function<OpResult(void* self, const Json& args, const ValueContext&)> invoke;
};

// The one instance a class's accessor answers: what its static members act
// on, and the scene component it is, if it is one.
struct SingletonAccess {
  void* self = nullptr;
  Component* component = nullptr;
};

// What the registry knows of a class: its name with namespace, how to make
// one (components), its fields and public operations.
struct ClassInfo {
  std::string name;
  std::type_index type = typeid(void);
  bool isComponent = false;
  std::function<std::unique_ptr<Component>()> create;
  std::function<void*(Component*)> cast;   // component -> this class
  std::function<bool(const Component*)> isInstance;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  // The class's own accessor of its one instance, as game code calls it
  // (it may make the instance); empty for a class without one.
  std::string singletonName;
  std::function<SingletonAccess()> singleton;

  const FieldInfo* FindField(const std::string& fieldName) const;
  const OpInfo* FindOp(const std::string& opName) const;
};

namespace Detail {

template <class T>
using Bare = std::remove_cvref_t<T>;

template <class... Args, std::size_t... I>
std::string ReadArgs([[maybe_unused]] const Json& args, [[maybe_unused]] std::tuple<Bare<Args>...>& values, [[maybe_unused]] const ValueContext& c,
                     std::index_sequence<I...>) {
  std::string error;
  [[maybe_unused]] auto readOne = [&](auto index, auto& slot) {
    if (!error.empty()) return;
    using V = Bare<decltype(slot)>;
    std::string problem = ValueTraits<V>::FromJson(args[index], slot, c);
    if (!problem.empty()) error = "argument " + std::to_string(index) + ": " + problem;
  };
  (readOne(I, std::get<I>(values)), ...);
  return error;
}

template <class R, class... Args, class Call>
OpResult Invoke(const Json& args, const ValueContext& c, Call&& call) {
  if (!args.is_array()) return OpResult::Fail("args must be an array");
  if (args.size() != sizeof...(Args)) {
    return OpResult::Fail("expected " + std::to_string(sizeof...(Args)) + " arguments, got " +
                          std::to_string(args.size()));
  }
  std::tuple<Bare<Args>...> values;
  if (auto error = ReadArgs<Args...>(args, values, c, std::index_sequence_for<Args...>{}); !error.empty()) {
    return OpResult::Fail(error);
  }
  if constexpr (std::is_void_v<R>) {
    std::apply(call, values);
    return {true, nullptr, {}};
  } else {
    auto result = std::apply(call, values);
    return {true, ValueTraits<Bare<R>>::ToJson(result, c), {}};
  }
}

template <class... Args>
std::vector<std::string> ParamTypes() {
  return {ValueTraits<Bare<Args>>::TypeName()...};
}

}  // namespace Detail

// Fills a ClassInfo; a class names its fields and operations once in its
// static Reflect(ClassBuilder<T>&).
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info(info) {}

  template <class V>
  ClassBuilder& Field(std::string name, V T::*member) {
    FieldInfo field;
    field.name = std::move(name);
    field.typeName = ValueTraits<V>::TypeName();
    field.get = [member](void* self, const ValueContext& c) { return ValueTraits<V>::ToJson(Self(self)->*member, c); };
    field.set = [member](void* self, const Json& j, const ValueContext& c) {
      std::string error = ValueTraits<V>::FromJson(j, Self(self)->*member, c);
      // A class that derives state from its fields hears of every write.
      if constexpr (requires(T& t) { t.FieldsWritten(); }) {
        if (error.empty()) Self(self)->FieldsWritten();
      }
      return error;
    };
    field.copy = [member](const void* from, void* to, const CloneMap& map) {
      Self(to)->*member = static_cast<const T*>(from)->*member;
      ValueTraits<V>::Remap(Self(to)->*member, map);
    };
    info.fields.push_back(std::move(field));
    return *this;
  }

  // A field backed by accessors (no copy on clone unless a setter is given).
  template <class V>
  ClassBuilder& Property(std::string name, std::function<V(T&)> getter, std::function<void(T&, V)> setter = {}) {
    FieldInfo field;
    field.name = std::move(name);
    field.typeName = ValueTraits<V>::TypeName();
    field.readOnly = !setter;
    field.get = [getter](void* self, const ValueContext& c) { return ValueTraits<V>::ToJson(getter(*Self(self)), c); };
    if (setter) {
      field.set = [setter](void* self, const Json& j, const ValueContext& c) {
        V value{};
        if (auto error = ValueTraits<V>::FromJson(j, value, c); !error.empty()) return error;
        setter(*Self(self), std::move(value));
        return std::string();
      };
    }
    info.fields.push_back(std::move(field));
    return *this;
  }

  // A read-only field whose value the class computes.
  ClassBuilder& ReadOnly(std::string name, std::string typeName, std::function<Json(const T&)> read) {
    FieldInfo field;
    field.name = std::move(name);
    field.typeName = std::move(typeName);
    field.readOnly = true;
    field.get = [read](void* self, const ValueContext&) { return read(*Self(self)); };
    info.fields.push_back(std::move(field));
    return *this;
  }
  // A component's timed sequence: "running" while it runs, else null.
  ClassBuilder& SequenceField(std::string name, SequenceHandle T::*member) {
    return ReadOnly(std::move(name), "sequence", [member](const T& self) {
      return self.GetEngine().IsSequenceRunning(self.*member) ? Json("running") : Json(nullptr);
    });
  }

  template <class R, class... Args>
  ClassBuilder& Op(std::string name, R (T::*method)(Args...)) {
    return AddOp<R, Args...>(std::move(name), [method](T& self, auto&&... a) { return (self.*method)(a...); });
  }
  template <class R, class... Args>
  ClassBuilder& Op(std::string name, R (T::*method)(Args...) const) {
    return AddOp<R, Args...>(std::move(name), [method](T& self, auto&&... a) { return (self.*method)(a...); });
  }

  // Class-level (static) members, for classes addressed without an instance.
  template <class V>
  ClassBuilder& StaticField(std::string name, V* variable) {
    FieldInfo field;
    field.name = std::move(name);
    field.typeName = ValueTraits<V>::TypeName();
    field.get = [variable](void*, const ValueContext& c) { return ValueTraits<V>::ToJson(*variable, c); };
    field.set = [variable](void*, const Json& j, const ValueContext& c) { return ValueTraits<V>::FromJson(j, *variable, c); };
    info.fields.push_back(std::move(field));
    return *this;
  }
  template <class R, class... Args>
  ClassBuilder& StaticOp(std::string name, R (*function)(Args...)) {
    OpInfo op;
    op.name = std::move(name);
    op.paramTypes = Detail::ParamTypes<Args...>();
    op.invoke = [function](void*, const Json& args, const ValueContext& c) {
      return Detail::Invoke<R, Args...>(args, c, [function](auto&&... a) { return function(a...); });
    };
    info.ops.push_back(std::move(op));
    return *this;
  }

  // A read-only class-level constant.
  template <class V>
  ClassBuilder& StaticConstant(std::string name, const V* constant) {
    FieldInfo field;
    field.name = std::move(name);
    field.typeName = ValueTraits<V>::TypeName();
    field.readOnly = true;
    field.get = [constant](void*, const ValueContext& c) { return ValueTraits<V>::ToJson(*constant, c); };
    info.fields.push_back(std::move(field));
    return *this;
  }

  // The accessor through which game code reaches the class's one instance
  // (T.Instance and the like). A static target of the class goes through it,
  // so scripts see what the game sees, made on demand where the game's
  // accessor makes it. A component's accessor also reads as a field, the
  // reference it answers.
  ClassBuilder& Singleton(std::string accessor, T* (*get)()) {
    info.singletonName = accessor;
    info.singleton = [get]() -> SingletonAccess {
      T* one = get();
      if constexpr (std::is_base_of_v<Component, T>) return {one, one};
      return {one, nullptr};
    };
    if constexpr (std::is_base_of_v<Component, T>) {
      if (info.FindField(accessor) != nullptr) return *this;  // already readable
      FieldInfo field;
      field.name = std::move(accessor);
      field.typeName = "component";
      field.readOnly = true;
      field.get = [get](void*, const ValueContext&) { return ComponentRefToJson(get()); };
      info.fields.push_back(std::move(field));
    }
    return *this;
  }
  ClassBuilder& Singleton(std::string accessor, T& (*get)()) {
    info.singletonName = std::move(accessor);
    info.singleton = [get]() -> SingletonAccess { return {&get(), nullptr}; };
    return *this;
  }

  // Takes over the fields and operations a base class registered.
  template <class B>
  ClassBuilder& Inherit() {
    ClassInfo baseInfo;
    ClassBuilder<B> baseBuilder(baseInfo);
    B::Reflect(baseBuilder);
    auto toBase = [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); };
    auto toBaseConst = [](const void* self) -> const void* {
      return static_cast<const B*>(static_cast<const T*>(self));
    };
    for (FieldInfo field : baseInfo.fields) {
      auto get = field.get;
      auto set = field.set;
      auto copy = field.copy;
      field.get = [get, toBase](void* self, const ValueContext& c) { return get(toBase(self), c); };
      if (set) field.set = [set, toBase](void* self, const Json& j, const ValueContext& c) { return set(toBase(self), j, c); };
      if (copy) {
        field.copy = [copy, toBase, toBaseConst](const void* from, void* to, const CloneMap& map) {
          copy(toBaseConst(from), toBase(to), map);
        };
      }
      info.fields.push_back(std::move(field));
    }
    for (OpInfo op : baseInfo.ops) {
      auto invoke = op.invoke;
      op.invoke = [invoke, toBase](void* self, const Json& args, const ValueContext& c) {
        return invoke(toBase(self), args, c);
      };
      info.ops.push_back(std::move(op));
    }
    return *this;
  }

 private:
  static T* Self(void* self) { return static_cast<T*>(self); }

  template <class R, class... Args, class Call>
  ClassBuilder& AddOp(std::string name, Call call) {
    OpInfo op;
    op.name = std::move(name);
    op.paramTypes = Detail::ParamTypes<Args...>();
    op.invoke = [call](void* self, const Json& args, const ValueContext& c) {
      return Detail::Invoke<R, Args...>(args, c, [&](auto&&... a) { return call(*Self(self), a...); });
    };
    info.ops.push_back(std::move(op));
    return *this;
  }

  ClassInfo& info;
};

template <class T>
concept Reflected = requires(ClassBuilder<T>& builder) { T::Reflect(builder); };

// Finds a Reflect the registry cannot call for T (private, protected, or only
// a base's): name lookup sees it before access is checked, so the probe's own
// is ambiguous.
struct ReflectFallback {
  static void Reflect();
};
template <class T>
struct ReflectProbe : T, ReflectFallback {};
template <class T>
concept HasHiddenReflect = !Reflected<T> && !std::is_final_v<T> && !requires { &ReflectProbe<T>::Reflect; };

// Every class the data files and the automation interface can reach.
class TypeRegistry {
 public:
  TypeRegistry();

  // A component class: creatable by name, fields from T::Reflect.
  template <class T>
  ClassInfo& RegisterComponent(std::string name);
  // A class reached without an instance (static members, or a singleton).
  template <class T>
  ClassInfo& RegisterStatic(std::string name);
  // The same, for a class that cannot carry its own Reflect.
  template <class T>
  ClassInfo& RegisterStatic(std::string name, const std::function<void(ClassBuilder<T>&)>& reflect);

  const ClassInfo* Find(const std::string& name) const;
  const ClassInfo* Find(std::type_index type) const;
  // A class already registered, for members added after its registration.
  ClassInfo* Edit(std::type_index type);
  // The most derived registered class of a component.
  const ClassInfo* ClassOf(const Component& component) const;
  std::vector<const ClassInfo*> All() const;

 private:
  ClassInfo& Add(std::string name, std::type_index type);
  std::map<std::string, std::unique_ptr<ClassInfo>> byName;
  std::map<std::type_index, ClassInfo*> byType;
  // By the address of a component's type, as clones and lookups ask: a
  // type_index comparison costs a string comparison.
  mutable std::unordered_map<const std::type_info*, const ClassInfo*> byTypeAddress;
};

// "enabled" on every component; the engine copies the flag itself on clone.
FieldInfo EnabledField(std::function<Component*(void*)> toComponent);

template <class T>
ClassInfo& TypeRegistry::RegisterComponent(std::string name) {
  ClassInfo& info = Add(std::move(name), typeid(T));
  info.isComponent = true;
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  }
  info.cast = [](Component* c) -> void* { return CastComponent<T>(c); };
  info.isInstance = [](const Component* c) { return CastComponent<const T>(c) != nullptr; };
  info.fields.push_back(EnabledField([](void* self) -> Component* { return static_cast<T*>(self); }));
  static_assert(!HasHiddenReflect<T>, "give the class its own public Reflect (a derived one calls Inherit<Base>()), or it registers with no fields");
  if constexpr (Reflected<T>) {
    ClassBuilder<T> builder(info);
    T::Reflect(builder);
  }
  return info;
}

template <class T>
ClassInfo& TypeRegistry::RegisterStatic(std::string name) {
  return RegisterStatic<T>(std::move(name), [](ClassBuilder<T>& builder) { T::Reflect(builder); });
}

template <class T>
ClassInfo& TypeRegistry::RegisterStatic(std::string name, const std::function<void(ClassBuilder<T>&)>& reflect) {
  ClassInfo& info = Add(std::move(name), typeid(T));
  ClassBuilder<T> builder(info);
  reflect(builder);
  return info;
}

}  // namespace Platform
