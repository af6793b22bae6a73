// The information dialog of one property object: its set-up, storing,
// switching to another object and following the update manager.
#include "zel_PropertyObjectInfo.h"

#include "BitmapDllList.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "kit_Window.h"
#include "ow_Database.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "ui_Core.h"
#include "vc_Action.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyEditLine.h"
#include "zel_PropertyObject.h"
#include "zel_TableView.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_XCadEvent.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>

namespace zel_PropertyObjectInfo_dialog_cpp {

constexpr const wchar_t* kLayoutFile = L"igendlgc.vrf";
constexpr const wchar_t* kLayoutName = L"ZElObject";
constexpr int kF5 = 116;

vc_String langText(const zel_String& key)
{
    return zel_LangInterface::langStr(vc_String(key.asChar()));
}

// The integer value of a property of the object; false without it.
bool intProperty(zel_PropertyObject* object, const char* name, int& value)
{
    zel_OwnedProperty p(object, zel_UcString(name));
    if (!p)
        return false;
    value = p->intValue();
    return true;
}

}  // namespace zel_PropertyObjectInfo_dialog_cpp

namespace zpod = zel_PropertyObjectInfo_dialog_cpp;

void zel_PropertyObjectInfo::enableControl(VWindow* control, bool on)
{
    if (control == nullptr)
        return;
    if (on)
        control->enable();
    else
        control->disable();
}

const zel_PropertyObjectInfo::FlagBox zel_PropertyObjectInfo::kFlagBoxes[3] = {
    {L"noarticle", "P_canarticle"}, {L"canlink", "P_canlink"}, {L"nographic", "P_nographic"}};

zel_PropertyObject* zel_PropertyObjectInfo::open(zel_PropertyObject* object)
{
    m_currentObject = object;
    if (object == nullptr)
        return nullptr;
    if (object->isReadOnly())
        m_readOnly = true;
    loadDialog(zpod::kLayoutFile, zpod::kLayoutName);
    if (loadedDialog() == nullptr)
        return object;
    setUpControls(object);
    zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance();
    updates->addObserver(this, &zel_PropertyObjectInfo::notifyObjectsChanged, nullptr, nullptr, nullptr, nullptr);
    showModal();
    updates->removeObserver(this);
    return m_currentObject;
}

