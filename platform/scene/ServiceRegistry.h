#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Platform {

class Engine;

// The engine's services by type: one of each, installed by the backend and
// the program, or made from a factory on first use (so a service that reads
// the data folder reads it when first asked, as it always did).
class ServiceRegistry {
 public:
  ServiceRegistry() = default;
  ~ServiceRegistry() { Clear(); }
  ServiceRegistry(const ServiceRegistry&) = delete;
  ServiceRegistry& operator=(const ServiceRegistry&) = delete;

  // Replaces what was there (made or not).
  template <class T>
  T& Install(std::unique_ptr<T> service);
  template <class T>
  void InstallFactory(std::function<std::unique_ptr<T>()> factory);

  // Made only: a factory that nobody asked yet answers null.
  template <class T>
  T* Find() const;
  // Made from its factory on first use; null when neither is installed.
  template <class T>
  T* FindOrMake();

  // Newest first, so a service may lean on those installed before it.
  void Clear() {
    while (!entries.empty()) entries.pop_back();
  }

 private:
  template <class T>
  static const void* Key() {
    static const char key = 0;
    return &key;
  }

  struct Entry {
    const void* key = nullptr;
    std::shared_ptr<void> made;
    std::function<std::shared_ptr<void>()> factory;
  };

  Entry* EntryOf(const void* key) const {
    for (const Entry& entry : entries) {
      if (entry.key == key) return const_cast<Entry*>(&entry);
    }
    return nullptr;
  }
  Entry& Slot(const void* key) {
    if (Entry* found = EntryOf(key)) return *found;
    entries.push_back(Entry{key, {}, {}});
    return entries.back();
  }

  std::vector<Entry> entries;
};

template <class T>
T& ServiceRegistry::Install(std::unique_ptr<T> service) {
  T& installed = *service;
  Entry& entry = Slot(Key<T>());
  entry.made = std::shared_ptr<T>(std::move(service));
  entry.factory = {};
  return installed;
}

template <class T>
void ServiceRegistry::InstallFactory(std::function<std::unique_ptr<T>()> factory) {
  Entry& entry = Slot(Key<T>());
  entry.made.reset();
  entry.factory = [factory = std::move(factory)]() -> std::shared_ptr<void> { return std::shared_ptr<T>(factory()); };
}

template <class T>
T* ServiceRegistry::Find() const {
  Entry* entry = EntryOf(Key<T>());
  return entry != nullptr ? static_cast<T*>(entry->made.get()) : nullptr;
}

template <class T>
T* ServiceRegistry::FindOrMake() {
  Entry* entry = EntryOf(Key<T>());
  if (entry == nullptr) return nullptr;
  if (!entry->made && entry->factory) {
    // A factory may install or ask for other services, moving the entries.
    auto factory = entry->factory;
    std::shared_ptr<void> made = factory();
    entry = EntryOf(Key<T>());
    if (entry == nullptr) return nullptr;
    if (!entry->made) entry->made = std::move(made);
  }
  return static_cast<T*>(entry->made.get());
}

}  // namespace Platform
