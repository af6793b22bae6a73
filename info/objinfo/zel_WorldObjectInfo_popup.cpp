// The general popup entries of plant objects: documents and the document
// manager, change orders, typicals, parents, recalculation, reports, cable
// sets and copied links (before the entries of the base classes); files, MK
// exchange, modification marks, terminals, articles, document groups and
// drawings, sum objects and default objects (after them).
#include "zel_WorldObjectInfo.h"

#include "CDummyContextMenu.h"
#include "PError.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "giu_PopupRules.h"
#include "giu_ReportUtil.h"
#include "giu_UserManagement.h"
#include "giu_WorldObjectUtil.h"
#include "kit_Menu.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_TypeManager.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_ValueCollection.h"
#include "zel_CadDrawing.h"
#include "zel_CadDrawingInfo.h"
#include "zel_DocuManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_NewObjectManagerInfo.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_set>
#include <vector>

namespace zel_WorldObjectInfo_popup_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

std::wstring typeText(zel_PropertyObject* object)
{
    return zel_LangInterface::langStr(vc_String(object->type().asChar())).wstr();
}

using giu_PopupUtil_sections_cpp::isExactly;
using giu_PopupUtil_sections_cpp::isKind;

bool readOnly()
{
    return giu_PopupUtil_sections_cpp::readOnlySession();
}

bool cadHost()
{
    return ow_UtilityContext::instance().cadApplication() != nullptr;
}

bool quintar()
{
    return settings::Quintar.on();
}

bool applicationIs(const char* name)
{
    return ow_GlobalContext::instance().applicationName() == zel_String(name);
}

// Whether the user's access list leaves the object visible.
bool passesAcl(zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> one;
    one.append(object);
    ow_UserManager::instance()->filterByAcl(one);
    return one.count() == 1;
}

// The direct major objects over composite and structure links.
void collectParents(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& parents)
{
    object->collectMajorObjectsBySpec(parents, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE,
                                      zel_TokenString("", ";"), zel_TokenString("", ";"));
}

// The parent-type walk looks at no fewer than this many selected objects.
constexpr int kMinParentTypes = 10;

int parentTypeLimit()
{
    return std::max(kMinParentTypes, static_cast<int>(settings::MaxParentTypes.read()));
}

// A type number joins the list once, in the order first met.
class TypeNumbers {
public:
    explicit TypeNumbers(zel_TypeNumberList& list) : m_list(list) {}
    void add(o_2b number)
    {
        if (m_seen.insert(number).second)
            m_list.append(number);
    }

private:
    zel_TypeNumberList& m_list;
    std::unordered_set<o_2b> m_seen;
};

}  // namespace zel_WorldObjectInfo_popup_cpp

namespace zwp = zel_WorldObjectInfo_popup_cpp;
using Self = zel_WorldObjectInfo;

VMenuItem* zel_WorldObjectInfo::addPlain(VMenu* menu, const wchar_t* label,
                                         void (zel_WorldObjectInfo::*handler)(VMenuItem&), int datum)
{
    return menu->addItem(
        zwp::text(label), [this, handler](VMenuItem& chosen) { (this->*handler)(chosen); }, datum);
}

// ===== before the base entries ===================================================================

