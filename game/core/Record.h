#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace longhaul::model {

// The kinds of data field a state record can hold. They are exactly the kinds the save files
// know, so the save format, the console and the save tool can all be driven by one table.
enum class FieldType { Float, Double, Int32, Bool, Text, DoubleArray };

using Text = std::optional<std::string>;             // a text field may hold no text at all
using DoubleArray = std::shared_ptr<std::vector<double>>;  // may be empty (no array)
using FieldValue = std::variant<float, double, std::int32_t, bool, Text, DoubleArray>;

const char* FieldTypeName(FieldType type);
FieldType TypeOf(const FieldValue& value);

class Record;

// One data field of a record: its stored name, its kind, and the property accessors. `set`
// writes through the property setter, so the property's change event fires.
struct FieldInfo {
  std::string_view name;
  FieldType type;
  FieldValue (*get)(const Record&);
  void (*set)(Record&, const FieldValue&);  // throws std::invalid_argument on a wrong kind
  // A number or flag field as a double, without making a FieldValue; not-a-number for a text or
  // an array. For readers that poll a field many times a second (the simulator's players).
  double (*number)(const Record&);
};

// The one description of a record type: the name the game uses for it, its class name in the
// save stream, its data fields in declaration order and a way to make an all-zero instance.
struct RecordSchema {
  std::string_view recordName;  // "ModelMoney"
  std::string_view className;   // "_Main.Model.ModelMoney"
  std::vector<FieldInfo> fields;
  std::shared_ptr<Record> (*makeEmpty)();

  const FieldInfo* Find(std::string_view fieldName) const;
};

class Record {
 public:
  virtual ~Record() = default;
  virtual const RecordSchema& Schema() const = 0;
};

// The five record schemas in save order.
const std::vector<const RecordSchema*>& AllSchemas();
const RecordSchema* FindSchema(std::string_view recordName);

}  // namespace longhaul::model
