/*
 * Turns the field lists of the state records into schemas that can be searched at run time. A
 * caller finds a record's schema by name with FindSchema, then a field in it with
 * RecordSchema::Find, and FieldCast takes a value out of a FieldValue only if it holds the exact
 * type asked for. Each schema is built on first use and stays at one address.
 */
#include "game/core/Models.h"

#include <stdexcept>
#include <string>

namespace longhaul::model {

const char* FieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::Float: return "float";
    case FieldType::Double: return "double";
    case FieldType::Int32: return "int";
    case FieldType::Bool: return "bool";
    case FieldType::Text: return "text";
    case FieldType::DoubleArray: return "array of doubles";
  }
  return "unknown";
}

FieldType TypeOf(const FieldValue& value) {
  // Indexed by the variant's index(), so the order must be that of FieldValue's alternatives; a
  // type added or moved there needs the same change here, or errors name the wrong type.
  static constexpr FieldType kinds[] = {FieldType::Float, FieldType::Double, FieldType::Int32,
                                        FieldType::Bool,  FieldType::Text,   FieldType::DoubleArray};
  return kinds[value.index()];
}

// No conversion is tried: an int32 offered to a double field throws, with a message ending in
// "does not take a int".
template <class T>
T FieldCast(const FieldValue& value, const char* fieldName) {
  if (const T* v = std::get_if<T>(&value)) return *v;
  throw std::invalid_argument(std::string("field ") + fieldName + " does not take a " +
                              FieldTypeName(TypeOf(value)));
}

// The template's body is visible only in this file, so other files link against these
// instantiations; a new field type needs its own line.
template float FieldCast<float>(const FieldValue&, const char*);
template double FieldCast<double>(const FieldValue&, const char*);
template std::int32_t FieldCast<std::int32_t>(const FieldValue&, const char*);
template bool FieldCast<bool>(const FieldValue&, const char*);
template Text FieldCast<Text>(const FieldValue&, const char*);
template DoubleArray FieldCast<DoubleArray>(const FieldValue&, const char*);

// Exact, case-sensitive match by linear scan. The result points into this schema's own list, and
// nullptr means there is no such field.
const FieldInfo* RecordSchema::Find(std::string_view fieldName) const {
  for (const auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

// The class name is turned into text for the schema's names, so renaming a class also changes the
// strings its record is known by. The lambda lets code holding only a schema create the matching
// record.
#define LONGHAUL_DEFINE_SCHEMA(ClassName, FIELDS)                                          \
  const RecordSchema& ClassName::StaticSchema() {                                          \
    using Self = ClassName;                                                                \
    static const RecordSchema schema{                                                      \
        #ClassName, "_Main.Model." #ClassName, {FIELDS(LONGHAUL_FIELD_INFO)},              \
        []() -> std::shared_ptr<Record> { return std::make_shared<ClassName>(); }};        \
    return schema;                                                                         \
  }

LONGHAUL_DEFINE_SCHEMA(ModelMoney, LONGHAUL_MODEL_MONEY_FIELDS)
LONGHAUL_DEFINE_SCHEMA(ModelOffline, LONGHAUL_MODEL_OFFLINE_FIELDS)
LONGHAUL_DEFINE_SCHEMA(ModelPrestige, LONGHAUL_MODEL_PRESTIGE_FIELDS)
LONGHAUL_DEFINE_SCHEMA(ModelStuff, LONGHAUL_MODEL_STUFF_FIELDS)
LONGHAUL_DEFINE_SCHEMA(ModelUpgrades, LONGHAUL_MODEL_UPGRADES_FIELDS)

const std::vector<const RecordSchema*>& AllSchemas() {
  // FindSchema sees only what is listed here, so a new record class must be added by hand as well
  // as defined above.
  static const std::vector<const RecordSchema*> all{
      &ModelMoney::StaticSchema(), &ModelPrestige::StaticSchema(), &ModelOffline::StaticSchema(),
      &ModelUpgrades::StaticSchema(), &ModelStuff::StaticSchema()};
  return all;
}

const RecordSchema* FindSchema(std::string_view recordName) {
  for (const RecordSchema* s : AllSchemas())
    if (s->recordName == recordName) return s;
  return nullptr;
}

}  // namespace longhaul::model
