/*
 * Pairs a currency with a whole amount, comparable and reflected field by field.
 */
#pragma once

#include "core/GameTypeNames.h"
#include "core/GameTypes.h"
#include "platform/reflection/ValueTraits.h"

// The amount a currency pickup grants.
struct CurrencyData {
  int Value = 0;
  GlamDash::CurrencyType Type = GlamDash::CurrencyType::SC;

  CurrencyData() = default;
  // The type comes first here but second in the fields: CurrencyData(Key, 3) has Value 3.
  CurrencyData(GlamDash::CurrencyType type, int value) : Value(value), Type(type) {}

  bool operator==(const CurrencyData&) const = default;

  static void Reflect(Platform::RecordFields<CurrencyData>& fields) {
    fields.Field("Value", &CurrencyData::Value).Field("Type", &CurrencyData::Type);
  }
};
