// The information object of CAD drawings and documents: its binding, the
// dialog, the drawing popup and the commands of the document manager, the
// hyperlink and the graphic LOIDs.
#include "zel_CadDrawingInfo.h"

#include "CadEntityInterface.h"
#include "VirtualCmdSystem.h"
#include "giu_FileViewer.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "giu_PopupRules.h"
#include "kit_Menu.h"
#include "kit_Window.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_DocuManager.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectViewer.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TreeDialog.h"
#include "zel_UcString.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_XCadEvent.h"
#include "zel_XCadObject.h"

#include <cwctype>
#include <memory>

V_CLASS_DEFINE(zel_CadDrawingInfo, zel_WorldObjectInfo)

namespace zel_CadDrawingInfo_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

zel_XCadEvent* cadHost()
{
    return ow_UtilityContext::instance().cadApplication();
}

bool isCurrentDrawing(zel_PropertyObject* document)
{
    return document != nullptr &&
           static_cast<zel_PropertyObject*>(ow_GlobalContext::instance().currentDrawing()) == document;
}

zel_CadDrawingInfo::LinkOpener*& installedOpener()
{
    static zel_CadDrawingInfo::LinkOpener* opener = nullptr;
    return opener;
}

}  // namespace zel_CadDrawingInfo_cpp

namespace zcd = zel_CadDrawingInfo_cpp;

zel_CadDrawingInfo::zel_CadDrawingInfo() = default;

zel_CadDrawingInfo::zel_CadDrawingInfo(VWindow* owner) : zel_WorldObjectInfo(owner) {}

zel_CadDrawingInfo::~zel_CadDrawingInfo() noexcept = default;

int zel_CadDrawingInfo::release()
{
    delete this;
    return 1;
}

// ===== binding and the dialog =====

void zel_CadDrawingInfo::attachObject(zel_PropertyObject* document)
{
    m_document = document;
    // The plant-object commands see the document as their world object.
    zel_WorldObjectInfo::setObject(document);
    zel_PersistentObjectInfo::attachObject(document);
}

void zel_CadDrawingInfo::bindControls(zel_PropertyObject* document)
{
    m_document = document;
    for (const wchar_t* name :
         {L"selectarticlebutton", L"lbselection", L"updatearticledatabase", L"noarticle", L"canlink"})
        if (VWindow* control = findControl(name))
            control->disable();
    prepareObjectDialog(dynamic_cast<zel_ObjectWithGraphic*>(document));
    // A drawing has no article: the buttons stay off whatever is clicked.
    m_articleButtonsLocked = true;
}

zel_PropertyObject* zel_CadDrawingInfo::open(zel_PropertyObject* document)
{
    loadDialog(L"igendlgc.vrf", L"ZElHTObject");
    bindControls(document);
    zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance();
    updates->addObserver(this, &zel_PropertyObjectInfo::notifyObjectsChanged, nullptr, nullptr, nullptr, nullptr);
    showModal();
    updates->removeObserver(this);
    updates->flushPendingWithHost();
    return document;
}

// ===== the popup =====

