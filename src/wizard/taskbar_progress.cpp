/*
 * Holds the process's single taskbar list and shows install progress or an error on the bound
 * window's taskbar button. Bind must come before the other calls; without a list, every call does
 * nothing.
 */
#include "wizard/taskbar_progress.h"

TaskbarProgress& TaskbarProgress::Get() {
    static TaskbarProgress holder;
    return holder;
}

void TaskbarProgress::Bind(HWND window) {
    // Only one creation attempt is made: after a failure, later Bind calls return at once.
    if (list_ || creationFailed_) return;
    window_ = window;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3, list_.put_void())) ||
        !list_) {
        list_.reset();
        creationFailed_ = true;
    }
}

void TaskbarProgress::SetPercent(int percent) {
    // The total is fixed at 100, so 40 fills 40% of the button.
    if (list_) list_->SetProgressValue(window_, static_cast<ULONGLONG>(static_cast<LONGLONG>(percent)), 100);
}

void TaskbarProgress::ShowError() {
    if (!list_) return;
    list_->SetProgressState(window_, TBPF_ERROR);
    // A button whose bar is empty shows no colour at all.
    list_->SetProgressValue(window_, 100, 100);
}

void TaskbarProgress::Release() { list_.reset(); }
