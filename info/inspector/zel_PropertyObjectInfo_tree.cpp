// The object tree of the property-object dialog: one tree definition per
// tree sheet and direction, the direction buttons, and the tree's selection
// making the selected object the dialog's current object (with its slide
// and drawing buttons).
#include "zel_PropertyObjectInfo.h"

#include "giu_GuiContext.h"
#include "kit_Window.h"
#include "ow_TypeManager.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_SldView.h"
#include "zel_TokenString.h"
#include "zel_TreeView.h"
#include "zel_UcTokenString.h"
#include "zel_XObjectGraphic.h"

#include <filesystem>
#include <string>

namespace zel_PropertyObjectInfo_tree_cpp {

constexpr const wchar_t* kInitialDefinition = L"COMPOSITETREE;SUB;COMPOSITE;;;";
constexpr const wchar_t* kMajorDefinition = L"COMPOSITETREE;MAJOR;PROJECT,STRUCTURE,COMPOSITE;;;;";
constexpr const wchar_t* kMajorBase = L"COMPOSITETREE;MAJOR;PROJECT,STRUCTURE,COMPOSITE;";
constexpr const wchar_t* kUpDefinition = L"COMPOSITETREE;MAJOR;PROJECT,STRUCTURE,COMPOSITE;;;;ZEL-RDOC";
// The sheets whose buttons the up direction hides.
constexpr int kDownOnlySheets[] = {1, 2, 3, 20};

// Every type code of the manager but the excluded ones, ","-separated.
std::wstring typeCodesExcept(ow_TypeManager* types, const char* excluded)
{
    if (types == nullptr)
        return std::wstring();
    const zel_TokenString others = types->otherTypeCodes(zel_TokenString(excluded, ","));
    return vc_String(others.asChar()).wstr();
}

// The definition with the type list added twice as further words.
std::wstring withTypeLists(const std::wstring& definition, const std::wstring& types)
{
    return definition + L";" + types + L";" + types;
}

void setPressed(VWindow* control, bool pressed)
{
    if (auto* button = kit_cast<VButton>(control)) {
        button->setPressedState(pressed);
        button->invalidate();
    }
}

// A type code names a file in the pictures folder only as one plain name.
bool isPlainFileName(const std::wstring& name)
{
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"/\\") == std::wstring::npos;
}

}  // namespace zel_PropertyObjectInfo_tree_cpp

namespace zpotr = zel_PropertyObjectInfo_tree_cpp;

std::wstring zel_PropertyObjectInfo::treeDefinitionOf(int sheet, bool down, ow_TypeManager* types)
{
    switch (sheet) {
    case 0:
        return down ? L"Component;SUB;COMPOSITE;;ZEL-RDOC" : zpotr::kMajorDefinition;
    case 1:
        return L"Connections;SUB;CONNECTED;;;;";
    case 2:
        return zpotr::withTypeLists(L"Graphic;SUB;COMPOSITE,STRUCTURE,GRAPHIC;",
                                    zpotr::typeCodesExcept(types, "ZEL-RDOC,VCS-MODI,QBR-TREC"));
    case 3:
        return L"DocumentTree;SUB;DOCUMENT;;;";
    case 6:
        return down ? L"Structure;SUB;STRUCTURE;;;;" : zpotr::kMajorDefinition;
    case 20:
        return zpotr::withTypeLists(down ? L"Structure;SUB;COMPOSITE,STRUCTURE;" : zpotr::kMajorBase,
                                    zpotr::typeCodesExcept(types, "ZEL-RDOC"));
    default:
        return std::wstring();
    }
}

int zel_PropertyObjectInfo::treeKindOf(int sheet)
{
    switch (sheet) {
    case 0:
    case 6:
        return 1;
    case 1:
        return 3;
    case 2:
        return 2;
    case 3:
        return 4;
    case 20:
        return 5;
    default:
        return 0;
    }
}

std::wstring zel_PropertyObjectInfo::slideFileOf(const zel_String& typeCode)
{
    const std::wstring type = vc_String(typeCode.asChar()).wstr();
    if (zpotr::isPlainFileName(type)) {
        const std::filesystem::path picture =
            std::filesystem::path(vc_Environment::bibPath().wstr()) / L"PICTURES" / (type + L".sld");
        std::error_code error;
        if (std::filesystem::exists(picture, error))
            return picture.wstring();
    }
    return (std::filesystem::path(vc_Environment::rootPath().wstr()) / L"Slides" / L"nopic.sld").wstring();
}

