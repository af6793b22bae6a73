// Source unit OPERSOBJ: the persistent object base.

#include "zel_PersistentObject.h"

#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "win_time.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_LayerServices.h"
#include "zel_Object.h"
#include "zel_UcString.h"
#include "zel_ValuesDetail.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kPersistentObjectUnit[] = "OPERSOBJ";

// Lock error numbers the loops tell apart.
constexpr int kLockConflict = 2901;
constexpr int kLockTimeout = 2903;
constexpr int kDuplicateLoid = 5003;
constexpr int kNoSuchObject = 5006;

// Errors other than lock conflicts do not go away by waiting for another
// session; after this many wait rounds for them the change is given up.
constexpr int kMaxErrorRounds = 3;

bool refreshing()
{
    return ow_KernelState::instance().isRefreshing();
}

// Whether the error is one that waiting for the other session ends (a lock
// conflict or a lock timeout); conflicts counts the conflicts in a row, which
// a refresh or a timeout starts again. A conflict outside a refresh waits a
// moment before the retry.
bool waitForOtherSession(int error, int& conflicts)
{
    if (error == kLockConflict) {
        if (refreshing()) {
            conflicts = 0;
        } else {
            ++conflicts;
            win::Sleep(100);
        }
        return true;
    }
    if (error == kLockTimeout) {
        conflicts = 0;
        return true;
    }
    return false;
}

// The object that holds this one in the database: itself, or for a value
// embedded in a persistent object the object it is embedded in. Locks and
// re-reads work on that object.
PObject* topObject(zel_PersistentObject* object)
{
    const uintptr_t header = object->_v_header();
    if (header & 1u)
        return reinterpret_cast<PObject*>(header & ~uintptr_t(1));
    return object;
}

bool isPropertyObject(const zel_PersistentObject* object)
{
    return zel_ObjectDescriptions::current().isPropertyObject(object);
}

// The object's form in report texts: the property-object form, else the
// plain form.
int32_t reportMode(const zel_PersistentObject* object)
{
    return isPropertyObject(object) ? 0 : 1;
}

// The object's lock description in the waiting message, by its class.
vc_String lockDescription(zel_PersistentObject* object)
{
    const char* name = object->class_name();
    if (name && std::strcmp(name, "zel_PersistentObject") == 0)
        return objectDescription(object, 0);
    if (name && std::strcmp(name, "ow_PropertyDefinition") == 0)
        return objectDescription(object, 2);
    if (isPropertyObject(object))
        return objectDescription(object, 1);
    return vc_String();
}

vc_String sourceReference(int line)
{
    vc_String ref;
    ref.format(L"  ( %hs / %d )", kPersistentObjectUnit, line);
    return ref;
}

// An error entry: the language text of key with the source reference.
void reportEntry(const char* key, int line)
{
    vc_String text = zel_LangInterface::langStr(vc_String(key));
    text += sourceReference(line);
    zel_ReportScope scope;
    scope->reportFormatted(L"%s", text.asWChar());
}

void showMessage(const vc_String& text)
{
    zel_ReportScope scope;
    scope->showMessage(text.asWChar());
}

void showLanguageText(const char* key)
{
    showMessage(zel_LangInterface::langStr(vc_String(key)));
}

// An error-file line: the object report text of key (a language key, or a
// text that stands for itself) for the object.
void writeReportText(const vc_String& key, zel_PersistentObject* object)
{
    const vc_String text = formatObjectErrorReport(key, object, reportMode(object));
    zel_ReportScope scope;
    scope->writeErrorFile(text.asWChar());
}

// The entry of a loop that ended on a database error.
void reportErrorNumber(const wchar_t* format, int number, int line)
{
    vc_String argument;
    argument.format(format, number);
    reportCaughtDatabaseError(argument, kPersistentObjectUnit, line);
}

// The wait step, first half: commits the session's work, which gives back
// its locks. own receives the objects that are still in use.
void commitOwnWork(vc_Collection<zel_PersistentObject>& own)
{
    zel_DatabaseServices::current().commitOwnWork(own);
}

// The wait step, second half: the objects still in use are made changeable
// again, as they were before the commit.
void takeUpOwnWork(vc_Collection<zel_PersistentObject>& own)
{
    zel_DatabaseServices& db = zel_DatabaseServices::current();
    db.setReleasing(true);
    for (uint32_t i = 0; i < own.count(); ++i) {
        try {
            if (zel_PersistentObject* object = own.at(i))
                object->prepareChange();
        } catch (...) {
        }
    }
    db.setReleasing(false);
}

}  // namespace

// --- construction --------------------------------------------------------------------------------

zel_PersistentObject::zel_PersistentObject() : pPersOptions(0)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_PersistentObject>::Pointer()->vppConstruct(this);
    if (is_persistent())
        prepareChange();
}

zel_PersistentObject::zel_PersistentObject(const zel_PersistentObject& other) : PObject(other), pPersOptions(0)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_PersistentObject>::Pointer()->vppConstruct(this);
    if (is_persistent())
        prepareChange();
}

