#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/pe_image.h"
#include "support/scratch_folder.h"
#include "wizard/wizard_driver.h"

namespace {

// DLLs outside KnownDLLs: the ones setup.exe delay-loads or loads by path, and ones a program
// like it might load by name (the toolkit's drawing and theming, the network stack). Names that
// only the system's own DLLs import (version, shcore) are left out: Wine resolves those before any
// program code runs, where Windows would take them from the system folder. cryptxml stands for a
// delay-loaded DLL that the system lacks.
const std::vector<std::wstring> kPlantedNames = {L"bcrypt",  L"crypt32",  L"rstrtmgr", L"dbghelp", L"cryptxml", L"uxtheme",
                                                 L"msimg32", L"dwmapi",   L"secur32", L"iphlpapi", L"winhttp"};

// Tells Wine to prefer a non-system copy of each planted DLL for one program name, wherever the
// search order finds one first, as Windows itself does for names outside KnownDLLs. (Set in the
// registry: Wine reads WINEDLLOVERRIDES from the host environment, which a child started from
// here does not get.)
class NativeFirstOverrides {
public:
    explicit NativeFirstOverrides(const std::wstring& program)
        : key_(L"Software\\Wine\\AppDefaults\\" + program + L"\\DllOverrides") {
        for (const std::wstring& name : kPlantedNames) {
            const wchar_t order[] = L"native,builtin";
            EXPECT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), name.c_str(), REG_SZ, order, sizeof(order)),
                      ERROR_SUCCESS);
        }
    }
    ~NativeFirstOverrides() { RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str()); }
    NativeFirstOverrides(const NativeFirstOverrides&) = delete;
    NativeFirstOverrides& operator=(const NativeFirstOverrides&) = delete;

private:
    std::wstring key_;
};

// A program copied into a folder of its own with planted DLLs beside it, run with Wine told to
// prefer the planted copies wherever the search order reaches them.
class PlantedDlls : public testing::Test {
protected:
    // The program's copy, with the planted DLLs beside it.
    std::wstring PlantBeside(const std::wstring& program) {
        const std::wstring copy = folder_ / program;
        EXPECT_TRUE(CopyFileW((BuildBinFolder() + program).c_str(), copy.c_str(), FALSE));
        for (const std::wstring& name : kPlantedNames) {
            EXPECT_TRUE(CopyFileW((BuildBinFolder() + L"planted_dll.dll").c_str(), (folder_ / (name + L".dll")).c_str(),
                                  FALSE));
        }
        return copy;
    }

    ChildResult RunBesidePlantedDlls(const std::wstring& program, const std::wstring& arguments) {
        const std::wstring copy = PlantBeside(program);
        const NativeFirstOverrides overrides(program);
        return RunChild(L"\"" + copy + L"\" " + arguments, 120000);
    }

    // Clears the markers too, for the next run in the same folder.
    void ExpectNoPlantedDllLoaded() const {
        for (const std::wstring& name : kPlantedNames) {
            const std::wstring marker = folder_ / (name + L".dll.loaded");
            EXPECT_FALSE(IsFilePath(marker)) << "planted " << testing::PrintToString(name);
            DeleteFileW(marker.c_str());
        }
    }

    ScratchFolder folder_{L"planted-dlls"};
};

// The fixture itself: a load by bare name with the program's folder searched first does pick up
// the planted copy, so the tests below would see one loaded.
TEST_F(PlantedDlls, AnUnprotectedLoadPicksUpThePlantedCopy) {
    const ChildResult run = RunBesidePlantedDlls(L"dll_search_probe.exe", L"/program-folder-first /load-dbghelp-by-name");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::Success));
    EXPECT_TRUE(IsFilePath(folder_ / L"dbghelp.dll.loaded"));
}

TEST_F(PlantedDlls, DelayLoadedDllsComeOnlyFromTheSystemFolder) {
    struct Case {
        const wchar_t* arguments;
        DWORD exitCode;
        const char* situation;
    };
    const Case cases[] = {
        {L"", 0, "the restricted search order"},
        {L"/program-folder-first", 0, "the program's folder searched first, as without SetDefaultDllDirectories"},
        // As bcrypt.dll on Windows XP, which has no restricted search order either.
        {L"/program-folder-first /call-missing-dll", 6, "a DLL the system lacks, reported missing"},
    };
    for (const Case& probe : cases) {
        SCOPED_TRACE(probe.situation);
        const ChildResult run = RunBesidePlantedDlls(L"dll_search_probe.exe", probe.arguments);
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, probe.exitCode);
        ExpectNoPlantedDllLoaded();
    }
}

TEST_F(PlantedDlls, ASilentInstallLoadsNoneOfThem) {
    const ChildResult run = RunBesidePlantedDlls(L"setup.exe", L"/silent \"/dir=" + folder_.path() + L"\"");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::Success)) << run.output;
    ExpectNoPlantedDllLoaded();
}

// Started plainly: the skinned window is created, laid out and painted.
TEST_F(PlantedDlls, TheWizardLoadsNoneOfThem) {
    const std::wstring copy = PlantBeside(L"setup.exe");
    const NativeFirstOverrides overrides(L"setup.exe");
    WizardDriver wizard(copy);
    ASSERT_TRUE(wizard.Started());
    ASSERT_TRUE(wizard.WaitForWindow());
    EXPECT_TRUE(WaitUntil([&] { return IsBrandBlue(wizard.PixelAt(20, 20)); }, std::chrono::seconds(20)));
    PostMessageW(wizard.Window(), WM_CLOSE, 0, 0);
    DWORD exitCode = 0;
    EXPECT_TRUE(wizard.WaitForExit(std::chrono::seconds(20), exitCode));
    ExpectNoPlantedDllLoaded();
}

// Only DLLs on Windows' KnownDLLs list may be imported statically: the loader takes those from
// the system folder whatever lies beside the program. The uninstaller too: its copy in the install
// folder is started there, where anyone may have put a library before its code can act.
TEST(SetupImports, AreAllKnownDlls) {
    const std::vector<std::string> known = {"advapi32.dll", "comdlg32.dll", "gdi32.dll",   "imagehlp.dll",
                                            "imm32.dll",    "kernel32.dll", "msvcrt.dll",  "normaliz.dll",
                                            "ole32.dll",    "oleaut32.dll", "psapi.dll",   "rpcrt4.dll",
                                            "setupapi.dll", "shell32.dll",  "shlwapi.dll", "user32.dll",
                                            "wldap32.dll",  "ws2_32.dll"};
    for (const wchar_t* program : {L"setup.exe", L"Unstall.exe", L"dll_search_probe.exe"}) {
        std::string image;
        ASSERT_TRUE(ReadWholeFile(BuildBinFolder() + program, image));
        const std::vector<std::string> imports = ImportedDllNames(image);
        ASSERT_FALSE(imports.empty());
        for (std::string dll : imports) {
            for (char& c : dll) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_NE(std::find(known.begin(), known.end(), dll), known.end())
                << testing::PrintToString(program) << " imports " << dll;
        }
    }
}

}  // namespace
