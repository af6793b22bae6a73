// The entries of the base classes in a plant object's popup, and the
// information dialog of a plant object with its article controls.
#include "zel_WorldObjectInfo.h"

#include "giu_UserManagement.h"
#include "kit_Window.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"

#include <iterator>
#include <string>

namespace zel_WorldObjectInfo_dialog_cpp {

constexpr const wchar_t* kLayoutFile = L"igendlgc.vrf";

void runHandler(zel_WorldObjectInfo* info, void (zel_WorldObjectInfo::*handler)(VMenuItem&))
{
    // The buttons run the commands of the popup entries; no entry stands
    // behind them.
    VMenuItem none;
    (info->*handler)(none);
}

}  // namespace zel_WorldObjectInfo_dialog_cpp

namespace zwd = zel_WorldObjectInfo_dialog_cpp;

void zel_WorldObjectInfo::addBaseEntries(int x, int y, VMenu* menu, int)
{
    // The menu is still being built: the base only keeps it, never shows it.
    zel_ObjectWithGraphicInfo::showPopupMenu(x, y, menu, 0);
}

zel_ObjectWithGraphic* zel_WorldObjectInfo::runObjectDialog(zel_ObjectWithGraphic* object)
{
    if (object == nullptr)
        return nullptr;
    loadDialog(zwd::kLayoutFile, vc_Environment::isTarnel() ? L"TarnelObject" : L"ZElHTObject");
    return runLoadedObjectDialog(object);
}

zel_ObjectWithGraphic* zel_WorldObjectInfo::runLoadedObjectDialog(zel_ObjectWithGraphic* object)
{
    if (object == nullptr)
        return nullptr;
    prepareObjectDialog(object);
    zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance();
    updates->addObserver(this, &zel_PropertyObjectInfo::updateCallback, nullptr, nullptr, nullptr, nullptr);
    showModal();
    updates->removeObserver(this);
    updates->flushPendingWithHost();
    return object;
}

void zel_WorldObjectInfo::okPressed()
{
    zel_ObjectWithGraphicInfo::okPressed();
    if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
        host != nullptr && m_worldObject != nullptr)
        host->objectAccepted(m_worldObject);
}

void zel_WorldObjectInfo::prepareObjectDialog(zel_ObjectWithGraphic* object)
{
    setObject(object);
    // A layout with the property table is the full object dialog: it gets the
    // object dialog's set-up (name, type, tree, sheets and table) besides the
    // comment and article controls; the small layouts only the latter.
    if (findControl(L"maintableview") != nullptr) {
        // The caption stays the layout's: it tells the variant apart (the
        // type shows beside the tree).
        const std::wstring caption = loadedDialog() != nullptr ? loadedDialog()->text() : std::wstring();
        // The article's switches and buttons follow the plant object's rules
        // below (and those of the caller, a drawing's dialog say), not the
        // object dialog's: their states are kept across its set-up.
        const wchar_t* const article[] = {L"selectarticlebutton", L"removearticlebutton", L"updatearticledatabase",
                                          L"noarticle", L"canlink"};
        bool enabled[std::size(article)] = {};
        for (std::size_t i = 0; i < std::size(article); ++i)
            if (VWindow* control = findControl(article[i]))
                enabled[i] = control->isEnabled();
        setUpControls(object);
        if (loadedDialog() != nullptr)
            loadedDialog()->setText(caption);
        for (std::size_t i = 0; i < std::size(article); ++i)
            if (VWindow* control = findControl(article[i])) {
                if (enabled[i])
                    control->enable();
                else
                    control->disable();
            }
    } else {
        prepareDialog(object);
    }
    if (m_worldObject != nullptr)
        setRtfFile(vc_String(m_worldObject->type().asChar()));
    const bool userManagement = object != nullptr && giu_UserManagement().isUserManagementType(object->type().asChar());
    const bool buttonsOff = ow_KernelState::instance().isReadOnly() || userManagement;
    m_articleButtonsLocked = buttonsOff;

    const struct {
        const wchar_t* name;
        void (zel_WorldObjectInfo::*handler)(VMenuItem&);
        VButton** kept;
    } buttons[] = {
        {L"selectarticlebutton", &zel_WorldObjectInfo::attachArticle, &m_selectArticleButton},
        {L"removearticlebutton", &zel_WorldObjectInfo::detachArticle, nullptr},
        {L"updatearticledatabase", &zel_WorldObjectInfo::updateArticleDatabase, &m_updateArticleButton},
    };
    for (const auto& b : buttons) {
        auto* button = kit_cast<VButton>(findControl(b.name));
        if (button == nullptr)
            continue;
        const auto handler = b.handler;
        button->uponClick([this, handler]() { zwd::runHandler(this, handler); });
        if (buttonsOff)
            button->disable();
        if (b.kept != nullptr)
            *b.kept = button;
    }

    m_noArticleBox = kit_cast<VCheckBox>(findControl(L"noarticle"));
    m_canLinkBox = kit_cast<VCheckBox>(findControl(L"canlink"));
    if (m_worldObject != nullptr) {
        if (m_noArticleBox != nullptr) {
            m_noArticleBox->setChecked(m_worldObject->hasOptionBits(0x02));
            m_noArticleBox->uponClick([this]() { noArticleChanged(); });
        }
        if (m_canLinkBox != nullptr)
            m_canLinkBox->setChecked(m_worldObject->hasOptionBits(0x01));
    }

    for (const wchar_t* name : {L"selectarticlebutton", L"removearticlebutton", L"updatearticledatabase"})
        addResizeRuleByName(name, 40, 100, 0, 0);
    addResizeRuleByName(L"noarticle", 0, 0, 0, 0);
}
