#include "engine/failure_diagnosis.h"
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
    // An item left open (one held by a user with the right to change it, say) would be used by
    // the elevated steps while others can still change it: the install stops before any does,
    // and every item gets its list back.
    TreeWalkFailure failure;
    if (!CloseTreeToAdministrators(context.request.folder.Text(), context.folderAccessBefore, &failure)) {
        const std::wstring item = context.request.folder.Join(failure.relativePath).Text();
        InstallLog::Get().Line(L"could not be closed to other users: " + item);
        // Held open by a program, it is named as a file in use, with who holds it.
        return UnpackFailureReason(UnpackOutcome{ExtractResult::ExtractStopped, UnpackFailure{item, failure.error}, {}},
                                   context.request.folder);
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
