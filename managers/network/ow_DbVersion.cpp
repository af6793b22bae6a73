// ow_DbVersion: its construction, its stored layout and the check of a
// database's data version against the program's.

#include "ow_DbVersion.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_SchemaSupport.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"

#include <atomic>

using namespace zel_schema;

namespace {

const char kDbVersionUnit[] = "owDbVersion";
const wchar_t kDbVersionAccessFailure[] = L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB";

// -1 until the question was put (or answered without asking) in this run.
std::atomic<int> g_conversionAnswer{-1};

vc_String text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

void sendLine(ow_UpdateReport* report, const wchar_t* key)
{
    if (report)
        report->line(text(key));
}

void sendError(ow_UpdateReport* report, const wchar_t* key)
{
    if (report)
        report->error(text(key));
}

// Whether the user is to be asked before definition and system databases are
// converted: the switch "ASK_DB_UPDATE" of the environment, off unless "ON".
bool askForDatabaseUpdate()
{
    return settings::AskDbUpdate.on();
}

// The text with its one text placeholder filled. The language text is data:
// only the first "%s" is replaced.
vc_String withName(const vc_String& format, const vc_String& name)
{
    std::wstring result = format.wstr();
    const std::size_t at = result.find(L"%s");
    if (at != std::wstring::npos)
        result.replace(at, 2, name.wstr());
    return vc_String(result);
}

// A definition (".def") or system (".sys") database: the database part of
// the name before the "@" ends with one of them.
bool isDefinitionOrSystem(const vc_String& name)
{
    std::wstring database = name.wstr();
    const std::size_t at = database.find(L'@');
    if (at != std::wstring::npos)
        database.resize(at);
    if (database.size() < 4)
        return false;
    const vc_String ending(database.substr(database.size() - 4));
    return ending.compare(vc_String(L".def"), 0) == 0 || ending.compare(vc_String(L".sys"), 0) == 0;
}

}  // namespace

ow_DbVersion::ow_DbVersion() : m_currentVersion(0.0), m_needMinVersion(9.001)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_DbVersion>::Pointer()->vppConstruct(this);
}

ow_DbVersion::ow_DbVersion(_V_ACT* act) : zel_PropertyObject(act) {}

ow_DbVersion::~ow_DbVersion() noexcept(false) {}

int ow_DbVersion::conversionAnswer()
{
    return g_conversionAnswer.load();
}

void ow_DbVersion::setConversionAnswer(int answer)
{
    g_conversionAnswer = answer;
}

bool ow_DbVersion::needsUpdate() const
{
    return kProgramVersion > m_currentVersion;
}

bool ow_DbVersion::setVersions(double current, double needed)
{
    if (!prepareChange())
        return false;
    m_currentVersion = current;
    m_needMinVersion = needed;
    return true;
}

int ow_DbVersion::checkVersion(bool& isNewer, ow_UpdateReport* report)
{
    isNewer = false;
    int result = 0;
    try {
        // Plain comparisons of the stored numbers: equality is not greater.
        if (m_needMinVersion > kProgramVersion) {
            isNewer = true;
            sendLine(report, L"UPD_DB_IS_NEWER");
            return 0;
        }
        if (!needsUpdate()) {
            sendLine(report, L"UPD_NOT_REQUIRED");
            return 1;
        }
        // Without database locks nothing may be written: the data stay as
        // they are and the database is not used.
        if (ow_GlobalContext::instance().kernelState().isLockFree())
            return 0;
        result = updateDatabase(report);
    } catch (const PError& e) {
        reportObjectDatabaseError(vc_String(kDbVersionAccessFailure), e, this, 0, kDbVersionUnit, __LINE__);
        result = 0;
    } catch (...) {
        reportObjectError(vc_String(kDbVersionAccessFailure), this, 0, kDbVersionUnit, __LINE__);
        result = 0;
    }
    if (result == 0)
        sendError(report, L"UPD_VERSION_CHECK_FAILED");
    return result;
}

int ow_DbVersion::askConversion()
{
    const vc_String name = databaseName();
    if (!isDefinitionOrSystem(name))
        return 1;
    if (g_conversionAnswer == -1) {
        if (m_currentVersion == 0.0) {
            g_conversionAnswer = 1;
        } else if (askForDatabaseUpdate()) {
            int answer = 0;
            // A question needs someone to answer it: no manager is made for it.
            zel_ReportScope scope(false);
            if (scope) {
                vc_String question = withName(text(L"YESNO_CONVERT_SYSTEM_DATABASES"), name);
                if (question.length() <= 39)
                    question = zel_LangInterface::langStr(question);
                answer = scope->askYesNo(zel_UcString(question.asWChar())) ? 1 : 0;
            }
            g_conversionAnswer = answer;
        } else {
            g_conversionAnswer = 1;
        }
    }
    return g_conversionAnswer == 0 ? 0 : 1;
}

int ow_DbVersion::updateDatabase(ow_UpdateReport* report)
{
    if (askConversion() == 0)
        return 0;
    return runChain(report);
}

void ow_DbVersion::dropAccessRecord()
{
    const vc_String name = databaseName();
    if (!name.isEmpty())
        getDatabaseMgr()->getDatabase()->dropAccessData(name);
    pAccessStruct = nullptr;
}

int ow_DbVersion::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_DbVersion> p(obj);
    ow_DbVersion* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_DbVersion>::Pointer(), 19);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->m_currentVersion, "m_currentVersion", 8, 1, "o_double");
    if (rc == 0)
        rc = attribute(ctx, s, &s->m_needMinVersion, "m_needMinVersion", 8, 1, "o_double");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_DbVersion, 85)