void zel_PropertyObjectInfo::setUpTree(zel_PropertyObject* object)
{
    VWindow* placeholder = findControl(L"treeview");
    if (placeholder == nullptr || object == nullptr)
        return;
    const VFrame frame = placeholder->frame();
    VWindow* parent = placeholder->parentWindow();
    const std::uint32_t sheets0 = placeholder->sheetMask(0);
    const std::uint32_t sheets1 = placeholder->sheetMask(1);
    // The place holder is never in the focus order (its tag has no tab), so
    // nothing keeps it after this.
    delete placeholder;
    const zel_UcTokenString definition(zpotr::kInitialDefinition, L";");
    m_treeView = new zel_TreeView(frame, parent != nullptr ? parent : loadedDialog(), object, &definition);
    m_treeView->setName(L"treeview");
    m_treeView->buildTree(1);
    m_compositeSheet = true;
    m_treeView->setSheetMask(0, sheets0);
    m_treeView->setSheetMask(1, sheets1);
    m_treeView->raise();
    m_treeView->setSelectionHandler(this, [this](VObject*) {
        if (!m_rebuildingTree)
            onTreeSelection();
    });
}

void zel_PropertyObjectInfo::setUpTreeControls(zel_PropertyObject* object)
{
    if (object == nullptr)
        return;
    if (VControl* structure = sheetButton(6); structure != nullptr && object->kindCode() == 2)
        structure->disable();
    if (m_treeView != nullptr) {
        const struct {
            const wchar_t* name;
            void (zel_TreeView::*operation)();
        } treeButtons[] = {{L"opentreebutton", &zel_TreeView::expandSelected},
                           {L"closetreebutton", &zel_TreeView::collapseSelected},
                           {L"openalltreebutton", &zel_TreeView::expandAllItems}};
        for (const auto& entry : treeButtons)
            if (auto* button = kit_cast<VButton>(findControl(entry.name)))
                button->uponClick([this, operation = entry.operation] {
                    if (m_treeView != nullptr)
                        (m_treeView->*operation)();
                });
    }
    m_singleManagerButton = findControl(L"callsingleobjectmanager");
    m_multiManagerButton = findControl(L"callmultiobjectmanager");
    if (m_treeView != nullptr) {
        for (VWindow* control : {m_singleManagerButton, m_multiManagerButton})
            if (auto* button = kit_cast<VButton>(control))
                button->uponClick([this, several = control == m_multiManagerButton] {
                    if (m_treeView != nullptr)
                        m_treeView->insertFromObjectManager(several);
                });
    }
    m_treeDownButton = findControl(L"treedownviewbutton");
    if (auto* button = kit_cast<VButton>(m_treeDownButton)) {
        button->uponClick([this] {
            onTreeDown();
            showTreeDirection();
        });
        m_treeDown = true;
        zpotr::setPressed(button, true);
    }
    m_treeUpButton = findControl(L"treeupviewbutton");
    if (auto* button = kit_cast<VButton>(m_treeUpButton))
        button->uponClick([this] {
            onTreeUp();
            showTreeDirection();
        });
    m_previewButton = findControl(L"openwithviewer");
    m_panButton = findControl(L"panobject");
    m_viewInDrawingButton = findControl(L"viewobjectindrawing");
    m_slideView = kit_cast<zel_SldView>(findControl(L"sldView"));
    if (m_slideView != nullptr) {
        m_slideView->showSlide(zel_UcString(slideFileOf(object->type()).c_str()), 1);
        if (auto* zoom = kit_cast<VButton>(findControl(L"zoomsld")))
            zoom->uponClick([this] {
                if (m_slideView != nullptr)
                    m_slideView->openZoom();
            });
    }
}

void zel_PropertyObjectInfo::chooseFirstTreeSheet(zel_PropertyObject* object)
{
    if (object == nullptr)
        return;
    const int kind = object->kindCode();
    if (kind == 1) {
        onSheet6();
        bool onlyStructure = false;
        if (zel_OwnedProperty p{object, zel_UcString("ONLYSTRUCTURELINKS")}) {
            onlyStructure = p->intValue() == 0;
        }
        enableControl(sheetButton(0), onlyStructure);
    } else if (kind == 2 || kind == 4 || kind == 5 || kind == 8 || kind == 9) {
        onSheet0();
    }
}

void zel_PropertyObjectInfo::rebuildTree(const std::wstring& definition)
{
    if (m_treeView == nullptr)
        return;
    m_treeView->setTreeDefinition(zel_UcTokenString(definition.c_str(), L";"));
    rebuildTree();
}

void zel_PropertyObjectInfo::rebuildTree()
{
    if (m_treeView == nullptr)
        return;
    // The build selects the root; the sheet's own course decides whether
    // that selection is taken over.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(m_rebuildingTree);
    m_treeView->buildTree(1);
}

void zel_PropertyObjectInfo::showTreeSheet(int sheet, bool directionButtons, bool managerButtons)
{
    if (m_treeView != nullptr) {
        rebuildTree(
            treeDefinitionOf(sheet, m_treeDown, m_currentObject != nullptr ? m_currentObject->typeManager() : nullptr));
        m_treeKind = treeKindOf(sheet);
    }
    if (sheet == 0)
        m_compositeSheet = true;
    else if (sheet == 6 || sheet == 20)
        m_compositeSheet = false;
    enableControl(m_treeDownButton, directionButtons);
    enableControl(m_treeUpButton, directionButtons);
    enableControl(m_singleManagerButton, managerButtons);
    enableControl(m_multiManagerButton, managerButtons);
    if (m_singleManagerButton != nullptr && m_multiManagerButton != nullptr &&
        (m_readOnly || giu_GuiContext::instance().appMode() == 1)) {
        m_singleManagerButton->disable();
        m_multiManagerButton->disable();
    }
    if (m_rootObject != m_currentObject)
        onTreeSelection();
    selectSheet(sheet);
}

