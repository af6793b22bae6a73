// ow_UndoManager: the manager, its registrations and the command histories
// (source unit "ow_UndoManager" in error reports). The undo and redo run is
// in ow_UndoManager_run.cpp, the read-in of documents in
// ow_UndoManager_readin.cpp.

#include "ow_UndoManager.h"
#include "ow_UndoManager_guard.h"

#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "zel_LangInterface.h"
#include "zel_UpdateManager.h"

#include <cstring>
#include <memory>

namespace {

ow_UndoManager* g_undoManager = nullptr;

// Whether the name begins with the prefix, letter case ignored.
bool hasPrefix(const vc_String& name, const wchar_t* prefix)
{
    const vc_String wanted(prefix);
    return name.compareN(wanted, static_cast<int>(wanted.length()), 0) == 0;
}

// The part of a command name after its last "/", the whole name without one.
vc_String baseCommandName(const vc_String& name)
{
    const std::wstring text(name.asWChar());
    const size_t slash = text.rfind(L'/');
    return slash == std::wstring::npos ? name : vc_String(text.substr(slash + 1).c_str());
}

vc_String historyText(const vc_Collection<vc_CommandAction>& list, bool active)
{
    if (!active || list.count() == 0)
        return vc_String();
    const vc_String key = vc_String(L"UCMD_") + baseCommandName(list.at(list.count() - 1)->name());
    return zel_LangInterface::langStr(key);
}

// Copies the record into the command when the command's window covers it.
template <class T>
void copyInto(vc_CommandAction& command, const T& record, void (vc_CommandAction::*add)(T*))
{
    if (command.covers(record))
        (command.*add)(new T(record));
}

}  // namespace

// --- the one manager ----------------------------------------------------------------------------------

ow_UndoManager* ow_UndoManager::instance()
{
    if (!g_undoManager)
        g_undoManager = new ow_UndoManager();
    return g_undoManager;
}

void ow_UndoManager::release()
{
    ow_UndoManager* manager = g_undoManager;
    g_undoManager = nullptr;
    delete manager;
}

ow_UndoManager::ow_UndoManager()
{
    zel_UpdateManager::instance()->addObserver(this, &ow_UndoManager::onUpdate, &ow_UndoManager::onProjectOpened,
                                               &ow_UndoManager::onProjectClosed, nullptr, nullptr);
}

ow_UndoManager::~ow_UndoManager()
{
    deactivateIfActive();
    zel_UpdateManager::instance()->removeObserver(this);
    clearHistories();
    m_pendingCommands.clearAndDestroy();
    if (g_undoManager == this)
        g_undoManager = nullptr;
}

// --- activity ------------------------------------------------------------------------------------------------

bool ow_UndoManager::activate()
{
    if (m_active || ow_GlobalContext::instance().kernelState().isLockFree())
        return true;
    registerCommandObserver();
    zel_UpdateManager::instance()->addObjectListObserver(this, &ow_UndoManager::onObjectsPurged);
    m_watchesPurges = true;
    m_active = true;
    return true;
}

bool ow_UndoManager::deactivate()
{
    if (!m_active)
        return true;
    zel_UpdateManager* updates = zel_UpdateManager::instance();
    updates->removeCommandObserver(this);
    if (m_watchesPurges)
        updates->removeObjectListObserver(this);
    m_watchesPurges = false;
    clearHistories();
    m_active = false;
    return true;
}

void ow_UndoManager::deactivateIfActive()
{
    if (m_active)
        deactivate();
}

void ow_UndoManager::watchCommands()
{
    if (m_active)
        return;
    registerCommandObserver();
    m_active = true;
}

void ow_UndoManager::registerCommandObserver()
{
    zel_UpdateManager::instance()->addCommandObserver(this, &ow_UndoManager::onNewCommands,
                                                      &ow_UndoManager::onCompletedCommands);
}

void ow_UndoManager::clearHistories()
{
    m_undoList.clearAndDestroy();
    m_redoList.clearAndDestroy();
    m_definitionUndoList.clearAndDestroy();
    m_definitionRedoList.clearAndDestroy();
}

// --- the menus --------------------------------------------------------------------------------------------------

bool ow_UndoManager::canUndo() const
{
    return m_active && m_undoList.count() != 0;
}

bool ow_UndoManager::canRedo() const
{
    return m_active && m_redoList.count() != 0;
}

void ow_UndoManager::undoText(vc_String& text) const
{
    text = historyText(m_undoList, m_active);
}

void ow_UndoManager::redoText(vc_String& text) const
{
    text = historyText(m_redoList, m_active);
}

void ow_UndoManager::undo(bool definitionHistory, bool record)
{
    vc_Collection<vc_CommandAction>& list = definitionHistory ? m_definitionUndoList : m_undoList;
    if (list.count() == 0)
        return;
    undoRedo(list.removeAt(list.count() - 1), true, record);
}

void ow_UndoManager::redo(bool definitionHistory)
{
    vc_Collection<vc_CommandAction>& list = definitionHistory ? m_definitionRedoList : m_redoList;
    if (list.count() == 0)
        return;
    undoRedo(list.removeAt(list.count() - 1), false, true);
}

void ow_UndoManager::removeUndoEntry(const vc_String& name)
{
    if (!m_active)
        return;
    for (uint32_t i = m_undoList.count(); i > 0; --i) {
        if (m_undoList.at(i - 1)->name().compare(name, 1) == 0) {
            delete m_undoList.removeAt(i - 1);
            return;
        }
    }
}

// --- recording -------------------------------------------------------------------------------------------------------