void zel_WorldObjectInfo::addEntriesBeforeBase(VMenu* menu)
{
    zel_WorldObject* w = m_worldObject;
    if (w == nullptr || menu == nullptr)
        return;
    const bool readOnly = zwp::readOnly();
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();

    addDocumentEntries(menu);

    if (project != nullptr && typeIs(w, "VCS-ORDR")) {
        VMenuItem* order = addPlain(menu, L"MENU_ACTORDER", &Self::activateOrder);
        const bool unfinished = w->getPropertyValue(L"FINISHED") == vc_String(L"NO");
        const bool ordersOff = project->getPropertyValue(L"USEORDERS") == vc_String(L"NO") &&
                               project->getPropertyValue(L"UPDATEORDERS") == vc_String(L"OFF");
        order->enable(unfinished && !ordersOff);
    }

    if (project != nullptr && typeIs(w, "ZEL-MEAS") && (zwp::applicationIs("Kovel") || zwp::cadHost()))
        addEntry(menu, L"MENU_MEASTYPICAL", L"MENU_MEASTYPICAL", &Self::addTypicalLoops);

    if (!typeIs(w, "Project"))
        addParentEntries(menu);

    if (!readOnly && project != nullptr && (!vc_Environment::isCalcAlways() || vc_Environment::useCalcOnDemand()))
        addPlain(menu, L"MENU_RECALC", &Self::recalculateAll);

    if (typeIs(w, "ZEL-REPO") && m_selected.count() <= 1) {
        if (!zwp::applicationIs("Voskare-Veltrin"))
            addPlain(menu, L"MENU_RECREATEREPORT", &Self::recreateReport)->enable(!readOnly);
        else
            addPlain(menu, L"MENU_ACTUALREPORT", &Self::updateReport);
        addPlain(menu, L"MENU_PRINTREPORT", &Self::printReport)->enable(!readOnly);
    }

    const bool cableSet = typeIs(w, "ZEL-CSET");
    if (zwp::quintar()) {
        if (cableSet)
            addEntry(menu, L"MENU_CLEANCSET", L"MENUHELP_CLEANCSET", &Self::cleanCableSet);
        addEntry(menu, L"MENU_UPDATECSET", L"MENUHELP_UPDATECSET", &Self::updateCableSet);
    }
    if (cableSet)
        addEntry(menu, L"MENU_SELECTCSET", L"MENUHELP_SELECTCLEANCSET", &Self::selectCableSetConfiguration);

    if (zwp::cadHost() && ow_UtilityContext::instance().linkMode() != 0)
        addCopyLinkEntries(menu);
}

void zel_WorldObjectInfo::addDocumentEntries(VMenu* menu)
{
    zel_WorldObject* w = m_worldObject;
    if (!zwp::isKind<ow_Document>(w))
        return;
    // The drawing's own information object offers its document entries.
    if (dynamic_cast<zel_CadDrawingInfo*>(this) != nullptr)
        return;
    VMenuItem* view = addPlain(menu, L"MENU_VIEWDOC", &Self::viewDocument);
    VMenuItem* open = addPlain(menu, L"MENU_OPENDOC", &Self::openDocument);
    if (!zwp::isKind<zel_CadDrawing>(w)) {
        if (zel_OwnedProperty noFile{w, zel_UcString(L"DOC_HASNOFILE")}) {
            if (vc_String(noFile->value().asWChar()) == vc_String(L"1")) {
                view->enable(false);
                open->enable(false);
                addPlain(menu, L"MENU_ATTACHFILE", &Self::attachFileToDocument);
            }
        }
        if (!w->getPropertyValue(L"HYPERLINK").isEmpty())
            addPlain(menu, L"MENU_OPENURL", &Self::openHyperlink);
    }

    zel_DocuManager* manager = zel_DocuManager::docuManager();
    if (manager->initSystem(giu_GuiContext::instance().mainView()) == 0)
        return;
    std::unique_ptr<VMenuItem> holder = VMenuItem::makeSubmenu(zwp::text(L"MENU_DOCUMGR"));
    VPopupMenu* sub = holder->submenu();
    const int status = zel_DocuManager::docuManager()->status(w);
    const bool writable = !zwp::readOnly();
    const struct {
        const wchar_t* key;
        void (zel_WorldObjectInfo::*handler)(VMenuItem&);
        bool enabled;
        bool withoutHostOnly;
    } entries[] = {
        {L"MENU_INSERTDOCU", &Self::insertIntoDocumentManager, status == 0, false},
        {L"MENU_CLEARDOCUHANDLE", &Self::clearDocumentHandle, status != 0, false},
        {L"MENU_CHECKOUT", &Self::checkOutDocument, status == 1, true},
        {L"MENU_CANCELCHECKOUT", &Self::cancelDocumentCheckOut, status == 2, true},
        {L"MENU_CHECKIN", &Self::checkInDocument, status == 2, true},
        {L"MENU_READVALUES", &Self::readDocumentValues, status != 0, true},
    };
    const bool host = zwp::cadHost();
    for (const auto& entry : entries) {
        if (entry.withoutHostOnly && host)
            continue;
        addPlain(sub, entry.key, entry.handler)->enable(writable && entry.enabled);
    }
    menu->append(std::move(holder));
}

