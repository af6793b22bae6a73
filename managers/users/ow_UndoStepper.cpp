// Source unit owusrmgr: the savepoint stepper.

#include "ow_UndoStepper.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "vc_Environment.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

namespace {

// The text of the key on the error manager's console, when one is registered.
void stepperInfo(const wchar_t* key)
{
    zel_ReportScope scope(false);
    if (scope)
        scope->showText(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

ow_Database* stepperDatabase()
{
    return getDatabaseMgr()->getDatabase();
}

}  // namespace

ow_UndoStepper& ow_UndoStepper::instance()
{
    static ow_UndoStepper stepper;
    return stepper;
}

void ow_UndoStepper::reset()
{
    m_mode = 2;
    m_suspended = false;
    m_steps = 0;
    m_groupOpen = false;
    m_groupSteps = 0;
}

void ow_UndoStepper::setMode(int mode)
{
    if (mode == 0) {
        reset();
    } else if (mode == 1) {
        const bool hadSteps = m_steps != 0;
        reset();
        if (hadSteps)
            m_steps = 1;
    }
    m_mode = mode;
}

void ow_UndoStepper::recordStep()
{
    if (!vc_Environment::useDatabase() || m_suspended || vc_Environment::multiUser() == vc_MultiUserUpdate)
        return;
    // The step counts even when the savepoint failed: the database layer has
    // reported that, and undoing it later only rolls back less.
    stepperDatabase()->setSavepoint();
    m_steps = m_mode == 1 ? 1 : m_steps + 1;
    if (m_groupOpen)
        ++m_groupSteps;
}

void ow_UndoStepper::undoStep()
{
    if (!vc_Environment::useDatabase())
        return;
    if (vc_Environment::multiUser() == vc_MultiUserUpdate) {
        stepperInfo(L"INFO_NOUNDO");
        return;
    }
    if (m_steps == 0) {
        stepperInfo(L"INFO_NOUNDOSTEP");
        return;
    }
    stepperDatabase()->undoToSavepoint();
    --m_steps;
    if (m_groupOpen && --m_groupSteps <= 0)
        m_groupOpen = false;
}

int ow_UndoStepper::undoSteps(int count)
{
    for (int i = 0; i < count; ++i)
        undoStep();
    return count;
}

void ow_UndoStepper::openGroup()
{
    m_groupOpen = true;
    m_groupSteps = 0;
}

void ow_UndoStepper::undoGroup()
{
    if (!m_groupOpen)
        return;
    while (m_groupOpen && m_groupSteps > 0) {
        const int before = m_steps;
        undoStep();
        if (m_steps == before)
            break;  // refused, or no step left: undoing further changes nothing
    }
    m_groupOpen = false;
}
