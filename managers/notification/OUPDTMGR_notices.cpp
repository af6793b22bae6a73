// zel_UpdateManager: the observers and the notices passed on at once, not
// queued (source unit "OUPDTMGR" in error reports).

#include "zel_UpdateManager.h"

#include "PObject.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"

namespace {

const char* const kUpdateNoticesUnit = "OUPDTMGR";

// Whether the object kept at an address with an identity is still there.
// Calls the callbacks newest registration first; an exception from one is
// reported with the line and the next one follows.
template <class Callback, class Call>
void newestFirst(const vc_ValueCollection<void*>& contexts, const vc_ValueCollection<Callback>& callbacks, int32_t line,
                 Call call)
{
    for (uint32_t i = contexts.count(); i > 0; --i) {
        if (i > contexts.count())
            continue;  // an observer went away during the delivery
        Callback callback = callbacks.at(i - 1);
        if (!callback)
            continue;
        try {
            call(callback, contexts.at(i - 1));
        } catch (...) {
            reportCaughtException(kUpdateNoticesUnit, line);
        }
    }
}

}  // namespace

// --- registration ----------------------------------------------------------------------------------------

void zel_UpdateManager::addObserver(void* context, UpdateCallback update, ProjectOpenedCallback opened,
                                    ProjectClosedCallback closed, NotifyCallback notify,
                                    ActionsCallback removedProperties)
{
    if (m_observerContexts.indexOf(context) >= 0)
        return;
    m_observerContexts.append(context);
    m_updateCallbacks.append(update);
    m_projectOpenedCallbacks.append(opened);
    m_projectClosedCallbacks.append(closed);
    m_notifyCallbacks.append(notify);
    m_removedPropertiesCallbacks.append(removedProperties);
}

void zel_UpdateManager::removeObserver(void* context)
{
    const int32_t position = m_observerContexts.indexOf(context);
    if (position < 0)
        return;
    const auto at = static_cast<uint32_t>(position);
    m_observerContexts.removeAt(at);
    m_updateCallbacks.removeAt(at);
    m_projectOpenedCallbacks.removeAt(at);
    m_projectClosedCallbacks.removeAt(at);
    m_notifyCallbacks.removeAt(at);
    m_removedPropertiesCallbacks.removeAt(at);
}

void zel_UpdateManager::addDrawingObserver(void* context, DrawingCallback opened, DrawingCallback closed,
                                           DrawingCallback activated, DrawingCallback deactivated,
                                           DrawingCallback saved)
{
    if (m_drawingContexts.indexOf(context) >= 0)
        return;
    m_drawingContexts.append(context);
    m_drawingOpenedCallbacks.append(opened);
    m_drawingClosedCallbacks.append(closed);
    m_drawingActivatedCallbacks.append(activated);
    m_drawingDeactivatedCallbacks.append(deactivated);
    m_drawingSavedCallbacks.append(saved);
}

void zel_UpdateManager::removeDrawingObserver(void* context)
{
    const int32_t position = m_drawingContexts.indexOf(context);
    if (position < 0)
        return;
    const auto at = static_cast<uint32_t>(position);
    m_drawingContexts.removeAt(at);
    m_drawingOpenedCallbacks.removeAt(at);
    m_drawingClosedCallbacks.removeAt(at);
    m_drawingActivatedCallbacks.removeAt(at);
    m_drawingDeactivatedCallbacks.removeAt(at);
    m_drawingSavedCallbacks.removeAt(at);
}

void zel_UpdateManager::addCommandObserver(void* context, CommandsCallback begun, CommandsCallback ended)
{
    if (m_commandContexts.indexOf(context) >= 0)
        return;
    m_commandContexts.append(context);
    m_commandsBegunCallbacks.append(begun);
    m_commandsEndedCallbacks.append(ended);
}

void zel_UpdateManager::removeCommandObserver(void* context)
{
    const int32_t position = m_commandContexts.indexOf(context);
    if (position < 0)
        return;
    const auto at = static_cast<uint32_t>(position);
    m_commandContexts.removeAt(at);
    m_commandsBegunCallbacks.removeAt(at);
    m_commandsEndedCallbacks.removeAt(at);
}

void zel_UpdateManager::addObjectListObserver(void* context, ObjectListCallback purged)
{
    if (m_objectListContexts.indexOf(context) >= 0)
        return;
    m_objectListContexts.append(context);
    m_purgedObjectsCallbacks.append(purged);
}

void zel_UpdateManager::removeObjectListObserver(void* context)
{
    const int32_t position = m_objectListContexts.indexOf(context);
    if (position < 0)
        return;
    const auto at = static_cast<uint32_t>(position);
    m_objectListContexts.removeAt(at);
    m_purgedObjectsCallbacks.removeAt(at);
}

// --- drawing and text notices ---------------------------------------------------------------------------

