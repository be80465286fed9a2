#include "platform/audio/ClipCache.h"

#include <cstring>

namespace mtb {

const FloatCache::Kind ClipCache::kKind{
    {'M', 'T', 'B', 'C', 'L', 'I', 'P', '1'}, "clip",
    600u * 48000u,  // no synthesised clip is longer than ten minutes
    "Sound", "making the sound again", "sounds are made on every start", 0};

ClipCache::Key::Key(const char* synth) : FloatCache::Key(kKind) { Add(synth, std::strlen(synth)); }

}  // namespace mtb
