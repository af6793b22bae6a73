#include "zel_InfoSystemManager.h"

#include <vector>

#include "CDummyContextMenu.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "giu_PopupUtil.h"
#include "mi_MFCInfoSystem.h"
#include "mi_MessageBoxes.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_Environment.h"
#include "zel_CadDrawing.h"
#include "zel_CadDrawingInfo.h"
#include "zel_LangInterface.h"
#include "zel_NewObjectManagerInfo.h"
#include "zel_Project.h"
#include "zel_ProjectInfo.h"
#include "zel_PropertyObjectInfo.h"
#include "zel_String.h"
#include "zel_TreeView.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"
#include "zel_WorldObjectInfo.h"
#include "zel_XCadEvent.h"

V_CLASS_DEFINE(zel_InfoSystemManager, zel_InfoManager)

namespace zel_InfoSystemManager_cpp {

constexpr int kErrorIcon = 0x10;
constexpr int kWarningIcon = 0x30;
constexpr int kInformationIcon = 0x40;
constexpr int kYesNoQuestion = 0x24;
constexpr int kYesNoSecondDefault = 0x124;
constexpr int kYesNoThirdDefault = 0x224;
constexpr int kYes = 6;

// The object managers opened by calls made while the kept one runs, for
// the whole program; they go when the outer call ends.
std::vector<zel_NewObjectManagerInfo*>& temporaryObjectManagers()
{
    static std::vector<zel_NewObjectManagerInfo*> dialogs;
    return dialogs;
}

}  // namespace zel_InfoSystemManager_cpp

using namespace zel_InfoSystemManager_cpp;

zel_InfoSystemManager::zel_InfoSystemManager() : zel_InfoSystemManager(true) {}

zel_InfoSystemManager::zel_InfoSystemManager(bool topLevel) : zel_InfoManager(topLevel) {}

zel_InfoSystemManager::~zel_InfoSystemManager()
{
    delete m_objectManagerDialog;
    m_objectManagerDialog = nullptr;
    delete m_mfc;
    m_mfc = nullptr;
    delete m_boxes;
    m_boxes = nullptr;
}

void zel_InfoSystemManager::setMessageBoxes(mi_MessageBoxes* boxes)
{
    if (boxes != m_boxes)
        delete m_boxes;
    m_boxes = boxes;
}

void zel_InfoSystemManager::setMfcInfoSystem(mi_MFCInfoSystem* system)
{
    if (system != m_mfc)
        delete m_mfc;
    m_mfc = system;
}

int zel_InfoSystemManager::registerMfcWindow(std::uintptr_t window, int showCode)
{
    return m_mfc != nullptr ? m_mfc->registerMfcWindow(window, showCode) : 0;
}

int zel_InfoSystemManager::messageBoxButtons(const wchar_t* text, const wchar_t* title, const wchar_t* button1,
                                             const wchar_t* button2, const wchar_t* button3, int sixth)
{
    return m_boxes != nullptr ? m_boxes->messageBoxButtons(text, title, button1, button2, button3, sixth) : 0;
}

int zel_InfoSystemManager::messageBoxButtonsWithCheck(const wchar_t* text, const wchar_t* title, const wchar_t* button1,
                                                      const wchar_t* button2, const wchar_t* button3,
                                                      const wchar_t* checkText)
{
    return m_boxes != nullptr ? m_boxes->messageBoxButtonsWithCheck(text, title, button1, button2, button3, checkText)
                              : 0;
}

int zel_InfoSystemManager::messageBox(const wchar_t* text, const wchar_t* caption, int flags)
{
    return m_boxes != nullptr ? m_boxes->messageBox(text, caption, flags) : 0;
}

int zel_InfoSystemManager::box(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args, int flags)
{
    zel_UcString text;
    formatMessage(format, args, text);
    if (m_boxes == nullptr)
        return 0;
    return m_boxes->messageBox(text.asWChar(), caption, flags);
}

int zel_InfoSystemManager::errorBox(const wchar_t* format, const zel_MessageArgs& args)
{
    const vc_String caption = zel_LangInterface::langStr(L"lt1133");
    return box(caption.asWChar(), format, args, kErrorIcon);
}

int zel_InfoSystemManager::warningBox(const wchar_t* format, const zel_MessageArgs& args)
{
    return box(nullptr, format, args, kWarningIcon);
}

int zel_InfoSystemManager::errorBoxCaption(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args)
{
    return box(caption, format, args, kErrorIcon);
}