void ow_UndoManager::newCommands(const vc_Collection<vc_CommandAction>& commands)
{
    for (uint32_t i = 0; i < commands.count(); ++i) {
        try {
            auto copy = std::make_unique<vc_CommandAction>(*commands.at(i));
            m_pendingCommands.append(copy.get());
            copy.release();
        } catch (...) {
            // Without its copy the command is simply not recorded.
        }
    }
}

void ow_UndoManager::recordActions(const vc_Collection<vc_LinkAction>& links,
                                   const vc_Collection<vc_ChangeAction>& changes,
                                   const vc_Collection<vc_Action>& created,
                                   const vc_Collection<vc_DeleteAction>& deletes)
{
    if (!m_active || m_pendingCommands.count() == 0)
        return;
    // Nested commands each get their own copy of a record in both windows.
    for (uint32_t c = 0; c < m_pendingCommands.count(); ++c) {
        vc_CommandAction& command = *m_pendingCommands.at(c);
        for (uint32_t i = 0; i < deletes.count(); ++i)
            copyInto(command, *deletes.at(i), &vc_CommandAction::addDeleteAction);
        for (uint32_t i = 0; i < changes.count(); ++i)
            if (!undorun::isNeverUndone(changes.at(i)->propertyName()))
                copyInto(command, *changes.at(i), &vc_CommandAction::addChangeAction);
        for (uint32_t i = 0; i < links.count(); ++i)
            copyInto(command, *links.at(i), &vc_CommandAction::addLinkAction);
        for (uint32_t i = 0; i < created.count(); ++i)
            copyInto(command, *created.at(i), &vc_CommandAction::addCreatedAction);
    }
}

void ow_UndoManager::completedCommands(const vc_Collection<vc_CommandAction>& commands)
{
    for (uint32_t p = m_pendingCommands.count(); p > 0; --p) {
        vc_CommandAction* pending = m_pendingCommands.at(p - 1);
        const vc_CommandAction* ended = nullptr;
        for (uint32_t e = commands.count(); e > 0 && !ended; --e)
            if (vc_CommandAction::isSameCommand(*commands.at(e - 1), *pending))
                ended = commands.at(e - 1);
        if (!ended)
            continue;
        if (!pending->hasEnded())
            pending->takeEndFrom(*ended);
        m_pendingCommands.removeAt(p - 1);
        fileCommand(pending);
    }
}

void ow_UndoManager::fileCommand(vc_CommandAction* command)
{
    std::unique_ptr<vc_CommandAction> owned(command);
    if (command->isEmpty())
        return;
    const bool definition = command->touchesDefinitionDatabase();
    vc_Collection<vc_CommandAction>& undoList = definition ? m_definitionUndoList : m_undoList;
    vc_Collection<vc_CommandAction>& redoList = definition ? m_definitionRedoList : m_redoList;
    if (hasPrefix(command->name(), L"UNDO/")) {
        redoList.append(owned.get());
        owned.release();
    } else {
        const bool redoRun = hasPrefix(command->name(), L"REDO/");
        undoList.append(owned.get());
        owned.release();
        // A new user command ends every chance to redo.
        if (!redoRun)
            redoList.clearAndDestroy();
    }
    if (undoList.count() > kHistoryLimit)
        delete undoList.removeAt(0);
}

void ow_UndoManager::objectsPurged(const vc_Collection<zel_PropertyObject>& objects)
{
    for (vc_Collection<vc_CommandAction>* list :
         {&m_pendingCommands, &m_undoList, &m_redoList, &m_definitionUndoList, &m_definitionRedoList}) {
        for (uint32_t c = list->count(); c > 0; --c) {
            vc_CommandAction& command = *list->at(c - 1);
            for (uint32_t o = objects.count(); o > 0; --o) {
                const zel_PropertyObject* object = objects.at(o - 1);
                zel_UpdateManager::forgetObject(command.createdActions(), object);
                zel_UpdateManager::forgetObject(command.changeActions(), object);
                zel_UpdateManager::forgetObject(command.deleteActions(), object);
                zel_UpdateManager::forgetObject(command.linkActions(), object);
            }
        }
    }
}

// --- the callbacks --------------------------------------------------------------------------------------------------------

bool ow_UndoManager::onUpdate(void* context, const vc_Collection<vc_LinkAction>& links,
                              const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& created,
                              const vc_Collection<vc_DeleteAction>& deletes)
{
    if (!context)
        return false;
    static_cast<ow_UndoManager*>(context)->recordActions(links, changes, created, deletes);
    return true;
}

bool ow_UndoManager::onProjectOpened(void* context, zel_Project*)
{
    return context && static_cast<ow_UndoManager*>(context)->activate();
}

bool ow_UndoManager::onProjectClosed(void* context)
{
    return context && static_cast<ow_UndoManager*>(context)->deactivate();
}

bool ow_UndoManager::onNewCommands(void* context, const vc_Collection<vc_CommandAction>& commands)
{
    if (!context)
        return false;
    static_cast<ow_UndoManager*>(context)->newCommands(commands);
    return true;
}

bool ow_UndoManager::onCompletedCommands(void* context, const vc_Collection<vc_CommandAction>& commands)
{
    if (!context)
        return false;
    static_cast<ow_UndoManager*>(context)->completedCommands(commands);
    return true;
}

bool ow_UndoManager::onObjectsPurged(void* context, const vc_Collection<zel_PropertyObject>& objects)
{
    if (!context)
        return false;
    static_cast<ow_UndoManager*>(context)->objectsPurged(objects);
    return true;
}