void zel_PropertyObjectInfo::setUpControls(zel_PropertyObject* object)
{
    if (object == nullptr)
        return;
    if (ow_KernelState::instance().isReadOnly())
        m_readOnly = true;
    m_currentObject = object;
    setUpSheetLine();
    m_nameField = findControl(L"name");
    if (m_nameField != nullptr)
        m_nameField->setText(object->name().asWChar());
    if (loadedDialog() != nullptr)
        loadedDialog()->setText(
            (zpod::langText(object->type()) + vc_String(L" ") + zel_LangInterface::langStr(L"TEXT_DIALOGEDIT")).wstr());
    setUpTree(object);
    if (VWindow* treeButton = findControl(L"treebutton")) {
        m_rootObject = object;
        // The button shows the picture of the object's type, "OM" and the
        // type code, from the extension folders' pictures.
        const vc_String type(object->type().asChar());
        if (std::unique_ptr<BitmapDllList::Bitmap> found =
                BitmapDllList::instance().loadBitmap(vc_String(L"OM"), type)) {
            m_treeButtonPicture = std::make_unique<VBitMap>(L"OM_" + type.wstr(), found->path);
            treeButton->drawBitmap(*m_treeButtonPicture, 3, 3);
        }
        if (giu_GuiContext::instance().appMode() == 1)
            treeButton->disable();
    }
    zel_PersistentObjectInfo::bindObject(object);
    enableControl(findControl(L"allgraphics"), !m_readOnly);
    buildSheetLine();
    if (VWindow* label = findControl(L"objectlabel"))
        label->setText(zpod::langText(object->type()).wstr());
    m_tableView = kit_cast<zel_TableView>(findControl(L"maintableview"));
    if (m_tableView != nullptr) {
        setUpTable();
        m_tableView->setConfigEnabled(false);
        // The rows are property lines, not objects: Ctrl+X and Delete there
        // must not cut or delete them as if they were.
        m_tableView->setObjectCommandsEnabled(false);
    }
    setUpTreeControls(object);
    const bool projectManager = giu_GuiContext::instance().appMode() == 1;
    for (const wchar_t* name : {L"callsingleobjectmanager", L"callmultiobjectmanager"})
        enableControl(findControl(name), !m_readOnly && !projectManager);
    m_highlightButton = findControl(L"highlightobjects");
    const bool graphic = object->is_instance_of(PClassObject<zel_ObjectWithGraphic>::Pointer(), 1);
    for (const wchar_t* name : {L"openwithviewer", L"viewobjectindrawing", L"panobject", L"highlightobjects"})
        enableControl(findControl(name), graphic);
    enableControl(findControl(L"iconsizebutton"), false);
    bindObjectCommandButtons();
    // The property lines as a CSV file, opened in the viewer, as every
    // table of the information program can be written out.
    if (auto* exportButton = kit_cast<VButton>(findControl(L"exporttocsv")))
        exportButton->uponClick([this] {
            if (m_tableView != nullptr)
                m_tableView->exportCsv();
        });
    m_quickId = findControl(L"quickid");
    if (m_quickId != nullptr) {
        if (zel_OwnedProperty p{object, zel_UcString("P_shortname")}) {
            m_quickId->setText(p->value().asWChar());
        }
        if (object->objectState() != 0)
            m_quickId->disable();
    }
    showFlags();
    chooseFirstTreeSheet(object);
    // A default object (state 0) is the pattern of every new object of its
    // type: only a user with the right to create objects may change it.
    m_storeRefused = false;
    if (okButton() != nullptr && object->objectState() == 0 && !mayCreateObjects()) {
        okButton()->disable();
        m_storeRefused = true;
    }
    if (loadedDialog() != nullptr) {
        const VFrame present = loadedDialog()->frame();
        m_minimumWidth = present.width;
        m_minimumHeight = present.height;
    }
    setResizable(true);
    setPlacementName(L"EDIT");
    const struct {
        const wchar_t* names;
        int x, y, w, h;
    } rules[] = {
        {L"changepresheets;changenextsheets;changeallsheets;cutoffsheetbutton;quickid;textloid;sheetbutton14;"
         L"sheetbutton6;sheetbutton5",
         100, 0, 0, 0},
        {L"sheetline", 40, 0, 60, 0},
        {L"treeview;treeshade;maintreeshade", 0, 0, 40, 100},
        {L"noarticle;canlink", 40, 100, 0, 0},
        {L"allgraphics;sldView;zoomsld;slideshade;outerslideshade", 20, 100, 0, 0},
        {L"maintableview;shade1;shade2;shade3;shade4;shade5;tableshade;maintablesheet", 40, 0, 60, 100},
        {L"opentreebutton;closetreebutton;openalltreebutton;callsingleobjectmanager;callmultiobjectmanager;"
         L"treedownviewbutton;treeupviewbutton;iconsizebutton;revisionshade;textcreator;textlastchange",
         40, 0, 0, 0},
        {L"openwithviewer;viewobjectindrawing;panobject;highlightobjects", 100, 100, 0, 0},
        {L"exporttocsv", 0, 0, 0, 0},
        {L"mainsheetshade", 0, 0, 100, 100},
        {L"objectlabel", 0, 0, 100, 0},
    };
    for (const auto& rule : rules) {
        const vc_TokenString names(vc_String(rule.names), vc_String(L";"));
        for (int i = 0; i < names.wordNumber(); ++i)
            addResizeRuleByName(names.word(i), rule.x, rule.y, rule.w, rule.h);
    }
    // Under the diagram program (host kind 1) the dialog's first act is the
    // refresh of F5 (store, recalculate, refill): a key the dialog sends
    // itself, taken once its run has begun.
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (host != nullptr && host->hostKind() == 1) {
        VWindow* self = this;
        ui::Core::instance().post([self] {
            if (VWindow::isLive(self))
                ui::Core::instance().pressKey(self->handle(), zpod::kF5);
        });
    }
}

bool zel_PropertyObjectInfo::mayCreateObjects()
{
    ow_UserManager* users = ow_UserManager::instance();
    return users != nullptr && users->mayCreateAccount() != 0;
}

std::pair<int, int> zel_PropertyObjectInfo::minimumSize() const
{
    return recordedMinimum(m_minimumWidth, m_minimumHeight);
}

int zel_PropertyObjectInfo::sizeChanged(int width, int height)
{
    // The window does not become smaller than the layout it was set up
    // with, where the controls would overlap: the enlarged frame comes back
    // as a size change of its own.
    if (isResizable() && loadedDialog() != nullptr) {
        const auto [minimumWidth, minimumHeight] = minimumSize();
        VFrame outer = frame();
        if (outer.width < minimumWidth || outer.height < minimumHeight) {
            outer.width = std::max(outer.width, minimumWidth);
            outer.height = std::max(outer.height, minimumHeight);
            move(outer);
            return 1;
        }
    }
    if (zel_PersistentObjectInfo::sizeChanged(width, height) == 0)
        return 0;
    // The first resize fills the table once more; later ones keep its rows.
    // Here the first resize may come after the user edited rows: they are
    // written back first, so that no edit is lost.
    if (m_tableView != nullptr && !m_tableFilled) {
        m_tableFilled = true;
        writeBackTable();
        fillTable(true);
    }
    return 1;
}

void zel_PropertyObjectInfo::bindObject(zel_PropertyObject* object)
{
    m_currentObject = object;
    attachObject(object);
}

