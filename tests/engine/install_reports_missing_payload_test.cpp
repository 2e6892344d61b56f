// The reports of an install from a program that carries no payload.

#include <gtest/gtest.h>

#include "report_recorder.h"
#include "support/scratch_folder.h"

namespace {

// The payload is looked for with the disk space, before the install folder or anything in it is
// made.
TEST(InstallReports, AMissingPayloadFailsAtTheFirstCheck) {
    const ScratchFolder folder(L"quillo-reports-missing");
    const InstallRequest request = TestInstallRequest(folder.path());
    const std::vector<RecordedReport> reports = RunAndRecordReports(request);

    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].text, L"正在检查安装环境...");
    EXPECT_EQ(reports[1].kind, RecordedReport::Kind::Failed);
}

}  // namespace