zel_PersistentObject::~zel_PersistentObject() noexcept(false) {}

// --- refresh -------------------------------------------------------------------------------------------

int zel_PersistentObject::refresh(vc_SSPCollection<zel_PersistentObject>& refreshed)
{
    if (vc_Environment::multiUser() == vc_NoMultiUser || is_dirty() || !is_pinned() || refreshed.indexOf(this) >= 0)
        return 2;
    const unsigned char before = lockCounter();
    try {
        dom->refreshobj(topObject(this), NOLOCK, 0);
        refreshed.insert(this);
    } catch (...) {
        showLanguageText("WARNING_NOREFRESH");
        return 0;
    }
    return lockCounter() == before ? 2 : 1;
}

// --- the change protocol ---------------------------------------------------------------------------

bool zel_PersistentObject::checkPersistent() const
{
    try {
        return zel_DatabaseServices::current().isSessionOpen() && is_persistent();
    } catch (const PError&) {
        reportEntry("WARNING_ON_CHECKPERSISTENT", 995);
    } catch (...) {
        reportEntry("WARNING_ON_CHECKPERSISTENT", 1000);
    }
    return false;
}

bool zel_PersistentObject::prepareChange()
{
    zel_DatabaseServices* db = &zel_DatabaseServices::current();
    if (!db->isSessionOpen() || ow_KernelState::instance().isLockFree())
        return true;

    bool needsNothing = false;
    try {
        const bool stored = checkPersistent();
        // Also an object changed before: the user's change, or a record a
        // read made that the user now changes.
        if (stored)
            zel_ChangeNotices::noteChangeBegins();
        needsNothing = !stored || is_dirty();
    } catch (const PError&) {
        reportCaughtException(kPersistentObjectUnit, 585);
    } catch (...) {
        reportCaughtException(kPersistentObjectUnit, 590);
    }

    db->trackObjectUse(this, false);
    if (needsNothing)
        return true;

    zel_ChangeNotices* updates = zel_ChangeNotices::current();
    if (updates->changeStarting())
        return true;
    updates->lockWaitStarting();

    while (ow_KernelState::instance().isCommitting())
        win::Sleep(100);

    if (vc_Environment::multiUser() == vc_MultiUserUpdate && !lockForUpdate()) {
        db->trackObjectUse(this, true);
        updates->lockWaitEnded();
        return false;
    }

    const bool done = markDirty();
    updates->lockWaitEnded();
    return done;
}

// The dirty loop: marks the object dirty, retrying while another session
// holds it. After every fifth conflict the session's own work is committed
// and taken up again, so that two sessions waiting for each other's objects
// both get on.
bool zel_PersistentObject::markDirty()
{
    int conflicts = 0;
    int rounds = 0;
    int errorRounds = 0;
    int lastError = -1;
    bool done = false;
    bool retry = false;
    do {
        retry = false;
        try {
            dirty();
            pPersOptions = static_cast<char>(static_cast<unsigned char>(pPersOptions) + 1);
            done = true;
        } catch (const PError& e) {
            done = false;
            lastError = e.get_error_number();
            if (waitForOtherSession(lastError, conflicts)) {
                retry = true;
            } else if (lastError == kDuplicateLoid) {
                zel_UcString text("OPERSOBJ (line 685) ");
                text += formatObjectErrorReport(vc_String("ERROR_DOUBLE_LOIDS"), this, reportMode(this)).asWChar();
                zel_ReportScope scope;
                scope->reportAndShow(text);
            } else {
                conflicts = 0;
                retry = ++errorRounds <= kMaxErrorRounds;
            }
        } catch (...) {
            done = false;
            showLanguageText("WARNING_NOLOCK");
            reportEntry("WARNING_NOLOCK", 698);
        }
        if (retry && conflicts % 5 == 0) {
            if (refreshing()) {
                zel_DatabaseServices::current().trackObjectUse(this, true);
                writeReportText(vc_String("WAIT_DIRTY_UNRELEVANT"), this);
                return false;
            }
            if (++rounds == 5)
                writeReportText(vc_String("WAIT_DIRTY"), this);
            vc_Collection<zel_PersistentObject> own;
            commitOwnWork(own);
            showLanguageText("INFO_LOCK_FAILED");
            takeUpOwnWork(own);
        }
    } while (retry);

    if (!done && lastError != -1)
        reportErrorNumber(L"dirty_PERROR_CODE: %d", lastError, 779);
    return done;
}

