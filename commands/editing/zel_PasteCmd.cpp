#include "zel_PasteCmd.h"

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "giu_GuiContext.h"
#include "ow_DbNetwork.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_NamedContainer.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_ClipBoardManager.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <string>

namespace zel_PasteCmd_cpp {

constexpr const char kUnit[] = "CPASTE";

bool pasteContainerWanted()
{
    return vc_Environment::getEnvironment(vc_String(L"PASTECONTAINER")).wstr() == L"ON";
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
    const vc_String user = vc_Environment::userName();
    if (!pasteContainerWanted() || context.pasteContainer() != nullptr || project == nullptr || user.isEmpty())
        return;
    ow_NamedContainer* container = nullptr;
    try {
        ow_DirtyHelper guard;
        // The user name is a bound value of the predicate, never query text.
        const std::string name = user.asAsciiChar();
        const PPredicate ofUser(
            (PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("CTN-PASTE")) &&
            (PAttribute("zel_PropertyObject::pName.zel_String::pStr") == PBuffer(name.c_str())));
        const PLinkVstr found =
            PClassObject<ow_NamedContainer>::Pointer()->select(project->databaseName().asAsciiChar(), 1, ofUser);
        // The narrow query text of a name outside ASCII may match others:
        // only a container with exactly the user's name is taken.
        for (std::size_t i = 0; i < found.size() && container == nullptr; ++i) {
            auto* candidate = static_cast<ow_NamedContainer*>(found[i].get());
            if (candidate != nullptr && std::wstring(candidate->name().asWChar()) == user.wstr())
                container = candidate;
        }
        if (container != nullptr)
            container->clearObjects();
    } catch (const PError& error) {
        ow_model::reportAccessFailure(error, nullptr, kUnit, __LINE__, 1);
        container = nullptr;
    } catch (...) {
        ow_model::reportAccessFailure(nullptr, kUnit, __LINE__, 1);
        container = nullptr;
    }
    if (container == nullptr) {
        try {
            ow_model::DefaultDatabaseSwitch nearProject(project);
            auto* made = new (PClassObject<ow_NamedContainer>::Pointer()) ow_NamedContainer;
            made->setName(zel_UcString(user.asWChar()));
            made->setType(zel_String("CTN-PASTE"));
            container = made;
        } catch (const PError& error) {
            ow_model::reportAccessFailure(error, nullptr, kUnit, __LINE__, 1);
            container = nullptr;
        } catch (...) {
            ow_model::reportAccessFailure(nullptr, kUnit, __LINE__, 1);
            container = nullptr;
        }
    }
    if (container != nullptr) {
        context.setPasteContainer(container);
        m_pasteContainer = container;
    }
}

void zel_PasteCmd::releasePasteContainer()
{
    using namespace zel_PasteCmd_cpp;
    if (m_pasteContainer == nullptr)
        return;
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (context.pasteContainer() == m_pasteContainer)
        context.setPasteContainer(nullptr);
    ow_NamedContainer* container = m_pasteContainer;
    m_pasteContainer = nullptr;
    try {
        vc_Collection<zel_PropertyObject> contents;
        container->collectObjects(contents);
        if (contents.count() == 0)
            delete container;
    } catch (const PError& error) {
        ow_model::reportAccessFailure(error, nullptr, kUnit, __LINE__, 1);
    } catch (...) {
        ow_model::reportAccessFailure(nullptr, kUnit, __LINE__, 1);
    }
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
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (object == nullptr)
            continue;
        if (rights == nullptr || rights->mayCreate(object->type()) == 0) {
            if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
                errors->reportAndShow(zel_UcString(zel_LangInterface::langStr(vc_String(L"INFO_NORIGHT")).asWChar()));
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
