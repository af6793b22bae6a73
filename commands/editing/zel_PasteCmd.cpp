#include "zel_PasteCmd.h"

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "gi_CheckOut_copy.h"
#include "giu_GuiContext.h"
#include "ow_DbNetwork.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_NamedContainer.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "zel_ClipBoardManager.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <string>

namespace zel_PasteCmd_cpp {

// The source unit of this command's reports.
constexpr const char kUnit[] = "CPASTE";

bool pasteContainerWanted()
{
    return settings::PasteContainer.on();
}

zel_UcString userName()
{
    return zel_UcString(vc_Environment::userName().asWChar());
}

// Opens the project a network entry stands for and closes it again when
// the paste is over.
class OpenedEntry {
public:
    explicit OpenedEntry(zel_PropertyObject* target) : m_entry(dynamic_cast<ow_DbNetwork*>(target))
    {
        if (m_entry != nullptr)
            m_project = ow_DbNetwork::openProject(m_entry);
    }
    ~OpenedEntry()
    {
        if (m_entry != nullptr && m_project != nullptr)
            ow_DbNetwork::closeProject(m_entry);
    }
    OpenedEntry(const OpenedEntry&) = delete;
    OpenedEntry& operator=(const OpenedEntry&) = delete;

    bool isEntry() const { return m_entry != nullptr; }
    zel_PropertyObject* project() const { return m_project; }

private:
    ow_DbNetwork* m_entry = nullptr;
    zel_PropertyObject* m_project = nullptr;
};

}  // namespace zel_PasteCmd_cpp

zel_PasteCmd::zel_PasteCmd()
{
    preparePasteContainer();
}

zel_PasteCmd::~zel_PasteCmd()
{
    releasePasteContainer();
}

int zel_PasteCmd::step()
{
    return 1;
}

void zel_PasteCmd::preparePasteContainer()
{
    using namespace zel_PasteCmd_cpp;
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_PropertyObject* project = context.currentProject();
    if (!pasteContainerWanted() || context.pasteContainer() != nullptr || project == nullptr)
        return;
    // The check-out's copy keeps the same per-user container: one writer
    // finds, empties or makes it for both.
    m_pasteContainer = gi_CheckOutCopy::preparePasteContainer(project, kUnit);
}

void zel_PasteCmd::releasePasteContainer()
{
    gi_CheckOutCopy::releasePasteContainer(m_pasteContainer, zel_PasteCmd_cpp::kUnit);
    m_pasteContainer = nullptr;
}

bool zel_PasteCmd::pasteInto(zel_PropertyObject* target, vc_Collection<zel_PropertyObject>& result)
{
    using namespace zel_PasteCmd_cpp;
    zel_ClipBoardManager* clipBoards = ow_GlobalContext::instance().clipBoardManager();
    if (target == nullptr || clipBoards == nullptr) {
        giu_GuiContext::instance().endBusy();
        return false;
    }
    if (dynamic_cast<zel_Project*>(target) != nullptr)
        m_targetProject = target;
    run();
    OpenedEntry entry(target);
    zel_PropertyObject* pasteTarget = target;
    if (entry.isEntry()) {
        if (entry.project() == nullptr)
            return false;
        pasteTarget = entry.project();
    }
    return clipBoards->paste(userName(), pasteTarget, result);
}

bool zel_PasteCmd::pasteObjects(const vc_Collection<zel_PropertyObject>& objects, zel_PropertyObject* target,
                                vc_Collection<zel_PropertyObject>& created, const vc_String& options,
                                vc_SSPCollection<zel_PersistentObject>* skipSet)
{
    using namespace zel_PasteCmd_cpp;
    ow_UserManager* rights = ow_UserManager::instance();
    m_rightRefused = false;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (object == nullptr)
            continue;
        if (rights == nullptr || rights->mayCreate(object->type()) == 0) {
            if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
                errors->reportAndShow(zel_UcString(zel_LangInterface::langStr(vc_String(L"INFO_NORIGHT")).asWChar()));
            m_rightRefused = true;
            return false;
        }
    }
    zel_ClipBoardManager* clipBoards = ow_GlobalContext::instance().clipBoardManager();
    if (clipBoards == nullptr) {
        giu_GuiContext::instance().endBusy();
        return false;
    }
    // Without a target the clipboard manager would have nowhere to put the
    // copies.
    if (target == nullptr)
        return false;
    run();
    OpenedEntry entry(target);
    if (entry.isEntry() && entry.project() == nullptr)
        return false;
    return clipBoards->copyAndPaste(userName(), objects, target, created, options, false, skipSet);
}
