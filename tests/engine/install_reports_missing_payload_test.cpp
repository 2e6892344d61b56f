// The reports of an install from a program that carries no payload.

#include <gtest/gtest.h>

#include "engine/steps_script.h"
#include "params/install_params.h"
#include "report_recorder.h"
#include "support/scratch_folder.h"

namespace {

TEST(InstallReports, AMissingPayloadFailsRightAfterCreatingThePayloadFile) {
    const ScratchFolder folder(L"quillo-reports-missing");
    PrepareTestInstallParameters(folder.path());
    CStepsScript script(GetInstallParams());
    const std::vector<RecordedReport> reports = RunAndRecordReports(&script);

    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].text, L"正在检查安装环境...");
    EXPECT_EQ(reports[1].text, L"正在创建解压文件...");
    EXPECT_EQ(reports[2].kind, RecordedReport::Kind::Failed);
}

}  // namespace
