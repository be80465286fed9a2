/*
 * Forwards hashing and hex formatting to PortableSha256 in one call.
 */
#include "platform/sdk/Sha256.h"

#include "platform/sdk/PortableSha256.h"

namespace mtb {

std::string Sha256::Hex(std::string_view bytes) { return PortableSha256::Hex(bytes); }

}  // namespace mtb
