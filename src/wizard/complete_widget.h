#pragma once

#include <string>

#include "toolkit/window/ui_types.h"
#include "wizard/widget.h"

// The last page: the install has completed; its finish button ("btnInstallComplete", handled by
// the main window) starts the product.
class CCompleteWidget : public CWidget, public SkinUI::CNotifyPump {
public:
    static constexpr int kPageIndex = 2;

    explicit CCompleteWidget(SkinUI::CPaintManagerUI& windowManager) : CWidget(windowManager, kPageIndex) {}

    std::wstring GetLayoutFile() const override { return L"Complete.xml"; }
    void OnControlInit() override { BuildLayout(); }
};
