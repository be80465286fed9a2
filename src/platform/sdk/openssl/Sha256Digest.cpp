#include "platform/sdk/openssl/Sha256Digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace mtb {

const EVP_MD* Sha256Digest() {
  static const EVP_MD* const digest = [] {
    OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);
    return EVP_MD_fetch(nullptr, "SHA256", nullptr);  // kept for the process's lifetime
  }();
  return digest;
}

}  // namespace mtb
