// The tree view's command launchers: each hands the selected object to a
// command of the command layer, which runs through the command system
// installed in the global context (none installed: nothing runs), and the
// command that gives the selected object a new graphic entry.
#include "zel_TreeView.h"

#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_SaveRestore.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_GraphicSearchInfo.h"
#include "zel_InfoManager.h"
#include "zel_NonplacedDialog.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_TokenString.h"

#include <memory>

namespace zel_TreeView_launchers_cpp {

bool readOnly()
{
    return ow_KernelState::instance().isReadOnly();
}

// The graphic the user picks for the object: in the layer's own slide
// manager when the user asked for the old dialog, else in the main view's
// graphic search dialog (none without one). A new handle or null.
zel_GraphicEntry* pickGraphic(VWindow* parent, zel_PropertyObject* object, const zel_String& objectType)
{
    const vc_String old = vc_Environment::getRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_AR_DIALOG"));
    if (old == vc_String(L"1")) {
        zel_GraphicSearchInfo dialog(parent);
        return dialog.selectGraphic(nullptr, objectType, nullptr);
    }
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    void* shared = view != nullptr ? view->newGraphicSearchDialog() : nullptr;
    if (shared == nullptr)
        return nullptr;
    zel_GraphicEntry* picked = static_cast<zel_GraphicSearchInfo*>(shared)->selectGraphicFor(object, objectType);
    view->deleteGraphicSearchDialog(shared);
    return picked;
}

}  // namespace zel_TreeView_launchers_cpp

namespace ztl = zel_TreeView_launchers_cpp;

bool zel_TreeView::runCommand(const char* className, zel_PropertyObject* object,
                              vc_Collection<zel_PropertyObject>* objects)
{
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    return commands != nullptr && commands->runCommand(className, object, objects);
}

void zel_TreeView::checkProperties()
{
    runCommand("zel_CheckPropertyCmd", selectedObject());
}

void zel_TreeView::calculateLight()
{
    zel_PropertyObject* object = selectedObject();
    if (ztl::readOnly() || !typeIs(object, "ZEL-ROOM"))
        return;
    runCommand("zel_CalculateLightCmd", object);
}

void zel_TreeView::importRolls()
{
    zel_PropertyObject* object = selectedObject();
    if (ztl::readOnly() || !typeIs(object, "WUB-RPLN"))
        return;
    runCommand("zel_RollImportCmd", object);
}

void zel_TreeView::propagateConnectionPoint()
{
    zel_PropertyObject* object = selectedObject();
    if (object == nullptr)
        return;
    vc_Collection<zel_PropertyObject> objects;
    objects.append(object);
    runCommand("cm_PropagateConnection", nullptr, &objects);
}

void zel_TreeView::translateObjects()
{
    if (zel_PropertyObject* object = selectedObject())
        runCommand("zel_ProjectTranslator", object);
}

void zel_TreeView::reinitProjectDatabase()
{
    // The initialisation works on a project: another object gives it none.
    if (auto* project = dynamic_cast<zel_Project*>(selectedObject()))
        runCommand("cm_InitProjectDb", project);
}

void zel_TreeView::removeUnusedGraphics()
{
    auto* project = dynamic_cast<zel_Project*>(selectedObject());
    if (project == nullptr || ow_GlobalContext::instance().currentProject() == nullptr)
        return;
    runCommand("zel_DelXCadCmd", project);
}

void zel_TreeView::editFonts()
{
    runCommand("CSetFonts", nullptr);
}

void zel_TreeView::editPdfSettings()
{
    runCommand("CPdfConfig", nullptr);
}

void zel_TreeView::editContextSettings()
{
    runCommand("CContextConfig", nullptr);
}

void zel_TreeView::startCatalogueCheck()
{
    if (zel_PropertyObject* object = selectedObject())
        runCommand("qbr_CvcCmd", object);
}

void zel_TreeView::addGraphic()
{
    auto* object = dynamic_cast<zel_ObjectWithGraphic*>(selectedObject());
    if (object == nullptr)
        return;
    ow_Database& db = theDatabase();
    std::unique_ptr<zel_GraphicEntry> entry;
    {
        // The entry is shared in the object's own database.
        const vc_SaveRestoreBy inObjectsDatabase(db, &ow_Database::defaultDatabaseName,
                                                 &ow_Database::setDefaultDatabase, object->databaseName());
        zel_GraphicKey key;
        vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
        if (keys != nullptr && keys->count() > 0 && keys->at(0) != nullptr)
            key.assign(*keys->at(0));
        entry = std::make_unique<zel_GraphicEntry>(object->graphicEntryManager(), key, zel_UcString(L""),
                                                   object->type(), 0, zel_UcString(L""), 1.0, 1.0, 1.0,
                                                   vc_Collection<zel_TokenString>(), zel_String(""));
        if (entry->graphicType() == 4)
            entry->setGraphicType(0);
    }
    zel_GraphicEntry* picked = ztl::pickGraphic(this, object, entry->objectType());
    if (picked == nullptr)
        return;
    entry->setGraphicFileName(picked->graphicFileName());
    entry->setGraphicKey(picked->graphicKey());
    entry->setGraphicType(picked->graphicType());
    entry->setGraphicElementName(picked->graphicElementName());
    zel_GraphicEntry::deleteEntry(&picked);
    object->addGraphicEntry(entry.get());
    if (auto* nonplaced = dynamic_cast<zel_NonplacedDialog*>(parentWindow()))
        nonplaced->refreshList();
}
