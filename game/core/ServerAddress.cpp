/*
 * Tests the text of a server address against one rule after another and answers with the first one
 * it breaks, without resolving or rewriting the address.
 */
#include "game/core/ServerAddress.h"

namespace longhaul::core {

std::string ServerAddress::Problem(std::string_view address) {
  std::string_view rest;
  if (address.starts_with("http://")) rest = address.substr(7);
  else if (address.starts_with("https://")) rest = address.substr(8);
  else return "the server address must start with http:// or https://";
  if (address.size() > kMaxLength)
    return "the server address is longer than " + std::to_string(kMaxLength) + " characters";
  for (char c : address)
    if (c <= ' ' || c == 0x7F) return "the server address holds a space or a control character";
  const std::string_view authority = rest.substr(0, rest.find('/'));
  if (authority.find('@') != std::string_view::npos) return "the server address must not hold a name or a password";
  if (address.find_first_of("?#") != std::string_view::npos) return "the server address must not hold a query or a fragment";
  const std::size_t colon = authority.rfind(':');
  const bool bracketed = authority.starts_with('[');
  // A bracketed host has colons of its own, so only a colon after the closing bracket starts a
  // port. [::1]:8787 splits at index 5; in [::1] the last colon is at 3, before the bracket at 4,
  // so all of it is host.
  const std::size_t hostEnd = (colon != std::string_view::npos && (!bracketed || colon > authority.find(']'))) ? colon
                                                                                                          : authority.size();
  if (hostEnd == 0) return "the server address names no host";
  if (hostEnd < authority.size()) {
    const std::string_view port = authority.substr(hostEnd + 1);
    long value = 0;
    for (char c : port) {
      // Testing value before it takes another digit keeps it at 655359 or less, so a long run of
      // digits cannot overflow. 65536 ends the loop and is refused below.
      if (c < '0' || c > '9' || value > 65535) return "the server address's port must be a number from 1 to 65535";
      value = value * 10 + (c - '0');
    }
    if (port.empty() || value < 1 || value > 65535) return "the server address's port must be a number from 1 to 65535";
  }
  return {};
}

}  // namespace longhaul::core