void zel_WorldObjectInfo::addParentEntries(VMenu* menu)
{
    zel_WorldObject* w = m_worldObject;
    std::unique_ptr<VMenuItem> holder =
        VMenuItem::makeSubmenu(zwp::text(L"MENU_EDITMAJOR"), zwp::text(L"MENUHELP_EDITMAJOR"));
    VPopupMenu* sub = holder->submenu();
    int count = 0;
    m_parentTypes = zel_TokenString("", ";");
    zel_TypeNumberList typeNumbers;
    zwp::TypeNumbers numbers(typeNumbers);

    m_majorRows.clear();
    vc_Collection<zel_PropertyObject> parents;
    zwp::collectParents(w, parents);
    for (std::uint32_t i = 0; i < parents.count(); ++i)
        m_majorRows.append(parents.at(i));

    const bool drawingsToo = typeIs(w, "QBR-TREC");
    for (std::uint32_t i = 0; i < parents.count(); ++i) {
        zel_PropertyObject* row = parents.at(i);
        if (typeIs(row, "CadDrawing") && !drawingsToo)
            continue;
        const std::wstring label = zwp::typeText(row) + L": " + row->treeText().asWChar();
        VMenuItem* item = sub->addItem(
            label, [this](VMenuItem& chosen) { editParentAndUpdate(chosen); }, static_cast<int>(i));
        item->enable(zwp::passesAcl(row));
        ++count;
        numbers.add(row->typeNumber());
    }

    if (m_selected.count() > 0) {
        if (count != 0)
            sub->addSeparator();
        if (popupHasSelection() && kit_cast<CDummyContextMenu>(owner()) != nullptr) {
            addParentTypes(sub, typeNumbers, count);
        } else {
            for (std::uint32_t i = 1; i < m_selected.count(); ++i) {
                zel_PropertyObject* chosen = m_selected.at(i);
                const std::wstring label = zwp::typeText(chosen) + L": " + chosen->treeText().asWChar();
                VMenuItem* item = sub->addItem(
                    label, [this](VMenuItem& picked) { editSelectedObject(picked); }, static_cast<int>(i));
                item->enable(zwp::passesAcl(chosen));
                ++count;
            }
        }
    }
    if (count != 0)
        menu->append(std::move(holder));
}

void zel_WorldObjectInfo::addParentTypes(VPopupMenu* submenu, zel_TypeNumberList& typeNumbers, int& count)
{
    zel_WorldObject* w = m_worldObject;
    // The numbers met so far (the shown object's parents) stay in the list.
    zwp::TypeNumbers numbers(typeNumbers);
    std::vector<o_2b> known;
    for (std::uint32_t i = 0; i < typeNumbers.count(); ++i)
        known.push_back(typeNumbers[i]);
    typeNumbers.clear();
    for (o_2b number : known)
        numbers.add(number);

    const std::uint32_t limit =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(zwp::parentTypeLimit()), m_selected.count());
    for (std::uint32_t i = 0; i < limit; ++i) {
        zel_PropertyObject* chosen = m_selected.at(i);
        if (chosen == nullptr || chosen == w)
            continue;
        try {
            vc_Collection<zel_PropertyObject> parents;
            zwp::collectParents(chosen, parents);
            for (std::uint32_t p = 0; p < parents.count(); ++p)
                numbers.add(parents.at(p)->typeNumber());
        } catch (const PError& error) {
            reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), error, chosen, 1, "IWRLDOBJ",
                                      894);
        } catch (const std::exception&) {
            reportObjectError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), chosen, 1, "IWRLDOBJ", 894);
        }
    }

    ow_TypeManager* types = w->typeManager();
    if (types == nullptr)
        return;
    m_parentTypes = types->typeCodes(typeNumbers);
    struct Entry {
        vc_String sortText;
        std::wstring label;
        o_2b number;
    };
    std::vector<Entry> entries;
    const int words = m_parentTypes.wordNumber();
    for (int p = 0; p < words && static_cast<std::uint32_t>(p) < typeNumbers.count(); ++p) {
        const vc_String label = zel_LangInterface::langStr(vc_String(m_parentTypes.word(p).asChar()));
        const o_2b number = typeNumbers[static_cast<std::uint32_t>(p)];
        entries.push_back({label + L";" + vc_String(std::to_wstring(number)), label.wstr(), number});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.sortText < b.sortText; });
    auto* source = kit_cast<CDummyContextMenu>(owner());
    for (const Entry& entry : entries) {
        submenu->addItem(
            entry.label, [source](VMenuItem& chosen) { source->typeChosen(chosen); }, entry.number);
        ++count;
    }
}

