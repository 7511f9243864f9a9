#pragma once

// Each state record is declared by one field list, an X-macro of
//   X(C++ type, stored field name, property name, change event name, FieldType kind)
// in declaration order. The list declares the class's fields, properties and events, and
// builds its RecordSchema, so a field is described in exactly one place.

#include <limits>
#include <type_traits>

#include "engine/Event.h"
#include "game/core/Record.h"

#define LONGHAUL_DECLARE_PROPERTY(Type, field, Prop, EventName, Kind)      \
 public:                                                                  \
  Type Prop() const { return field; }                                     \
  void Set##Prop(Type value) {                                            \
    field = std::move(value);                                             \
    EventName.Invoke(field);                                              \
  }                                                                       \
  ::longhaul::engine::Event<Type> EventName;                                \
                                                                          \
 private:                                                                 \
  Type field{};

#define LONGHAUL_FIELD_INFO(Type, field, Prop, EventName, Kind)                              \
  ::longhaul::model::FieldInfo{                                                              \
      #field, ::longhaul::model::FieldType::Kind,                                            \
      [](const ::longhaul::model::Record& r) -> ::longhaul::model::FieldValue {               \
        return static_cast<const Self&>(r).Prop();                                           \
      },                                                                                     \
      [](::longhaul::model::Record& r, const ::longhaul::model::FieldValue& v) {              \
        static_cast<Self&>(r).Set##Prop(::longhaul::model::FieldCast<Type>(v, #field));      \
      },                                                                                     \
      [](const ::longhaul::model::Record& r) -> double {                                     \
        return ::longhaul::model::AsNumber(static_cast<const Self&>(r).Prop());              \
      }},

namespace longhaul::model {

// Unwraps a field value of the expected kind; a value of another kind is a caller error that
// names the field rather than a bad_variant_access from deep inside.
template <class T>
T FieldCast(const FieldValue& value, const char* fieldName);

// A number or flag as a double; not-a-number for a text or an array.
template <class T>
double AsNumber(const T& value) {
  if constexpr (std::is_arithmetic_v<T>)
    return static_cast<double>(value);
  else
    return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace longhaul::model