bool zel_PersistentObject::lockForUpdate()
{
    int conflicts = 0;
    int rounds = 0;
    int errorRounds = 0;
    int lastError = -1;
    bool granted = false;
    bool waitShown = false;
    bool retry = false;
    do {
        retry = false;
        try {
            dom->upgradelock(topObject(this), ULOCK, 0);
            granted = true;
        } catch (const PError& e) {
            granted = false;
            lastError = e.get_error_number();
            if (waitForOtherSession(lastError, conflicts)) {
                retry = true;
            } else if (lastError != kNoSuchObject) {
                conflicts = 0;
                retry = ++errorRounds <= kMaxErrorRounds;
            }
        } catch (...) {
            granted = false;
            showLanguageText("WARNING_NOLOCK");
            reportEntry("WARNING_NOLOCK", 1093);
        }
        if (retry && conflicts % 5 == 0) {
            if (refreshing()) {
                writeReportText(vc_String("WAIT_ULOCK_UNRELEVANT"), this);
                if (waitShown) {
                    zel_ReportScope scope;
                    scope->endLockWait();
                }
                return false;
            }
            int16_t lockMode = 0;
            vc_String holder;
            zel_DatabaseServices::current().lockHolderText(this, lockMode, holder);
            vc_String waitText = zel_LangInterface::langStr(vc_String("WAIT_ULOCK"));
            if (lockMode == 1) {
                waitText += L" [";
                waitText += holder;
                waitText += L"]";
            }
            if (++rounds == 5)
                writeReportText(waitText, this);

            vc_String message = zel_LangInterface::langStr(vc_String("INFO_WAITLOCK"));
            message += L"\r\n";
            message += lockDescription(this);
            message += L"\r\n";
            message += zel_LangInterface::langStr(vc_String("ERROR_LOCKEDBY"));
            message += L": ";
            message += holder;
            message += L"\r\n\r\n";
            message += zel_LangInterface::langStr(vc_String("INFO_AUTOCONTINUE"));
            message += L"\r\n";
            {
                zel_ReportScope scope;
                scope->showLockWait(message.asWChar());
            }
            waitShown = true;

            vc_Collection<zel_PersistentObject> own;
            commitOwnWork(own);
            {
                zel_ReportScope scope;
                scope->showLockPauseCursor(true);
            }
            // Both sessions gave their objects back: a random pause keeps them
            // from taking them up again at the same moment.
            std::srand(win::GetTickCount());
            win::Sleep(static_cast<uint32_t>(std::rand() % 5000));
            takeUpOwnWork(own);
            {
                zel_ReportScope scope;
                scope->showLockPauseCursor(false);
            }
        }
    } while (retry);

    if (waitShown) {
        zel_ReportScope scope;
        scope->endLockWait();
    }
    vc_SSPCollection<zel_PersistentObject> refreshed;
    if (refresh(refreshed) == 0)
        return false;
    if (!granted && lastError != -1)
        reportErrorNumber(L"acquireilock_PERROR_CODE: %d", lastError, 1225);
    return granted;
}

void zel_PersistentObject::noteChangeDone()
{
    zel_DatabaseServices::current().trackObjectUse(this, true);
}

// --- copying and deleting -------------------------------------------------------------------------------

void zel_PersistentObject::changeHook(ObjectPairMap&) {}

int zel_PersistentObject::takeOverValues(zel_PersistentObject*, bool, bool, bool)
{
    return 0;
}

zel_PersistentObject* zel_PersistentObject::clone() const
{
    return new zel_PersistentObject(*this);
}

zel_PersistentObject* zel_PersistentObject::cloneOrSelf(zel_PersistentObject* target) const
{
    return target ? target : clone();
}

zel_PersistentObject* zel_PersistentObject::copyPersistent() const
{
    try {
        return new (PClassObject<zel_PersistentObject>::Pointer()) zel_PersistentObject(*this);
    } catch (const PError& e) {
        zel_detail::reportCaughtDatabaseLine(e, kPersistentObjectUnit, 346, 256);
    }
    return nullptr;
}

zel_PersistentObject* zel_PersistentObject::copyPersistentOrSelf(zel_PersistentObject* target) const
{
    return target ? target : copyPersistent();
}

void zel_PersistentObject::deleteObject()
{
    if (!prepareChange())
        return;
    try {
        deleteobj();
    } catch (const PError& e) {
        zel_detail::reportCaughtDatabaseLine(e, kPersistentObjectUnit, 205, 256);
    }
}

void zel_PersistentObject::remove()
{
    if (prepareChange())
        deleteObject();
}

bool zel_PersistentObject::clean(bool, int)
{
    return false;
}

void zel_detail::reportCaughtDatabaseLine(const PError& error, const char* unit, int line, std::size_t maxDescription)
{
    zel_UcString text;
    text.appendDateTime();
    vc_String rest;
    rest.format(L"   %hs(%d)caught database exception: ", unit, line);
    text += rest.asWChar();
    std::string description(error.description());
    if (description.size() > maxDescription)
        description.resize(maxDescription);
    text += description.c_str();
    zel_Object::reportError(text);
}

// --- small services ------------------------------------------------------------------------------------------

void zel_PersistentObject::reportError(const char* text) const
{
    if (!text)
        return;
    zel_ReportScope scope(false);
    if (scope)
        scope->report(zel_UcString(text));
}

bool zel_PersistentObject::holdsLinkTo(const PObject* object, const PLinkVstr& links)
{
    const odb::Loid loid = object ? object->getloid() : 0;
    if (!loid)
        return false;
    for (std::size_t i = 0; i < links.size(); ++i)
        if (links[i].loid() == loid)
            return true;
    return false;
}