VMenu* zel_CadDrawingInfo::showPopupMenu(int x, int y, VMenu* menu, int show)
{
    if (menu == nullptr) {
        // A menu made here is kept by this information object.
        m_ownMenu = std::make_unique<VPopupMenu>();
        menu = m_ownMenu.get();
    }
    const bool readOnly = giu_PopupUtil_sections_cpp::readOnlySession();
    const auto add = [this](VMenu* into, const wchar_t* key, void (zel_CadDrawingInfo::*handler)()) {
        return into->addItem(zcd::text(key), [this, handler](VMenuItem&) { (this->*handler)(); });
    };
    auto* document = dynamic_cast<ow_Document*>(m_document);

    if (!zcd::isCurrentDrawing(m_document)) {
        zel_XCadEvent* host = zcd::cadHost();
        if (host == nullptr) {
            // Assigning a file changes the drawing object's file name: the
            // user needs the right to write it (not a right of the user
            // administration).
            const bool mayAssign = m_document != nullptr && ow_UserManager::instance()->mayWritePropertyOf(
                                                                m_document->type(), zel_String("P_filename")) != 0;
            add(menu, L"MENU_ADDDRAWING", &zel_CadDrawingInfo::onAddDrawing)->enable(!readOnly && mayAssign);
        }
        const bool viewAndOpen =
            host == nullptr || document == nullptr || !host->isDrawingOpen(document->filePath(), 0);
        if (viewAndOpen) {
            VMenuItem* view = add(menu, L"MENU_VIEWDRAWING", &zel_CadDrawingInfo::onViewDrawing);
            VMenuItem* open = add(menu, L"MENU_OPENDRAWING", &zel_CadDrawingInfo::onOpenDrawing);
            if (m_document != nullptr && m_document->getPropertyValue(L"DOC_HASNOFILE") == vc_String(L"1")) {
                view->enable(false);
                open->enable(false);
                add(menu, L"MENU_ATTACHFILE", &zel_CadDrawingInfo::onAttachFile);
            }
            if (m_document != nullptr && !m_document->getPropertyValue(L"HYPERLINK").isEmpty())
                add(menu, L"MENU_OPENURL", &zel_CadDrawingInfo::onOpenUrl);
        }
    }

    if (zel_DocuManager::docuManager()->initSystem(giu_GuiContext::instance().mainView()) != 0) {
        menu->addSeparator();
        std::unique_ptr<VMenuItem> holder = VMenuItem::makeSubmenu(zcd::text(L"MENU_DOCUMGR"));
        VPopupMenu* sub = holder->submenu();
        const int status = m_document != nullptr ? zel_DocuManager::docuManager()->status(m_document) : 0;
        const bool known = status != 0;
        const struct {
            const wchar_t* key;
            void (zel_CadDrawingInfo::*handler)();
            bool enabled;
        } entries[] = {
            {L"MENU_INSERTDOCU", &zel_CadDrawingInfo::onInsertDocument, status == 0},
            {L"MENU_CLEARDOCUHANDLE", &zel_CadDrawingInfo::onClearDocumentHandle, known},
            {nullptr, nullptr, false},
            {L"MENU_CHECKOUT", &zel_CadDrawingInfo::onCheckOut, status == 1},
            {L"MENU_CANCELCHECKOUT", &zel_CadDrawingInfo::onCancelCheckOut, status == 2},
            {L"MENU_CHECKIN", &zel_CadDrawingInfo::onCheckIn, status == 2},
            {L"MENU_READVALUES", &zel_CadDrawingInfo::onReadValues, known},
        };
        for (const auto& entry : entries) {
            if (entry.key == nullptr)
                sub->addSeparator();
            else
                add(sub, entry.key, entry.handler)->enable(!readOnly && entry.enabled);
        }
        menu->append(std::move(holder));
        menu->addSeparator();
    }

    if (m_document != nullptr && settings::SysDebug.on()) {
        menu->addSeparator();
        menu->addItem(zcd::text(L"MENU_SETGRAPHICLOIDS"), [this](VMenuItem&) { onSetGraphicLoids(); });
        menu->addSeparator();
    }

    zel_WorldObjectInfo::showPopupMenu(x, y, menu, show);
    return menu;
}

// ===== menu handlers =====

void zel_CadDrawingInfo::offerCheckOut()
{
    zel_DocuManager* manager = zel_DocuManager::docuManager();
    if (manager->initSystem(giu_GuiContext::instance().mainView()) == 0 || manager->status(m_document) != 1)
        return;
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view != nullptr &&
        view->askYesNo(false, zcd::text(L"TITLE_DOCUMGR").c_str(), zcd::text(L"YESNO_CHECKOUTQUEST").c_str()))
        onCheckOut();
}

void zel_CadDrawingInfo::onViewDrawing()
{
    if (m_document == nullptr)
        return;
    offerCheckOut();
    // The preview command of the command system: the drawing in the viewer
    // of its application.
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->showInDrawing(VirtualCmdSystem::DrawingView::Preview, m_document, false);
}

zel_ObjectViewer* zel_CadDrawingInfo::showInObjectViewer()
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    zel_ObjectViewer* viewer = view != nullptr && m_document != nullptr ? view->newObjectViewer() : nullptr;
    if (viewer != nullptr)
        viewer->showObject(m_document);
    return viewer;
}

bool zel_CadDrawingInfo::isOpenableLink(const std::wstring& link, ow_Document* document)
{
    for (const wchar_t* scheme : {L"http://", L"https://", L"mailto:"})
        if (vc_startsWithNoCase(link, scheme))
            return link.size() > std::wcslen(scheme);
    // A file link opens only a file of this machine inside the document's
    // project folder. The opener decodes "%" escapes, so a link holding any
    // is refused rather than checked in a form the opener does not use.
    if (!vc_startsWithNoCase(link, L"file:///") || link.find_first_of(L"%?#") != std::wstring::npos)
        return false;
    auto* project = document != nullptr ? dynamic_cast<zel_Project*>(document->project()) : nullptr;
    if (project == nullptr)
        return false;
    const std::wstring root = win::ToNativePath(project->getProjectPath().asWChar());
    const std::wstring path = link.substr(std::wcslen(L"file://"));
    return !root.empty() && win::IsInsideFolder(root, path);
}

