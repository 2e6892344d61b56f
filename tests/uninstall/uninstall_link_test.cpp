// Run with a folder link planted in the prefix (see with_planted_link.sh): a removal never reaches
// through a link, whatever its record says.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/scratch_folder.h"
#include "uninstall/installed_product.h"
#include "uninstall/uninstall_run.h"

namespace {

class Quiet : public UninstallProgress {
public:
    void Status(const std::wstring&) override {}
    void Percent(int) override {}
    bool CancelRequested() override { return false; }
};

std::wstring Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::wstring(value, value + std::strlen(value)) : std::wstring();
}

UninstallOutcome UninstallWithRecord(const std::wstring& installFolder, const std::wstring& versionFile) {
    InstallRecord record;
    record.installFolder = installFolder + L"\\";
    record.version = L"1.6.2.2111";
    record.installDate = L"20261213";
    record.files = {{L"kept.txt"}};
    record.versionFile = versionFile;
    WriteWholeFile(InstalledProduct::RecordPath(), SerializeInstallRecord(record));
    Quiet progress;
    const UninstallOutcome outcome = RunUninstall({}, progress);
    DeleteFileW(InstalledProduct::RecordPath().c_str());
    return outcome;
}

TEST(UninstallThroughLinks, AnInstallFolderThatIsALinkIsRefused) {
    const std::wstring link = Environment("QUILLO_TEST_PLANTED_LINK");
    ASSERT_FALSE(link.empty());
    const std::wstring target = link.substr(0, link.find_last_of(L'\\')) + L"\\target\\kept.txt";
    const UninstallOutcome outcome = UninstallWithRecord(link, link + L"\\ZEVudedEdudevUserVersion.ini");
    EXPECT_EQ(outcome.end, UninstallEnd::Failed);
    EXPECT_EQ(ReadOrEmpty(target), "kept\n");
}

// The version file the record names is a link to a file elsewhere: the link is left, and what it
// leads to is never touched.
TEST(UninstallThroughLinks, ARecordedFileThatIsALinkIsLeftAndWhatItLeadsToKept) {
    const std::wstring posing = Environment("QUILLO_TEST_LINKED_VERSION_FOLDER");
    ASSERT_FALSE(posing.empty());
    const std::wstring target = posing.substr(0, posing.find_last_of(L'\\')) + L"\\target\\kept.txt";
    UninstallWithRecord(posing, posing + L"\\ZEVudedEdudevUserVersion.ini");
    EXPECT_EQ(ReadOrEmpty(target), "kept\n");
    EXPECT_TRUE(PathExists(posing + L"\\ZEVudedEdudevUserVersion.ini"));
    EXPECT_EQ(ReadOrEmpty(posing + L"\\someone-elses.txt"), "theirs\n");
}

}  // namespace