void zel_PropertyObjectInfo::onSheet0()
{
    showTreeSheet(0, true, true);
}

void zel_PropertyObjectInfo::onSheet1()
{
    showTreeSheet(1, false, true);
}

void zel_PropertyObjectInfo::onSheet2()
{
    showTreeSheet(2, false, true);
}

void zel_PropertyObjectInfo::onSheet3()
{
    showTreeSheet(3, false, false);
}

void zel_PropertyObjectInfo::onSheet6()
{
    showTreeSheet(6, true, true);
}

void zel_PropertyObjectInfo::onSheet20()
{
    showTreeSheet(20, true, true);
}

void zel_PropertyObjectInfo::onTreeDown()
{
    zpotr::setPressed(m_treeDownButton, true);
    m_treeDown = true;
    zpotr::setPressed(m_treeUpButton, false);
    rebuildTree(m_compositeSheet ? L"Component;SUB;COMPOSITE;;;" : L"Component;SUB;STRUCTURE;;;");
    for (int sheet : zpotr::kDownOnlySheets)
        if (VControl* button = sheetButton(sheet)) {
            addToAllSheets(button);
            button->show();
        }
    if (m_rootObject != m_currentObject)
        onTreeSelection();
}

void zel_PropertyObjectInfo::onTreeUp()
{
    zpotr::setPressed(m_treeDownButton, false);
    m_treeDown = false;
    zpotr::setPressed(m_treeUpButton, true);
    for (int sheet : zpotr::kDownOnlySheets)
        if (VControl* button = sheetButton(sheet)) {
            addToSheet(button, kHiddenMarker);
            button->hide();
        }
    rebuildTree(zpotr::kUpDefinition);
    if (m_rootObject != m_currentObject)
        onTreeSelection();
}

void zel_PropertyObjectInfo::showTreeDirection()
{
    zpotr::setPressed(m_treeDownButton, m_treeDown);
    zpotr::setPressed(m_treeUpButton, !m_treeDown);
}

void zel_PropertyObjectInfo::onTreeSelection()
{
    if (m_treeView == nullptr)
        return;
    zel_PropertyObject* selected = nullptr;
    try {
        selected = m_treeView->selectedObject();
    } catch (...) {
        selected = nullptr;
    }
    if (selected == nullptr || selected == m_lastTaken)
        return;
    m_lastTaken = selected;
    m_tableState = 0;
    setObject(selected);
    buildSheetLine();
    showSlideOfCurrent();
}

void zel_PropertyObjectInfo::enableDrawingButtons(bool on)
{
    for (VWindow* button : {m_previewButton, m_panButton, m_viewInDrawingButton})
        enableControl(button, on);
}

void zel_PropertyObjectInfo::showSlideOfCurrent()
{
    zel_PropertyObject* shown = m_currentObject;
    if (m_slideView == nullptr || shown == nullptr)
        return;
    std::wstring file;
    if (shown->is_instance_of(PClassObject<zel_XObjectGraphic>::Pointer(), 1)) {
        auto* graphic = static_cast<zel_XObjectGraphic*>(shown);
        const zel_GraphicKey key = graphic->getGraphicKey();
        if (zel_ObjectWithGraphic* owner = graphic->graphicObject()) {
            if (zel_GraphicEntry* entry = owner->findGraphicEntry(key, false)) {
                file = entry->slideFileName().asWChar();
                zel_GraphicEntry::deleteEntry(&entry);
            }
        }
        enableDrawingButtons(true);
    } else {
        file = slideFileOf(shown->type());
        if (shown->is_instance_of(PClassObject<zel_ObjectWithGraphic>::Pointer(), 1)) {
            vc_Collection<zel_XObjectGraphic> graphics;
            static_cast<zel_ObjectWithGraphic*>(shown)->getObjectGraphics(graphics);
            enableDrawingButtons(graphics.count() > 0);
        }
    }
    m_slideView->showSlide(zel_UcString(file.c_str()), 1);
}

void zel_PropertyObjectInfo::forgetTakenObject(const void* address)
{
    if (address != nullptr && address == m_lastTaken)
        m_lastTaken = nullptr;
}

void zel_PropertyObjectInfo::selectRootInTree()
{
    if (m_treeView == nullptr || m_rootObject == nullptr)
        return;
    m_rebuildingTree = true;
    m_treeView->selectObject(m_rootObject);
    m_rebuildingTree = false;
    m_lastTaken = m_rootObject;
}
