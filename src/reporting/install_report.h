#pragma once

#include <map>
#include <string>

#include "reporting/http_client.h"

// The one statistics report an install sends: fourteen numbered fields joined with "|",
// enciphered with key pair A and posted once as "data=" + Base64. Nothing about the answer or a
// failure changes the install.
class InstallReport {
public:
    static constexpr int kFieldCount = 14;
    static constexpr int kVersionField = 0;
    static constexpr int kChannelField = 1;
    static constexpr int kSystemField = 2;

    // Builds the payload from the plain channel id and the system field (see ReportedSystem), and
    // posts it to the statistics service; says how the post ended (the answer itself is not used).
    TransferResult Send(const std::wstring& channelId, const std::wstring& reportedSystem);

    // Makes sure fields 0 to 13 exist; fields already set keep their values.
    void ResetFields();
    // Replaces the value of an existing field; other numbers are ignored.
    void SetField(int number, const std::wstring& value);
    // The fields in number order, joined with "|", an empty value written as "0".
    std::wstring BuildPayload() const;

private:
    std::map<int, std::wstring> fields_;
};

// The process-wide report, made on first use.
InstallReport* GetInstallReport();

// The channel id the report names: the id itself, or "lpgf" when there is none.
std::wstring ReportedChannelId(const std::wstring& channelId);

// The system field: the system's name token (which already ends in its width) with the machine
// width appended once more, "window-10_64_64".
std::wstring ReportedSystem(const std::wstring& osName, int machineWidth);
