#include "tools/sim/RecordField.h"

#include <limits>
#include <stdexcept>
#include <variant>

namespace longhaul::sim {

RecordField::RecordField(std::string_view address) : address_(address) {
  const auto dot = address.find('.');
  if (dot != std::string_view::npos) {
    slot_ = services::StorageService::FindSlot(address.substr(0, dot));
    if (slot_) field_ = slot_->schema->Find(address.substr(dot + 1));
  }
  if (!field_) throw std::invalid_argument("no record field is named " + address_);
}

double RecordField::Read() const {
  const std::shared_ptr<model::Record> record = slot_->get();
  if (!record) return std::numeric_limits<double>::quiet_NaN();
  const model::FieldValue value = field_->get(*record);
  return std::visit(
      [](const auto& v) -> double {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, model::Text> || std::is_same_v<T, model::DoubleArray>)
          return std::numeric_limits<double>::quiet_NaN();
        else
          return static_cast<double>(v);
      },
      value);
}

}  // namespace longhaul::sim
