// UIPanel and its kinds: the kind picks the drawing layer and whether it follows window changes.
#pragma once

#include "framework/core/ui/ui_entity.h"

namespace Brimlet::Core::UI {

class UIPanel : public UIEntity {
    ENGINE_TYPE(Brimlet::Core::UI::UIPanel, UIEntity)
protected:
    UIPanel() = default;
};

// Marks a panel that is hidden when the current window changes to one that does not bring it.
class IWindowDependentPanel {
public:
    virtual ~IWindowDependentPanel() = default;
};

class UIUnderWindowPanel : public UIPanel {
    ENGINE_TYPE(Brimlet::Core::UI::UIUnderWindowPanel, UIPanel)
protected:
    UIUnderWindowPanel() = default;
};

class UIDefaultPanel : public UIPanel {
    ENGINE_TYPE(Brimlet::Core::UI::UIDefaultPanel, UIPanel)
protected:
    UIDefaultPanel() = default;
};

class UIPopUpPanel : public UIPanel {
    ENGINE_TYPE(Brimlet::Core::UI::UIPopUpPanel, UIPanel)
protected:
    UIPopUpPanel() = default;
};

class UIOnTopPanel : public UIPanel {
    ENGINE_TYPE(Brimlet::Core::UI::UIOnTopPanel, UIPanel)
protected:
    UIOnTopPanel() = default;
};

class UIWindowDependentPanel : public UIPanel, public IWindowDependentPanel {
    ENGINE_TYPE(Brimlet::Core::UI::UIWindowDependentPanel, UIPanel)
protected:
    UIWindowDependentPanel() = default;
};

class UISelfDependentPanel : public UIPanel {
    ENGINE_TYPE(Brimlet::Core::UI::UISelfDependentPanel, UIPanel)
protected:
    UISelfDependentPanel() = default;
};

inline bool IsWindowDependent(const UIPanel& panel) {
    return dynamic_cast<const IWindowDependentPanel*>(&panel) != nullptr;
}

}  // namespace Brimlet::Core::UI
