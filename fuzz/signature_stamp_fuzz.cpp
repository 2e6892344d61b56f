// Certificate tables and whole files as a copy may carry them, damaged or hostile: a stamp comes
// out only with an id the channel rule allows, taken from the input.
#include <algorithm>
#include <cstring>
#include <span>

#include "reporting/channel_marker.h"
#include "reporting/signature_stamp.h"

namespace {

class FuzzFile final : public FileBytes {
public:
    explicit FuzzFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    bool Read(std::uint64_t offset, std::span<std::uint8_t> into) const override {
        if (offset > bytes_.size() || into.size() > bytes_.size() - offset) __builtin_trap();  // never asked past the end
        std::memcpy(into.data(), bytes_.data() + offset, into.size());
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
};

void CheckStamp(const SignatureStamp& stamp, std::span<const std::uint8_t> input) {
    if (stamp.status != SignatureStampStatus::Stamped) {
        if (!stamp.id.empty()) __builtin_trap();
        return;
    }
    if (!IsValidChannelId(stamp.id)) __builtin_trap();
    if (std::search(input.begin(), input.end(), stamp.id.begin(), stamp.id.end()) == input.end()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    CheckStamp(ReadSignatureStampFromTable(input), input);
    CheckStamp(ReadSignatureStamp(FuzzFile(input)), input);
    return 0;
}
