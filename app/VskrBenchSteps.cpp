// The database steps of a benchmark run: every call of the benchmark into the
// database layer and the object model is here.

#include "VskrBenchRun.h"

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_ModelStandins.h"
#include "vc_Collection.h"
#include "win_time.h"
#include "zel_ErrorManager.h"
#include "zel_Project.h"
#include "zel_TokenString.h"

#include <string>

namespace {

const char kSourceUnit[] = "VskrBenchDlg";

// The object-type codes whose objects the benchmark extracts, in the order
// the extraction receives them.
const char* const kTypeCodes[] = {
    "ZEL-ACAB", "ZEL-STRT", "ZEL-DRIV", "ZEL-PVL3", "ZEL-PVLE", "ZEL-PVLS", "ZEL-PVLM", "ZEL-PVL4", "ZEL-POLT",
    "VCS-VOSR", "VCS-VOSC", "ZEL-BATT", "ZEL-SWIT", "ZEL-TANK", "ZEL-MONI", "ZEL-PARC", "VCS-VARR", "VCS-VARC",
    "ZEL-PBRD", "ZEL-PSCK", "ZEL-PBND", "ZEL-PC", "VCS-VCPR", "VCS-VCPC", "VCS-VDFR", "VCS-VDFC", "ZEL-DETC",
    "ZEL-PGSK", "ZEL-PEQI", "ZEL-PERI", "ZEL-FURN", "ZEL-SCAB", "ZEL-GRND", "ZEL-TORC", "ZEL-VEHI", "ZEL-FICP",
    "ZEL-FISC", "ZEL-CCAB", "ZEL-STRN", "ZEL-PFLG", "VCS-VHOS", "ZEL-CONV", "ZEL-PRSS", "ZEL-FOND", "VCS-SARC",
    "ZEL-GENR", "ZEL-RECT", "ZEL-SEMI", "ZEL-HWCO", "ZEL-HEAT", "ZEL-HTCB", "ZEL-HPAD", "ZEL-ISWT", "ZEL-ECAB",
    "ZEL-CHIM", "VCS-VSGR", "VCS-VSGC", "ZEL-KKSG", "ZEL-PART", "ZEL-COAX", "ZEL-COMP", "ZEL-PCMP", "ZEL-CAPA",
    "ZEL-PCRO", "ZEL-CTWR", "ZEL-PCON", "ZEL-STOR", "ZEL-PSWT", "ZEL-CBRK", "ZEL-CPRO", "ZEL-ILLU", "ZEL-PLNT",
    "VCS-VSAD", "VCS-VOUT", "VCS-VGRT", "VCS-VCMP", "ZEL-MCHI", "ZEL-MCON", "ZEL-MEQI", "ZEL-SIGN", "ZEL-SENS",
    "ZEL-INDI", "ZEL-MEAS", "ZEL-TRCV", "ZEL-MCLI", "ZEL-MPRT", "ZEL-LPRT", "ZEL-MOTR", "ZEL-MPRO", "ZEL-MREL",
    "ZEL-PCOP", "ZEL-PNIP", "ZEL-PRCS", "ZEL-PUMP", "ZEL-PRED", "ZEL-DEVC", "ZEL-PIPE", "ZEL-FAST", "ZEL-PCAP",
    "ZEL-AGIT", "VCS-VSDP", "ZEL-PSAD", "ZEL-CLMN", "ZEL-PSIL", "ZEL-CABI", "ZEL-COLL", "ZEL-PHOS", "ZEL-PFLT",
    "ZEL-PSCR", "ZEL-PELT", "ZEL-RLAY", "ZEL-ENDD", "ZEL-PWLD", "ZEL-FUSE", "ZEL-VTRN", "ZEL-INDU", "ZEL-BEAM",
    "ZEL-SOCK", "ZEL-PLUG", "ZEL-MCAB", "ZEL-PPLG", "ZEL-CTRN", "ZEL-TREL", "ZEL-TRNS", "ZEL-DRYR", "VCS-VTSP",
    "VCS-VTSD", "ZEL-PTEE", "VCS-VATR", "VCS-VNTR", "VCS-VTRS", "ZEL-VARI", "ZEL-UPSB", "ZEL-LOAD", "ZEL-STEA",
    "ZEL-CMPR", "ZEL-PJNT", "ZEL-WEIG", "ZEL-HEXC", "ZEL-RESI", "VCS-VXSP", "VCS-VXSD", "ZEL-PYTE", "VCS-VYTR",
    "VCS-VYTC", "ZEL-LDST", "ZEL-CNTR", "ZEL-COMM", "QBR-SSUP"
};

std::string objectSpec()
{
    std::string spec = "Everything;SUB;PROJECT,STRUCTURE,COMPOSITE;;";
    bool first = true;
    for (const char* code : kTypeCodes) {
        if (!first)
            spec += ',';
        spec += code;
        first = false;
    }
    return spec;
}

// The name of a project.
// STAND-IN: the property objects do not hand out their names yet
// (zel_PropertyObject::name); until they do, the database layer's stand-in
// reads the stored name. Replace by project->name() then.
vc_String projectNameOf(zel_Project* project)
{
    return odbase::nameOf(project);
}

// The extraction: every object reachable from the project through its
// project, structure and composite sub-object links, of the listed types,
// each once, at any depth (0).
// STAND-IN: the property objects cannot extract by spec yet
// (zel_PropertyObject::collectObjectsBySpec). Until they can, the project
// yields no objects: a run counts 0. Replace the body by
//     project->collectObjectsBySpec(objects, spec, 0);
void collectProjectObjects(zel_PropertyObject* project, vc_Collection<zel_PropertyObject>& objects,
                           const zel_TokenString& spec)
{
    (void)project;
    (void)objects;
    (void)spec;
}

// The first project of the database whose name is the given one; null when
// none is. An entry that cannot be loaded or named is passed over; a database
// error of the selection itself goes to the caller.
zel_Project* findProject(const vc_String& dbName, const vc_String& projectName)
{
    PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select(dbName.asChar(), 1, PPredicate());
    for (std::size_t i = 0; i < projects.size(); ++i) {
        try {
            auto* candidate = static_cast<zel_Project*>(projects[i].get());
            if (candidate != nullptr && projectNameOf(candidate) == projectName)
                return candidate;
        } catch (...) {
        }
    }
    return nullptr;
}

// Each in its own guard: the run ends cleanly whatever state a failure left.
void clearCurrentProject()
{
    try {
        ow_GlobalContext::instance().setCurrentProject(nullptr, true);
    } catch (...) {
        reportCaughtException(kSourceUnit, __LINE__);
    }
}

void disconnectQuietly(ow_Database& database, const vc_String& dbName)
{
    try {
        database.disconnectDatabase(dbName);
    } catch (...) {
        reportCaughtException(kSourceUnit, __LINE__);
    }
}

}  // namespace