void zel_WorldObjectInfo::addCopyLinkEntries(VMenu* menu)
{
    std::unique_ptr<VMenuItem> holder =
        VMenuItem::makeSubmenu(zwp::text(L"MENU_COPYLINK"), zwp::text(L"MENUHELP_COPYLINK"));
    VPopupMenu* sub = holder->submenu();
    m_linkRows.clear();
    vc_Collection<zel_PropertyObject> parents;
    zwp::collectParents(m_worldObject, parents);
    // Only plant objects of the base class itself give their link.
    for (std::uint32_t i = 0; i < parents.count(); ++i)
        if (zwp::isExactly<zel_WorldObject>(parents.at(i)))
            m_linkRows.append(parents.at(i));
    if (m_linkRows.count() == 0)
        return;
    for (std::uint32_t i = 0; i < m_linkRows.count(); ++i) {
        auto* row = static_cast<zel_PropertyObject*>(m_linkRows.at(i));
        VMenuItem* item = sub->addItem(
            zwp::typeText(row) + L": " + row->name().asWChar(), [this](VMenuItem& chosen) { copyParentLink(chosen); },
            static_cast<int>(i));
        item->setHelp(zwp::text(L"MENUHELP_COPYTHISLINK"));
    }
    VMenuItem* appended = menu->append(std::move(holder));
    if (zwp::readOnly())
        appended->enable(false);
}

// ===== after the base entries ====================================================================

void zel_WorldObjectInfo::addEntriesAfterBase(VMenu* menu)
{
    zel_WorldObject* w = m_worldObject;
    if (w == nullptr || menu == nullptr)
        return;
    const bool readOnly = zwp::readOnly();

    if (!zwp::isKind<ow_Document>(w) && !zwp::isKind<ow_DocuGroup>(w) && !zwp::isKind<zel_Project>(w) &&
        w->project() != nullptr && !readOnly)
        addEntry(menu, L"MENU_SELECTFILE", L"MENUHELP_ADDDOC", &Self::addDocumentFiles);

    if (typeIs(w, "ZEL-MCLH") && vc_Environment::isTarnel()) {
        addEntry(menu, L"MENU_EXPORTMK", L"MENUHELP_EXPORTMK", &Self::exportMk);
        addEntry(menu, L"MENU_IMPORTMK", L"MENUHELP_IMPORTMK", &Self::importMk);
    }

    if (zwp::quintar() && !readOnly)
        addEntry(menu, L"MENU_CLEARMODIFY", L"MENUHELP_CLEARMODIFY", &Self::clearModifyMarks);

    if (typeIs(w, "ZEL-TERM")) {
        if (!readOnly)
            addEntry(menu, L"MENU_INSERTMULTI", L"MENUHELP_INSERTMULTI", &Self::insertTerminals)
                ->enable(zel_ObjectManager::userMayCreate(w->type()));
        if (settings::SysDebug.on())
            addPlain(menu, L"MENU_REMOVECONNECTEDOBJECTSWITHOUTWIRE", &Self::removeConnectionsWithoutWire);
    }

    addArticleEntries(menu);
    addDrawingEntries(menu);

    if (typeIs(w, "VCS-SUMO"))
        addPlain(menu, L"MENU_EXPLODESUMOBJ", &Self::explodeSumObject);

    if (!zwp::cadHost() && (zwp::isExactly<zel_WorldObject>(w) || zwp::isExactly<ow_DocuGroup>(w)))
        addPlain(menu, L"MENU_ADDTODEFAULT", &Self::addToDefaults)
            ->enable(zel_NewObjectManagerInfo::mayCreateDefaultsOf(w->type()));
}

