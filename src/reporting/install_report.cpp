/*
 * Builds and posts the install statistics report. Send fills the fixed field map, joins it,
 * enciphers it with pair A and posts it through a fresh HttpClient, and the reply is discarded.
 * The map is ordered by field number, so the payload follows that order.
 */
#include "reporting/install_report.h"

#include "base/ansi_text.h"
#include "params/product.h"
#include "reporting/http_client.h"
#include "reporting/statistics_url.h"
#include "reporting/string_cipher.h"

namespace {
constexpr std::wstring_view kUnknownChannel = L"lpgf";
}  // namespace

std::wstring ReportedChannelId(const std::wstring& channelId) {
    return channelId.empty() ? std::wstring(kUnknownChannel) : channelId;
}

std::wstring ReportedSystem(const std::wstring& osName, int machineWidth) {
    return osName + L"_" + std::to_wstring(machineWidth);
}

void InstallReport::ResetFields() {
    // try_emplace leaves existing entries alone, so values from an earlier Send stay unless they
    // are set again.
    for (int number = 0; number < kFieldCount; ++number) fields_.try_emplace(number);
}

void InstallReport::SetField(int number, const std::wstring& value) {
    const auto field = fields_.find(number);
    // Numbers not in the map are dropped silently, so a SetField before ResetFields does nothing.
    if (field != fields_.end()) field->second = value;
}

std::wstring InstallReport::BuildPayload() const {
    std::wstring payload;
    for (const auto& [number, value] : fields_) {
        if (!payload.empty()) payload += L'|';
        // Fields "1.0", "abc" and an empty third give "1.0|abc|0|…", fourteen entries in all.
        payload += value.empty() ? L"0" : value;
    }
    return payload;
}

TransferResult InstallReport::Send(const std::wstring& channelId, const std::wstring& reportedSystem) {
    ResetFields();
    SetField(kVersionField, std::wstring(product::kVersion));
    SetField(kChannelField, ReportedChannelId(channelId));
    SetField(kSystemField, reportedSystem);

    const std::string ciphertext = EncryptWithPairA(AnsiFromWide(BuildPayload()));
    // Nothing to send that the service could read.
    if (ciphertext.empty()) return {TransferEnd::NotStarted, "the report could not be enciphered"};
    HttpClient client;
    HttpClient::ResponseBody reply;
    return client.Post(StatisticsServiceUrl(), "data=" + ciphertext, reply);
}

InstallReport* GetInstallReport() {
    static InstallReport report;
    return &report;
}
