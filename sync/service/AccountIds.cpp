/*
 * Packs eight random bytes into one number, keeps its low 53 bits and turns a zero into 1.
 */
#include "sync/service/AccountIds.h"

#include "sync/service/Tokens.h"

namespace longhaul::sync {

std::int64_t AccountIds::Draw() {
  unsigned char bytes[8];
  Tokens::Random(bytes);
  std::uint64_t value = 0;
  for (unsigned char b : bytes) value = value << 8 | b;
  value &= (std::uint64_t{1} << 53) - 1;
  return static_cast<std::int64_t>(value == 0 ? 1 : value);
}

}  // namespace longhaul::sync
