#include "engine/steps/install_steps.h"
#include "system/install_log.h"

InstallResult CloseFolderToOthersStep(InstallContext& context) {
    // An earlier install left the folder open to every user (or it inherits their rights from
    // its parent), who could change its programs and libraries, or plant new ones, while the
    // install runs them elevated: the folder is closed to them before anything is moved into it
    // or run from it, and opened again only at the end. A folder closed to them stays as it is.
    if (!IsOpenToOrdinaryUsers(context.request.folder.Text())) return {};
    context.folderClosedToOthers = context.request.folder.Text();
    InstallLog::Get().Line(L"the install folder is open to other users: closed to them for the install");
    if (!CloseTreeToAdministrators(context.request.folder.Text(), context.folderAccessBefore)) {
        InstallLog::Get().Line(L"some items of the install folder could not be closed to other users");
    }
    return {};
}

InstallResult OpenToEveryoneStep(InstallContext& context) {
    // The tree's last change, once nothing elevated runs from it any more. Before the commit, so
    // that a run killed here is still undone. An item that cannot be opened up is reported as it is
    // met, and the install goes on: the result is not needed here.
    GrantEveryoneAccessToTree(context.request.folder.Text());
    return {};
}