int zel_InfoSystemManager::infoBox(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args)
{
    // A null or empty caption: the information caption.
    const vc_String fallback = zel_LangInterface::langStr(L"lt1431");
    const bool replace = caption == nullptr || caption[0] == L'\0';
    return box(replace ? fallback.asWChar() : caption, format, args, kInformationIcon);
}

bool zel_InfoSystemManager::askYesNo(bool defaultYes, const wchar_t* caption, const wchar_t* format,
                                     const zel_MessageArgs& args)
{
    const vc_String fallback = zel_LangInterface::langStr(L"lt1441");
    return box(caption != nullptr ? caption : fallback.asWChar(), format, args,
               defaultYes ? kYesNoQuestion : kYesNoThirdDefault) == kYes;
}

bool zel_InfoSystemManager::askYesNoDefaultNo(const wchar_t* caption, const wchar_t* format,
                                              const zel_MessageArgs& args)
{
    const vc_String fallback = zel_LangInterface::langStr(L"lt1441");
    return box(caption != nullptr ? caption : fallback.asWChar(), format, args, kYesNoSecondDefault) == kYes;
}

bool zel_InfoSystemManager::askYesNoPlain(const wchar_t* format, const zel_MessageArgs& args)
{
    const vc_String caption = zel_LangInterface::langStr(L"lt1441");
    return box(caption.asWChar(), format, args, kYesNoThirdDefault) == kYes;
}

int zel_InfoSystemManager::askWithButtonsDefault(bool threeButtons, const wchar_t* title, const wchar_t* button1,
                                                 const wchar_t* button2, const wchar_t* button3, int defaultButton,
                                                 const wchar_t* format, const zel_MessageArgs& args)
{
    zel_UcString text;
    formatMessage(format, args, text);
    if (m_boxes == nullptr)
        return 0;
    return m_boxes->messageBoxButtonsDefault(text.asWChar(), title, button1, button2, threeButtons ? button3 : nullptr,
                                             0, defaultButton);
}

int zel_InfoSystemManager::askWithButtons(bool threeButtons, const wchar_t* title, const wchar_t* button1,
                                          const wchar_t* button2, const wchar_t* button3, const wchar_t* format,
                                          const zel_MessageArgs& args)
{
    zel_UcString text;
    formatMessage(format, args, text);
    if (m_boxes == nullptr)
        return 0;
    return m_boxes->messageBoxButtons(text.asWChar(), title, button1, button2, threeButtons ? button3 : nullptr, 0);
}

zel_UcString zel_InfoSystemManager::askText(bool& confirmed, const wchar_t* caption, const wchar_t* defaultText,
                                            const wchar_t* format, const zel_MessageArgs& args)
{
    zel_UcString text;
    formatMessage(format, args, text);
    confirmed = false;
    if (m_boxes == nullptr)
        return zel_UcString();
    const vc_String fallback = zel_LangInterface::langStr(L"lt1432");
    bool answered = false;
    const std::wstring entered =
        m_boxes->askText(answered, text.asWChar(), caption != nullptr ? caption : fallback.asWChar(), defaultText);
    if (!answered)
        return zel_UcString();
    confirmed = true;
    return zel_UcString(entered.c_str());
}

// ===== the information system manager =====

mi_MFCInfoSystem* zel_InfoSystemManager::outsideFor(const wchar_t* switchName) const
{
    const vc_String value = vc_Environment::getRegUserVar(vc_String(), vc_String(switchName));
    // No value counts as "0", the outside implementation.
    const bool outside = value.isEmpty() || value.wstr() == L"0";
    return outside ? m_mfc : nullptr;
}

void zel_InfoSystemManager::forwardToOutside()
{
    if (m_mfc != nullptr)
        m_mfc->forwardToOutside();
}

giu_PopupUtil& zel_InfoSystemManager::popupBuilder(VWindow* window)
{
    if (!m_popupUtil)
        m_popupUtil = std::make_unique<giu_PopupUtil>();
    m_popupUtil->setSourceTreeView(kit_cast<zel_TreeView>(window));
    return *m_popupUtil;
}

void zel_InfoSystemManager::showObjectInfo(zel_PropertyObject* object)
{
    m_flushAfterFill = ow_UtilityContext::instance().cadApplication() != nullptr;
    zel_InfoManager::showObjectInfo(object);
    m_flushAfterFill = false;
}

