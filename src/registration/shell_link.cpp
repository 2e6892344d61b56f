#include "registration/shell_link.h"

#include <windows.h>
#include <shlobj.h>

#include <thread>

#include "base/unique_com.h"

bool CreateShellLink(const std::wstring& linkPath, const std::wstring& target,
                     const std::optional<std::wstring>& arguments) {
    // Each link brings up COM for itself: the install thread has no apartment of its own. Shell
    // links are free-threaded; the multithreaded apartment needs no hidden window, so a silent
    // install never starts the window system for its links.
    const ComApartmentScope apartment(ComApartment::Multithreaded);
    if (!apartment.usable()) return false;

    UniqueComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void()))) {
        return false;
    }
    if (FAILED(link->SetPath(target.c_str()))) return false;
    link->SetShowCmd(SW_SHOWNORMAL);
    if (arguments && FAILED(link->SetArguments(arguments->c_str()))) return false;

    const UniqueComPtr<IPersistFile> file = link.Query<IPersistFile>(IID_IPersistFile);
    return file && SUCCEEDED(file->Save(linkPath.c_str(), FALSE));
}

void CreateShellLinks(const std::vector<ShellLinkSpec>& links) {
    // Each writer is joined as the list goes, also when starting a later one fails.
    std::vector<std::jthread> writers;
    writers.reserve(links.size());
    for (const ShellLinkSpec& link : links) {
        writers.emplace_back([&link] { CreateShellLink(link.linkPath, link.target, link.arguments); });
    }
}
