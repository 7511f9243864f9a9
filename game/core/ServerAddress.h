#pragma once

#include <string>
#include <string_view>

namespace longhaul::core {

// The address of the sync server decides where the device's token is sent, so only a plain
// http(s) address of a host is taken: no credentials, no query or fragment, no other scheme.
struct ServerAddress {
  static constexpr std::size_t kMaxLength = 200;
  // Why `address` is not a server address ("the server address must start with http:// or
  // https://"); empty when it is one.
  static std::string Problem(std::string_view address);
};

}  // namespace longhaul::core