vc_String benchmarkObjectSpecText()
{
    return vc_String(objectSpec().c_str());
}

void runBenchmarkSteps(VskrBenchRun& run)
{
    ow_Database& database = *getDatabaseMgr()->getDatabase();
    database.setDbaLogin();
    run.begin();

    const vc_String& dbName = run.dbName();
    if (!database.connectDatabase(dbName)) {
        run.connectFailed();
        return;
    }

    zel_Project* found = nullptr;
    try {
        found = findProject(dbName, run.projectName());
    } catch (const PError& error) {
        char description[256];
        error.description(description, sizeof description);
        run.projectDatabaseError(description);
        database.disconnectDatabase(dbName);
        return;
    } catch (...) {
        run.projectUnknownError();
        database.disconnectDatabase(dbName);
        return;
    }
    if (found == nullptr) {
        run.projectMissing();
        database.disconnectDatabase(dbName);
        return;
    }

    // From here on a failure is reported to the error manager, the current
    // project is cleared and the database disconnected; the run then ends
    // without figures.
    try {
        ow_GlobalContext& context = ow_GlobalContext::instance();
        context.setCurrentProject(found, true);
        zel_PropertyObject* project = context.currentProject();

        const zel_TokenString spec(objectSpec().c_str(), ";");
        vc_Collection<zel_PropertyObject> objects;
        const std::uint32_t startTick = win::GetTickCount();
        collectProjectObjects(project, objects, spec);
        const std::uint32_t endTick = win::GetTickCount();

        run.extracted(static_cast<std::int32_t>(objects.count()), startTick, endTick);
        context.setCurrentProject(nullptr, true);
        database.disconnectDatabase(dbName);
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, kSourceUnit, __LINE__);
        clearCurrentProject();
        disconnectQuietly(database, dbName);
        return;
    } catch (...) {
        reportCaughtException(kSourceUnit, __LINE__);
        clearCurrentProject();
        disconnectQuietly(database, dbName);
        return;
    }
    run.finish();
}