void zel_InfoSystemManager::showObjectsInfo(vc_Collection<zel_PropertyObject>* objects)
{
    if (objects == nullptr || objects->count() == 0)
        return;
    zel_PropertyObject* first = objects->at(0);
    // An object that another client deleted meanwhile is reported as gone and shows nothing.
    if (first == nullptr || !first->checkPersistent() || !first->refreshAndCheckPresent())
        return;
    // The project tree and the drawing follow the object the information is about.
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->selectInProjectTree(first);
    if (zel_XCadEvent* cad = ow_UtilityContext::instance().cadApplication())
        cad->showObject(first, true);
    zel_InfoManager::showObjectsInfo(objects);
}

void zel_InfoSystemManager::fillPopupMenu(VWindow* window, VPopupMenu* menu, zel_PropertyObject* object)
{
    giu_PopupUtil& builder = popupBuilder(window);
    if (auto* placeholder = kit_cast<CDummyContextMenu>(window))
        builder.setSourceDatum(placeholder->popupMenuMode(nullptr));
    builder.fillPopupMenu(window, 0, 0, menu, object);
    if (m_flushAfterFill) {
        m_flushAfterFill = false;
        if (zel_UpdateManager* updates = zel_UpdateManager::instance())
            updates->flush(false);
    }
}

void zel_InfoSystemManager::fillCollectionPopupMenu(VWindow* window, VPopupMenu* menu,
                                                    vc_Collection<zel_PropertyObject>* objects)
{
    vc_Collection<zel_PropertyObject> copy;
    if (objects != nullptr)
        copy.appendAll(*objects);
    popupBuilder(window).fillPopupMenuList(window, 0, 0, menu, copy, false);
}

void zel_InfoSystemManager::fillPopupMenuList(VWindow* window, VPopupMenu* menu,
                                              vc_Collection<zel_PropertyObject> objects)
{
    popupBuilder(window).fillPopupMenuList(window, 0, 0, menu, objects, true);
}

int zel_InfoSystemManager::popupMenuMode()
{
    return m_popupUtil ? m_popupUtil->sourceDatum() : 0;
}

int zel_InfoSystemManager::popupMenuValue()
{
    return m_popupUtil ? m_popupUtil->infoState() : 0;
}

bool zel_InfoSystemManager::editObject(zel_PropertyObject* object, int mode, int skipInputForm)
{
    mi_MFCInfoSystem* outside = outsideFor(L"INVOKE_OLD_OBJECT_EDITOR");
    if (outside == nullptr)
        return ownEditor(object);
    bool result = false;
    bool repeat = false;
    const ow_UserManager* users = ow_UserManager::instance();
    do {
        int answer = mi_MFCInfoSystem::INPUTFORM_TO_EDITOR;
        if ((skipInputForm == 0 && users != nullptr && users->useInputForms() != 0) || repeat)
            answer = outside->editObjectInputForm(object, static_cast<unsigned char>(mode), 0, 0, 0);
        repeat = false;
        if (answer == mi_MFCInfoSystem::INPUTFORM_TO_EDITOR)
            result = outside->editObject(object, repeat);
        else if (answer == mi_MFCInfoSystem::INPUTFORM_DONE)
            result = true;
    } while (repeat);
    return result;
}

bool zel_InfoSystemManager::ownEditor(zel_PropertyObject* object)
{
    if (object == nullptr || !object->checkPersistent() || object->isDeleted())
        return false;
    if (auto* project = dynamic_cast<zel_Project*>(object)) {
        zel_ProjectInfo dialog(this);
        dialog.showProject(project);
        return dialog.wasAccepted() != 0;
    }
    if (auto* drawing = dynamic_cast<zel_CadDrawing*>(object)) {
        zel_CadDrawingInfo dialog(this);
        dialog.open(drawing);
        return dialog.wasAccepted() != 0;
    }
    if (auto* plant = dynamic_cast<zel_WorldObject*>(object)) {
        zel_WorldObjectInfo dialog(this);
        dialog.runObjectDialog(plant);
        return dialog.wasAccepted() != 0;
    }
    // Every other property object (an object table, a CAD-side graphic, an
    // article) in the property-object dialog, which shows any of them: no
    // outside editor is there to open them instead.
    zel_PropertyObjectInfo dialog(this);
    dialog.open(object);
    return dialog.wasAccepted() != 0;
}

void* zel_InfoSystemManager::newTableDialogWithMode(int mode)
{
    mi_MFCInfoSystem* outside = outsideFor(L"INVOKE_OLD_TABLE_DIALOG");
    return outside != nullptr ? outside->newTableDialogWithMode(mode) : nullptr;
}

void* zel_InfoSystemManager::newTableDialog()
{
    mi_MFCInfoSystem* outside = outsideFor(L"INVOKE_OLD_TABLE_DIALOG");
    return outside != nullptr ? outside->newTableDialog() : nullptr;
}

