/*
 * Creates device tokens, takes them out of request headers, and hashes and compares them. A new
 * token is kernel randomness written as lowercase hex; an incoming one must have that same form
 * before it is returned, since HashHex works on the text and not on the bytes it spells.
 */
#include "sync/service/Tokens.h"

#include <sys/random.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

namespace longhaul::sync {

namespace {
constexpr char kHex[] = "0123456789abcdef";

std::string Hex(std::span<const unsigned char> bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    // High half first: 0x3f becomes "3f".
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}
}  // namespace

void Tokens::Random(std::span<unsigned char> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    // The kernel may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // continues from what is filled.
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
  // Unlike a plain memset, this wipe is not optimized away.
  OPENSSL_cleanse(bytes, sizeof bytes);
  return token;
}

std::string Tokens::FromAuthorization(std::string_view header) {
  constexpr std::string_view kScheme = "Bearer ";
  if (header.size() != kScheme.size() + kHexLength) return {};
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    const char c = header[i], want = kScheme[i];
    // The six letters of the scheme match in either case, since setting bit 0x20 turns 'B' (0x42)
    // into 'b' (0x62). The space at index 6 must match exactly.
    if (c != want && !(i < 6 && (c | 0x20) == (want | 0x20))) return {};
  }
  const std::string_view token = header.substr(kScheme.size());
  for (char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
  return std::string(token);
}

std::string Tokens::HashHex(std::string_view text) {
  // Every request hashes its token: the digest is looked up once (OpenSSL's one-shot call looks
  // it up under a lock each time) and each thread keeps a context.
  static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  thread_local const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // Initializing again resets the thread's context, so nothing of the previous text carries over.
  if (!sha256 || !context || !EVP_DigestInit_ex2(context.get(), sha256, nullptr) ||
      !EVP_DigestUpdate(context.get(), text.data(), text.size()) || !EVP_DigestFinal_ex(context.get(), digest, &length) ||
      length != SHA256_DIGEST_LENGTH)
    throw std::runtime_error("SHA-256 is not available");
  return Hex({digest, length});
}

bool Tokens::SameHash(std::string_view a, std::string_view b) {
  // The lengths must agree first, because CRYPTO_memcmp reads a.size() bytes from both.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace longhaul::sync
