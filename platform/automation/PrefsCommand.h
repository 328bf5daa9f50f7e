#pragma once

#include "platform/storage/PreferenceStore.h"
#include "platform/automation/CommandResult.h"

namespace Platform::Automation {

// The prefs command: reads and writes the player's saved progress. A write
// or delete is flushed at once, as a QA tool expects; "flush": false leaves
// it unflushed, so a killed restart can show what an unsaved write loses.
class PrefsCommand {
 public:
  explicit PrefsCommand(PreferenceStore& store) : store(store) {}

  CommandResult Run(const Json& request) const;

  // {"type": "int" | "float" | "string", "value": ...}
  static Json Describe(const PrefValue& value);

 private:
  CommandResult All() const;
  CommandResult Get(const Json& request) const;
  CommandResult Set(const Json& request) const;
  CommandResult Delete(const Json& request) const;
  CommandResult FlushUnlessAsked(const Json& request) const;

  PreferenceStore& store;
};

}  // namespace Platform::Automation
