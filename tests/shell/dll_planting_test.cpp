#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/pe_image.h"
#include "support/scratch_folder.h"

namespace {

// The DLLs outside KnownDLLs that setup.exe itself loads on demand. (Names that only the system's
// own DLLs import are left out: Wine resolves those before any program code runs, where Windows
// would take them from the system folder.)
const std::vector<std::wstring> kPlantedNames = {L"bcrypt", L"crypt32", L"dbghelp"};

// A program copied into a folder of its own with planted DLLs beside it, run with Wine told to
// prefer a non-system copy of each of those DLLs wherever the search order finds one first (as
// Windows itself does for names outside KnownDLLs).
class PlantedDlls : public testing::Test {
protected:
    ChildResult RunBesidePlantedDlls(const std::wstring& program, const std::wstring& arguments) {
        const std::wstring copy = folder_ / program;
        EXPECT_TRUE(CopyFileW((BuildBinFolder() + program).c_str(), copy.c_str(), FALSE));
        std::wstring overrides;
        for (const std::wstring& name : kPlantedNames) {
            EXPECT_TRUE(CopyFileW((BuildBinFolder() + L"planted_dll.dll").c_str(), (folder_ / (name + L".dll")).c_str(),
                                  FALSE));
            overrides += (overrides.empty() ? L"" : L",") + name;
        }
        SetEnvironmentVariableW(L"WINEDLLOVERRIDES", (overrides + L"=n,b;mscoree,mshtml=").c_str());
        const ChildResult run = RunChild(L"\"" + copy + L"\" " + arguments, 120000);
        SetEnvironmentVariableW(L"WINEDLLOVERRIDES", L"mscoree,mshtml=");
        return run;
    }

    void ExpectNoPlantedDllLoaded() const {
        for (const std::wstring& name : kPlantedNames) {
            EXPECT_FALSE(IsFilePath(folder_ / (name + L".dll.loaded"))) << "planted " << testing::PrintToString(name);
        }
    }

    ScratchFolder folder_{L"planted-dlls"};
};

TEST_F(PlantedDlls, DelayLoadedSystemDllsComeFromTheSystemFolder) {
    const ChildResult run = RunBesidePlantedDlls(L"dll_search_probe.exe", L"");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0u) << "a delay-loaded call failed";
    ExpectNoPlantedDllLoaded();
}

TEST_F(PlantedDlls, ASilentInstallLoadsNoneOfThem) {
    const ChildResult run = RunBesidePlantedDlls(L"setup.exe", L"/silent \"/dir=" + folder_.path() + L"\"");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    ExpectNoPlantedDllLoaded();
}

// Only DLLs on Windows' KnownDLLs list may be imported statically: the loader takes those from
// the system folder whatever lies beside the program.
TEST(SetupImports, AreAllKnownDlls) {
    const std::vector<std::string> known = {"advapi32.dll", "comdlg32.dll", "gdi32.dll",   "imagehlp.dll",
                                            "imm32.dll",    "kernel32.dll", "msvcrt.dll",  "normaliz.dll",
                                            "ole32.dll",    "oleaut32.dll", "psapi.dll",   "rpcrt4.dll",
                                            "setupapi.dll", "shell32.dll",  "shlwapi.dll", "user32.dll",
                                            "wldap32.dll",  "ws2_32.dll"};
    for (const wchar_t* program : {L"setup.exe", L"dll_search_probe.exe"}) {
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