void zel_WorldObjectInfo::addArticleEntries(VMenu* menu)
{
    zel_WorldObject* w = m_worldObject;
    giu_UserManagement management;
    if (management.isUserManagementType(w->type().asChar()) || m_selected.count() > 1)
        return;
    for (const char* code : {"RootProject", "Project", "CadDrawing", "ZEL-RDOC", "ZEL-REPO"})
        if (typeIs(w, code))
            return;
    const bool editable = !zwp::readOnly() && !w->hasCheckOutMark() && !w->isAccessDenied() && !w->is3dLocked();
    ow_UserManager* users = ow_UserManager::instance();
    addPlain(menu, L"MENU_ADDARTICLE", &Self::attachArticle)->enable(editable);
    addPlain(menu, L"MENU_REMOVEARTICLE", &Self::detachArticle)
        ->enable(editable && (users->isAdministrator() != 0 || users->mayRemoveCatalog() != 0));
    addPlain(menu, L"MENU_ADDSPECSHEET", &Self::createSpecSheet)->enable(editable);
    addPlain(menu, L"MENU_SEARCHSAMEARTICLE", &Self::showObjectsWithSameArticle);
    if (giu_WorldObjectUtil::isPartSelectorAvailable(L"CADENAS_PSOL")) {
        addPlain(menu, L"MENU_ADDPARTSARTICLE", &Self::attachPartsArticle);
        addPlain(menu, L"MENU_ADDCURARTICLE", &Self::attachCurrentArticle);
    }
}

void zel_WorldObjectInfo::addDrawingEntries(VMenu* menu)
{
    zel_WorldObject* w = m_worldObject;
    if (!typeIs(w, "Project") && !typeIs(w, "VCS-DGRP"))
        return;
    // The object's own rule: no rights needed beyond a writable session and object.
    const bool mayChange = w->mayEdit(0);
    addPlain(menu, L"MENU_ADDDOCUGROUP", &Self::addDocumentGroup)->enable(mayChange);
    VPopupMenu* drawings = menu->addSubmenu(zwp::text(L"MENU_CREATEDRAWING"), zwp::text(L"MENUHELP_CREATEDRAWING"));
    if (zwp::readOnly()) {
        menu->itemAt(menu->count() - 1)->enable(false);
        return;
    }
    if (!m_reportUtil)
        m_reportUtil = std::make_unique<giu_ReportUtil>();
    m_reportUtil->fillDocumentMenu(w, drawings);
}

// ===== commands ==================================================================================

void zel_WorldObjectInfo::removeConnectionsWithoutWire(VMenuItem&)
{
    zel_WorldObject* w = m_worldObject;
    if (w == nullptr)
        return;
    giu_BusyPhase busy;
    vc_Collection<zel_PropertyObject> connected;
    w->collectSubObjectsBySpec(connected, ow_LinkKind::CONNECTED, zel_TokenString("", ";"), zel_TokenString("", ";"));
    for (std::uint32_t i = 0; i < connected.count(); ++i) {
        zel_PropertyObject* other = connected.at(i);
        if (!typeIs(other, "ZEL-WIRE"))
            w->removeSubObject(other, ow_LinkKind::CONNECTED);
    }
}
