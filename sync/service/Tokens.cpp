#include "sync/service/Tokens.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/sha.h>

namespace longhaul::sync {

namespace {
constexpr char kHex[] = "0123456789abcdef";

std::string Hex(std::span<const unsigned char> bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}
}  // namespace

void Tokens::Random(std::span<unsigned char> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ssize_t n = getrandom(out.data() + filled, out.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("the kernel gave no random bytes");
    }
    filled += static_cast<std::size_t>(n);
  }
}

std::string Tokens::NewToken() {
  unsigned char bytes[32];
  Random(bytes);
  std::string token = Hex(bytes);
  OPENSSL_cleanse(bytes, sizeof bytes);
  return token;
}

std::string Tokens::FromAuthorization(std::string_view header) {
  constexpr std::string_view kScheme = "Bearer ";
  if (header.size() != kScheme.size() + kHexLength) return {};
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    const char c = header[i], want = kScheme[i];
    if (c != want && !(i < 6 && (c | 0x20) == (want | 0x20))) return {};
  }
  const std::string_view token = header.substr(kScheme.size());
  for (char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
  return std::string(token);
}

std::string Tokens::HashHex(std::string_view text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  return Hex(digest);
}

bool Tokens::SameHash(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace longhaul::sync