void zel_UpdateManager::drawingNotice(vc_ValueCollection<DrawingCallback>& callbacks, zel_CadDrawing* drawing,
                                      int32_t line)
{
    newestFirst(m_drawingContexts, callbacks, line,
                [drawing](DrawingCallback callback, void* context) { callback(context, drawing); });
}

namespace {

// Closed, activated and deactivated pass only drawings the mode lets through.
bool drawingPasses(int32_t mode, zel_CadDrawing* drawing)
{
    if (!drawing || mode == 0)
        return false;
    return mode != 1 || drawing->checkPersistent();
}

}  // namespace

void zel_UpdateManager::drawingOpened(zel_CadDrawing* drawing)
{
    drawingNotice(m_drawingOpenedCallbacks, drawing, 2889);
}

void zel_UpdateManager::drawingClosed(zel_CadDrawing* drawing)
{
    if (drawingPasses(m_mode, drawing))
        drawingNotice(m_drawingClosedCallbacks, drawing, 2926);
}

void zel_UpdateManager::drawingActivated(zel_CadDrawing* drawing)
{
    if (drawingPasses(m_mode, drawing))
        drawingNotice(m_drawingActivatedCallbacks, drawing, 2963);
}

void zel_UpdateManager::drawingDeactivated(zel_CadDrawing* drawing)
{
    if (drawingPasses(m_mode, drawing))
        drawingNotice(m_drawingDeactivatedCallbacks, drawing, 3000);
}

void zel_UpdateManager::drawingSaved(zel_CadDrawing* drawing)
{
    drawingNotice(m_drawingSavedCallbacks, drawing, 3034);
}

void zel_UpdateManager::notify(const wchar_t* text, vc_Collection<zel_WorldObject>& objects)
{
    newestFirst(m_observerContexts, m_notifyCallbacks, 2812,
                [text, &objects](NotifyCallback callback, void* context) { callback(context, text, objects); });
}

// --- the current project -------------------------------------------------------------------------------------

zel_Project* zel_UpdateManager::rememberedProject() const
{
    return vc_stillThere(m_project, m_projectIdentity) ? m_project : nullptr;
}

void zel_UpdateManager::forgetProject()
{
    m_project = nullptr;
    m_projectIdentity = 0;
}

int zel_UpdateManager::projectOpened(zel_PropertyObject* project)
{
    return projectOpened(static_cast<zel_Project*>(project));
}

int zel_UpdateManager::projectOpened(zel_Project* project)
{
    // A remembered project that is gone (released or deleted without its
    // closing being announced) no longer holds the place.
    if (!project || rememberedProject())
        return 0;
    // With the system database in the session (multi-user update mode) the
    // project is not announced here.
    ow_Database* db = &theDatabase();
    if (db->isConnected(db->systemDbName()))
        return 0;
    ow_GlobalContext::instance().updateImperial();
    m_project = project;
    m_projectIdentity = vc_objectIdentity(project);
    newestFirst(m_observerContexts, m_projectOpenedCallbacks, 2679,
                [project](ProjectOpenedCallback callback, void* context) { callback(context, project); });
    return 1;
}

void zel_UpdateManager::projectClosed()
{
    if (!m_project)
        return;
    ow_Database* db = &theDatabase();
    zel_Project* project = rememberedProject();
    if (!project || !db->isValidObject(project, true)) {
        forgetProject();
        return;
    }
    const vc_String& openDatabase = db->projectDbName();
    vc_String projectDatabase;
    try {
        projectDatabase = project->databaseName();
    } catch (...) {
        // Its database cannot be asked: as good as gone.
        forgetProject();
        return;
    }
    if (projectDatabase.compare(openDatabase, 0) == 0) {
        forgetProject();
        newestFirst(m_observerContexts, m_projectClosedCallbacks, 2768,
                    [](ProjectClosedCallback callback, void* context) { callback(context); });
        ow_GlobalContext::instance().updateImperial();
        return;
    }
    // A project of another database stays remembered while a project
    // database is open.
    if (openDatabase.isEmpty())
        forgetProject();
}

// --- tree texts of multi-user objects ---------------------------------------------------------------------------

void zel_UpdateManager::addMultiUserObject(zel_PropertyObject* object)
{
    if (object && vc_Environment::multiUser() == vc_MultiUserUpdate)
        m_viewStringObjects[object] = vc_objectIdentity(object);
}

std::vector<zel_PropertyObject*> zel_UpdateManager::multiUserObjects() const
{
    std::vector<zel_PropertyObject*> objects;
    for (const auto& [object, identity] : m_viewStringObjects)
        if (vc_stillThere(object, identity))
            objects.push_back(object);
    return objects;
}

void zel_UpdateManager::refreshMultiUserObjects()
{
    if (vc_Environment::multiUser() == vc_MultiUserUpdate) {
        ow_Database* db = &theDatabase();
        for (const auto& [object, identity] : m_viewStringObjects) {
            try {
                if (!vc_stillThere(object, identity) || !db->isValidObject(object, true))
                    continue;
                object->treeText();
            } catch (...) {
            }
        }
    }
    m_viewStringObjects.clear();
}
