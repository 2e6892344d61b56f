// Channel markers as a stamped (or damaged) copy may carry them, and file names a copy may be
// renamed to: the id that comes out is always short and drawn from the input.
#include <string>

#include "fuzz_input.h"
#include "reporting/channel_marker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view marker(reinterpret_cast<const char*>(data), size);
    (void)IsStampedChannelMarker(marker);
    const std::string id = ParseChannelMarker(marker);
    if (id.size() > size || id.find('#') != std::string::npos) __builtin_trap();

    const std::wstring candidate = LimitChannelCandidate(ChannelCandidateFromPath(WideFromFuzzBytes(data, size)));
    if (candidate.size() > channel::kKeptLength) __builtin_trap();
    return 0;
}