bool zel_CadDrawingInfo::LinkOpener::open(const std::vector<std::wstring>& args)
{
    return !args.empty() && giu_FileViewer::open(args, args.back(), L"LINK_NOTOPENED");
}

void zel_CadDrawingInfo::installLinkOpener(LinkOpener* opener)
{
    zcd::installedOpener() = opener;
}

void zel_CadDrawingInfo::onOpenUrl()
{
    auto* document = dynamic_cast<ow_Document*>(m_document);
    if (document == nullptr)
        return;
    const std::wstring link = document->getPropertyValue(L"HYPERLINK").wstr();
    if (link.empty())
        return;
    if (!isOpenableLink(link, document)) {
        informationBox(L"%ls", placeArgument(zel_LangInterface::langStr(vc_String(L"ERROR_HYPERLINK_REFUSED")),
                                             vc_String(link.c_str()))
                                   .asWChar());
        return;
    }
    // The configured open program ("xdg-open" by default) with the link as
    // one argument of its own; one that cannot start, or that starts and
    // opens nothing, is told.
    static LinkOpener plain;
    LinkOpener* opener = zcd::installedOpener() != nullptr ? zcd::installedOpener() : &plain;
    if (!opener->open(ow_FileUtil::programArguments(ow_FileUtil::defaultOpenProgram(), vc_String(),
                                                    zel_UcString(link.c_str()), vc_String(), vc_String())))
        informationBox(L"%ls", zel_LangInterface::langStr(vc_String(L"ERROR_NOVIEWER")).asWChar());
}

void zel_CadDrawingInfo::onAttachFile()
{
    if (ow_GlobalContext::instance().objectManager() != nullptr)
        runPlantCommand(&zel_WorldObjectInfo::attachFileToDocument);
}

// The document-manager commands are the plant object's: the document is its
// world object.
void zel_CadDrawingInfo::runPlantCommand(void (zel_WorldObjectInfo::*command)(VMenuItem&))
{
    VMenuItem none;
    if (m_document != nullptr)
        (this->*command)(none);
}

void zel_CadDrawingInfo::onCheckOut()
{
    runPlantCommand(&zel_WorldObjectInfo::checkOutDocument);
}
void zel_CadDrawingInfo::onCheckIn()
{
    runPlantCommand(&zel_WorldObjectInfo::checkInDocument);
}
void zel_CadDrawingInfo::onCancelCheckOut()
{
    runPlantCommand(&zel_WorldObjectInfo::cancelDocumentCheckOut);
}
void zel_CadDrawingInfo::onInsertDocument()
{
    runPlantCommand(&zel_WorldObjectInfo::insertIntoDocumentManager);
}
void zel_CadDrawingInfo::onReadValues()
{
    runPlantCommand(&zel_WorldObjectInfo::readDocumentValues);
}
void zel_CadDrawingInfo::onClearDocumentHandle()
{
    runPlantCommand(&zel_WorldObjectInfo::clearDocumentHandle);
}

bool zel_CadDrawingInfo::onSetGraphicLoids()
{
    if (m_document == nullptr || !zcd::isCurrentDrawing(m_document)) {
        giu_consoleNotice(L"WARNING_CANNOT_SET_LOIDS");
        return false;
    }
    auto* drawing = static_cast<zel_CadDrawing*>(m_document);
    vc_Collection<zel_XCadObject> objects;
    drawing->getXCadObjects(objects);
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
        zel_XCadObject* object = objects.at(i);
        if (entities == nullptr || object == nullptr || object->isSubGraphic())
            continue;
        const zel_TokenString& handles = object->getHandles();
        const int count = handles.wordNumber();
        for (int h = 0; h < count; ++h) {
            const zel_String handle = handles.word(h);
            if (handle.length() > 0)
                entities->linkEntity(zel_UcString(handle.asChar()), object);
        }
    }
    return true;
}

// ===== operations no entry binds =====

bool zel_CadDrawingInfo::editDocument()
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    return m_document != nullptr && view != nullptr && view->editObject(m_document, 0, 0);
}

void zel_CadDrawingInfo::showTree()
{
    if (m_document == nullptr)
        return;
    zel_TreeDialog tree(this);
    tree.loadTreeDialog(m_document);
}