void* zel_InfoSystemManager::setVisibilityDialog()
{
    mi_MFCInfoSystem* outside = outsideFor(L"INVOKE_OLD_SETVISIBILITY_DLG");
    return outside != nullptr ? outside->setVisibilityDialog() : nullptr;
}

void* zel_InfoSystemManager::findOpenVisibilityDialog()
{
    return m_mfc != nullptr ? m_mfc->findOpenVisibilityDialog() : nullptr;
}

void zel_InfoSystemManager::closeFoundVisibilityDialog(void* dialog)
{
    if (m_mfc != nullptr && dialog != nullptr)
        m_mfc->closeFoundVisibilityDialog(dialog);
}

void* zel_InfoSystemManager::findOpenRightsDialog()
{
    return m_mfc != nullptr ? m_mfc->findOpenRightsDialog() : nullptr;
}

void zel_InfoSystemManager::closeFoundRightsDialog(void* dialog)
{
    if (m_mfc != nullptr && dialog != nullptr)
        m_mfc->closeFoundRightsDialog(dialog);
}

void zel_InfoSystemManager::deleteTableDialog(void* dialog)
{
    if (m_mfc != nullptr)
        m_mfc->deleteTableDialog(dialog);
}

void* zel_InfoSystemManager::newDefaultGraphicDialog()
{
    return m_mfc != nullptr ? m_mfc->newDefaultGraphicDialog() : nullptr;
}

void zel_InfoSystemManager::deleteDefaultGraphicDialog(void* dialog)
{
    if (m_mfc != nullptr)
        m_mfc->deleteDefaultGraphicDialog(dialog);
}

void* zel_InfoSystemManager::newGraphicSearchDialog()
{
    return m_mfc != nullptr ? m_mfc->newGraphicSearchDialog() : nullptr;
}

void zel_InfoSystemManager::deleteGraphicSearchDialog(void* dialog)
{
    if (m_mfc != nullptr)
        m_mfc->deleteGraphicSearchDialog(dialog);
}

zel_ObjectViewer* zel_InfoSystemManager::newObjectViewer()
{
    return m_mfc != nullptr ? m_mfc->newObjectViewer() : nullptr;
}

void zel_InfoSystemManager::objectManager(vc_Collection<zel_PropertyObject>* result, const vc_String& typeCode,
                                          const zel_UcTokenString& texts, bool flag1, zel_PropertyObject* object,
                                          bool flag2)
{
    if (mi_MFCInfoSystem* outside = outsideFor(L"INVOKE_OLD_OBJECT_MANAGER")) {
        giu_GuiContext& gui = giu_GuiContext::instance();
        gui.beginBusy();
        outside->setObjectManagerValue(m_objectManagerValue);
        outside->objectManager(result, typeCode, texts, flag1 ? 1 : 0, object, flag2 ? 1 : 0);
        m_objectManagerValue = -1;
        gui.endBusy();
        return;
    }
    const vc_String value = vc_Environment::getRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_OBJECT_MANAGER"));
    if (!value.isEmpty() && value.wstr() != L"0" && value.wstr() != L"1")
        return;
    // The window lists the session's object manager: the one of the
    // definition database when none is registered yet.
    owu_DefaultObjectUtil::ensureObjectManager();
    const zel_String type(typeCode.asChar());
    if (!m_objectManagerIdle) {
        // A call from inside the running object manager: a further one.
        auto* nested = new zel_NewObjectManagerInfo(this);
        temporaryObjectManagers().push_back(nested);
        nested->open(zel_String(""));
        if (!nested->wasCancelled() && result != nullptr)
            nested->takeResults(*result);
        return;
    }
    m_objectManagerIdle = false;
    if (m_objectManagerDialog != nullptr) {
        m_objectManagerDialog->preselectType(type);
        m_objectManagerDialog->run();
    } else {
        m_objectManagerDialog = new zel_NewObjectManagerInfo(this);
        m_objectManagerDialog->open(type);
    }
    if (m_objectManagerDialog != nullptr && !m_objectManagerDialog->wasCancelled() && result != nullptr)
        m_objectManagerDialog->takeResults(*result);
    std::vector<zel_NewObjectManagerInfo*>& nested = temporaryObjectManagers();
    while (!nested.empty()) {
        delete nested.back();
        nested.pop_back();
    }
    m_objectManagerIdle = true;
}

void zel_InfoSystemManager::closeInfoSystem()
{
    delete m_objectManagerDialog;
    m_objectManagerDialog = nullptr;
    if (m_mfc != nullptr)
        m_mfc->closeInfoSystem();
}