void zel_PropertyObjectInfo::showFlags()
{
    for (const FlagBox& flag : kFlagBoxes) {
        auto* box = kit_cast<VCheckBox>(findControl(flag.control));
        int value = 0;
        if (box != nullptr && m_currentObject != nullptr && zpod::intProperty(m_currentObject, flag.property, value))
            box->setChecked(value != 0);
    }
    // A CAD-side graphic carries no article, link or graphic switch of its
    // own: its plant object does.
    const bool editable = !m_readOnly && m_currentObject != nullptr &&
                          !m_currentObject->is_instance_of(PClassObject<zel_XObjectGraphic>::Pointer(), 1);
    for (const FlagBox& flag : kFlagBoxes)
        enableControl(findControl(flag.control), editable);
    if (editable) {
        vc_Collection<zel_PropertyObject> majors;
        m_currentObject->collectMajorObjectsBySpec(majors, ow_LinkKind::COMPOSITE, zel_TokenString(),
                                                   zel_TokenString());
        if (majors.count() == 0)
            enableControl(findControl(L"canlink"), false);
    }
    updateArticleButtons();
}

void zel_PropertyObjectInfo::updateArticleButtons()
{
    VWindow* noArticle = findControl(L"noarticle");
    if (noArticle == nullptr)
        return;
    for (const wchar_t* name : {L"selectarticlebutton", L"updatearticledatabase"})
        enableControl(findControl(name), noArticle->isEnabled());
}

void zel_PropertyObjectInfo::setObject(zel_PersistentObject* object)
{
    if (object == nullptr || !object->is_instance_of(PClassObject<zel_PropertyObject>::Pointer(), 1))
        return;
    auto* next = static_cast<zel_PropertyObject*>(object);
    zel_PropertyObject* old = m_currentObject;
    if (old != nullptr && (!old->is_persistent() || theDatabase().isValidObject(old, true))) {
        for (const FlagBox& flag : kFlagBoxes) {
            auto* box = kit_cast<VCheckBox>(findControl(flag.control));
            if (box == nullptr)
                continue;
            zel_OwnedProperty p(old, zel_UcString(flag.property));
            // A switch the user left as it was changes nothing.
            const int wanted = box->isChecked() ? 1 : 0;
            if (!p || p->intValue() == wanted)
                continue;
            p->setIntValue(wanted);
            zel_PropertyEditLine::storeEdited(*old, *p);
        }
        writeBackTable();
        if (m_quickId != nullptr) {
            zel_OwnedProperty p{old, zel_UcString("P_shortname")};
            if (p && m_quickId->text() != p->value().asWChar()) {
                p->setValue(m_quickId->text().c_str());
                zel_PropertyEditLine::storeEdited(*old, *p);
            }
        }
    }
    m_currentObject = next;
    showFlags();
    if (m_quickId != nullptr) {
        if (zel_OwnedProperty p{next, zel_UcString("P_shortname")}) {
            m_quickId->setText(p->value().asWChar());
        }
    }
    // A CAD-side graphic shows in its drawing as well as its plant object.
    const bool graphic = next->is_instance_of(PClassObject<zel_ObjectWithGraphic>::Pointer(), 1) ||
                         next->is_instance_of(PClassObject<zel_XObjectGraphic>::Pointer(), 1);
    enableControl(m_highlightButton, graphic);
    zel_PersistentObjectInfo::setObject(next);
}

void zel_PropertyObjectInfo::storeValues()
{
    // Nothing the user typed reaches a default object he may not change
    // (the Enter key, F5 and the sheet line store too, not only OK).
    if (m_storeRefused)
        return;
    // This class's own steps write the switches, the table and the quick id
    // back: a derived dialog's setObject may only choose the object its
    // popup acts on, and the edited values would be lost.
    if (m_currentObject != nullptr)
        zel_PropertyObjectInfo::setObject(m_currentObject);
    if (m_nameField != nullptr && m_currentObject != nullptr)
        m_currentObject->setName(zel_UcString(m_nameField->text().c_str()));
    zel_PersistentObjectInfo::storeValues();
}

void zel_PropertyObjectInfo::showValues()
{
    zel_PersistentObjectInfo::showValues();
}

void zel_PropertyObjectInfo::okPressed()
{
    saveSortState(true);
    zel_PersistentObjectInfo::okPressed();
}

int zel_PropertyObjectInfo::defaultAction()
{
    // Enter is the OK button's key: nothing while OK is refused.
    if (m_storeRefused)
        return 1;
    return zel_PersistentObjectInfo::defaultAction();
}

void zel_PropertyObjectInfo::cancelPressed()
{
    saveSortState(true);
    zel_PersistentObjectInfo::cancelPressed();
}

int zel_PropertyObjectInfo::keyPress(int key)
{
    if (key != zpod::kF5)
        return zel_PersistentObjectInfo::keyPress(key);
    storeValues();
    if (m_currentObject != nullptr) {
        vc_SSPCollection<zel_PropertyObject> done;
        m_currentObject->recalculate(done, true, true, true);
    }
    fillTable(true);
    if (m_tableView != nullptr)
        m_tableView->setFocus();
    rebuildTree();
    return 1;
}

bool zel_PropertyObjectInfo::notifyObjectsChanged(void* context, const vc_Collection<vc_LinkAction>& links,
                                                  const vc_Collection<vc_ChangeAction>& changes,
                                                  const vc_Collection<vc_Action>& created,
                                                  const vc_Collection<vc_DeleteAction>& deletes)
{
    return updateCallback(context, links, changes, created, deletes);
}
