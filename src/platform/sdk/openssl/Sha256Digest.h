#pragma once
#include <openssl/types.h>

namespace mtb {

// OpenSSL's SHA-256 digest, fetched once for the process from the built-in default provider.
// OpenSSL starts without reading the system's openssl.cnf: a machine's config must not change or
// break how the game hashes its saves, and reading it costs more than every hash of a start.
const EVP_MD* Sha256Digest();

}  // namespace mtb
