// The steps of the update chain that bring an older database to the
// program's data version.
//
// The first two steps move the narrow texts of older databases into their
// wide twins, class by class ("phases"); the step to 11.0 fills in the
// imperial units and formats; the last three change only the version record.
// Every step but the first looks for the schema marker first: without it,
// the step sets it and asks for a schema update (-1) before anything else.
//
// A step writes its version only after all its phases went through. A step
// that ends early answers 0 and writes nothing, so its database stays at its
// old version and the step runs again at the next connection.

#include "ow_DbVersion.h"

#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_ArticleManager.h"
#include "ow_CheckPrjManager.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_GraphicEntry.h"
#include "ow_GraphicEntryManager.h"
#include "ow_KernelState.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_TypeManager.h"
#include "ow_User.h"
#include "ow_WasteBasket.h"
#include "ow_accessData.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "zel_ClipBoard.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_ObjectTable.h"
#include "zel_Project.h"
#include "zel_PropertyFormat.h"
#include "zel_UnitElement.h"
#include "zel_UpdateManager.h"
#include "zel_XPropertyText.h"

#include <fstream>
#include <memory>
#include <string>

namespace {

const char kDbVersionUnit[] = "owDbVersion";
const char kSchemaMarker[] = "SCHEMAR18.0LOADED";
const std::size_t kPropertyBatch = 100000;
const std::size_t kPropertyObjectBatch = 10000;

vc_String text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

// The language text with its integer placeholder filled; the text is data,
// so only the first "%d" is replaced and nothing else is read as a format.
vc_String withCount(const wchar_t* key, std::size_t count)
{
    std::wstring result = text(key).wstr();
    const std::size_t at = result.find(L"%d");
    if (at != std::wstring::npos)
        result.replace(at, 2, std::to_wstring(count));
    return vc_String(result);
}

// The update log: the folder of "WRITE_UPDATE_INFO" and
// "_UPDATE_<database up to its first '.'>_.LOG" in it. A step run on its own
// opens and closes it; a chain keeps it open for all its steps. Lines are
// appended (UTF-8), so the log keeps the run before a schema update too.
class UpdateLog {
public:
    explicit UpdateLog(const vc_String& database)
    {
        if (current() != nullptr)
            return;
        const std::wstring folder = settings::WriteUpdateInfo.text().wstr();
        if (folder.empty())
            return;
        std::wstring base = database.wstr();
        base = base.substr(0, base.find(L'@'));
        base = base.substr(0, base.find(L'.'));
        // The name is one file in the folder, whatever the database is called.
        for (wchar_t& c : base)
            if (c == L'/' || c == L'\\')
                c = L'_';
        std::wstring path = folder;
        if (path.back() != L'/')
            path += L'/';
        path += L"_UPDATE_" + base + L"_.LOG";
        m_file.open(vc_String(path).copyAsUTF8(), std::ios::app | std::ios::binary);
        if (m_file.is_open())
            current() = &m_file;
    }
    ~UpdateLog()
    {
        if (m_file.is_open()) {
            m_file.close();
            current() = nullptr;
        }
    }
    UpdateLog(const UpdateLog&) = delete;
    UpdateLog& operator=(const UpdateLog&) = delete;

    static void write(const vc_String& line)
    {
        if (current() != nullptr)
            *current() << line.copyAsUTF8() << '\n' << std::flush;
    }

private:
    static std::ofstream*& current()
    {
        static std::ofstream* open = nullptr;
        return open;
    }
    std::ofstream m_file;
};

// Raises the kernel state's nesting count for the step and lowers it on every
// way out.
class Nesting {
public:
    explicit Nesting(bool raise) : m_raised(raise)
    {
        if (m_raised)
            ow_GlobalContext::instance().kernelState().countNesting(true);
    }
    ~Nesting()
    {
        if (m_raised)
            ow_GlobalContext::instance().kernelState().countNesting(false);
    }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    bool m_raised;
};

using Conversion = bool (*)(PObject*);

template <class T, bool (T::*Convert)()>
bool convert(PObject* object)
{
    return (static_cast<T*>(object)->*Convert)();
}

struct Phase {
    PClass* (*cls)();
    const wchar_t* selectKey;
    const wchar_t* labelKey;
    const wchar_t* countKey;
    Conversion conversion;
    std::size_t batch;        // 0: one commit after the last object
    bool onOwnDatabase;       // made the default database while no report target is given
    bool dropCachedManagers;  // the released objects keep the record and the managers
};

template <class T>
PClass* classOf()
{
    return PClassObject<T>::Pointer();
}

const Phase kProperties{classOf<ow_Property>,
                        L"UPD_SEL_PROPERTIES",
                        L"UPD_OW_PROPERTY",
                        L"UPD_PROPERTIES",
                        convert<ow_Property, &ow_Property::convertValueToWide>,
                        kPropertyBatch,
                        false,
                        false};
const Phase kDefinitions{classOf<ow_PropertyDefinition>,
                         L"UPD_SEL_PROPDEFS",
                         L"UPD_OW_PROPERTYDEFINITION",
                         L"UPD_PROPDEFS",
                         convert<ow_PropertyDefinition, &ow_PropertyDefinition::upgradeToWide>,
                         0,
                         true,
                         false};
const Phase kPropertyTexts{classOf<zel_XPropertyText>,
                           L"UPD_SEL_PROPTEXTS",
                           L"UPD_ZEL_XPROPERTYTEXT",
                           L"UPD_PROPTEXTS",
                           convert<zel_XPropertyText, &zel_XPropertyText::convertPropertyName>,
                           0,
                           false,
                           false};
const Phase kObjectTables{classOf<zel_ObjectTable>,
                          L"UPD_SEL_OBJTABLES",
                          L"UPD_ZEL_OBJECTTABLE",
                          L"UPD_OBJTABLES",
                          convert<zel_ObjectTable, &zel_ObjectTable::convertNameToUnicode>,
                          0,
                          false,
                          false};
const Phase kPropertyObjects{classOf<zel_PropertyObject>,
                             L"UPD_SEL_PROPOBJS",
                             L"UPD_ZEL_PROPERTYOBJECT",
                             L"UPD_PROPOBJS",
                             convert<zel_PropertyObject, &zel_PropertyObject::ensureWideName>,
                             kPropertyObjectBatch,
                             false,
                             true};
const Phase kDocuments{classOf<ow_Document>,
                       L"UPD_SEL_DOCS",
                       L"UPD_OW_DOCUMENT",
                       L"UPD_DOCS",
                       convert<ow_Document, &ow_Document::migrateFileName>,
                       0,
                       false,
                       false};
const Phase kCheckManagers{classOf<ow_CheckPrjManager>,
                           L"UPD_SEL_CHKPRJMGR",
                           L"UPD_OW_CHECKPRJMANAGER",
                           L"UPD_CHKPRJMGR",
                           convert<ow_CheckPrjManager, &ow_CheckPrjManager::convertChangeTextsToWide>,
                           0,
                           true,
                           false};
const Phase kGraphicEntries{classOf<ow_GraphicEntry>,
                            L"UPD_SEL_GRAPHICENTRIES",
                            L"UPD_OW_GRAPHICENTRY",
                            L"UPD_GRAPHICENTRIES",
                            convert<ow_GraphicEntry, &ow_GraphicEntry::upgradeToWideTexts>,
                            0,
                            false,
                            false};
const Phase kClipBoards{classOf<zel_ClipBoard>,
                        L"UPD_SEL_CLIPBOARDS",
                        L"UPD_ZEL_CLIPBOARD",
                        L"UPD_CLIPBOARDS",
                        convert<zel_ClipBoard, &zel_ClipBoard::updateToVersion9>,
                        0,
                        false,
                        false};
const Phase kUsers{classOf<ow_User>,
                   L"UPD_SEL_USERS",
                   L"UPD_OW_USER",
                   L"UPD_USERS",
                   convert<ow_User, &ow_User::updateToVersion9>,
                   0,
                   false,
                   false};
const Phase kProjects{classOf<zel_Project>,
                      L"UPD_SEL_PROJECTS",
                      L"UPD_ZEL_PROJECT",
                      L"UPD_PROJECTS",
                      convert<zel_Project, &zel_Project::convertWholePathToWide>,
                      0,
                      false,
                      false};
const Phase kFormats{classOf<zel_PropertyFormat>,
                     L"UPD_SEL_PROPFORMATS",
                     L"UPD_ZEL_PROPFORMATS",
                     L"UPD_PROPFORMATS",
                     convert<zel_PropertyFormat, &zel_PropertyFormat::upgradeUnit>,
                     0,
                     false,
                     false};
const Phase kUnits{classOf<zel_UnitElement>,
                   L"UPD_SEL_UNITS",
                   L"UPD_ZEL_UNITS",
                   L"UPD_UNITS",
                   convert<zel_UnitElement, &zel_UnitElement::convertToWideUnits>,
                   0,
                   false,
                   false};
const Phase kImperialFormats{classOf<zel_PropertyFormat>,
                             L"UPD_SEL_PROPFORMATS",
                             L"UPD_ZEL_PROPFORMATS",
                             L"UPD_PROPFORMATS",
                             convert<zel_PropertyFormat, &zel_PropertyFormat::completeImperial>,
                             0,
                             false,
                             false};

// Makes the database the default one and the previous default again on
// every way out.
class DefaultDatabase {
public:
    DefaultDatabase(const vc_String& database, bool switchNow)
    {
        ow_Database& db = theDatabase();
        if (!switchNow || db.isDefaultDatabase(database))
            return;
        m_previous = db.defaultDatabaseName();
        m_switched = db.setDefaultDatabase(database);
    }
    ~DefaultDatabase()
    {
        if (m_switched)
            theDatabase().setDefaultDatabase(m_previous);
    }
    DefaultDatabase(const DefaultDatabase&) = delete;
    DefaultDatabase& operator=(const DefaultDatabase&) = delete;

private:
    vc_String m_previous;
    bool m_switched = false;
};

}  // namespace

// One step of the chain on one record: its log, its report target and its phases.
class ow_DbVersionStep {
public:
    ow_DbVersionStep(ow_DbVersion& record, ow_UpdateReport* report, const wchar_t* title)
        : m_record(record), m_report(report), m_database(record.databaseName()), m_log(m_database)
    {
        if (m_report)
            m_report->title(vc_String(title));
    }

    // A line of a language text goes to the log and the report target.
    void say(const wchar_t* key)
    {
        const vc_String line = text(key);
        UpdateLog::write(line);
        if (m_report)
            m_report->line(line);
    }
    void sayCount(const wchar_t* key, std::size_t count)
    {
        const vc_String line = withCount(key, count);
        UpdateLog::write(line);
        if (m_report)
            m_report->line(line);
    }
    static void log(const char* line) { UpdateLog::write(vc_String(line)); }

    // True when the record carries the schema marker. Without it the marker is
    // set and committed: the caller answers -1 so the schema is updated first.
    // The marker is the first of the step's count phases.
    bool hasSchemaMarker(int count)
    {
        if (const zel_OwnedProperty marker{&m_record, zel_UcString(kSchemaMarker)})
            return true;
        say(L"UPD_SCHEMA");
        if (m_report)
            m_report->phase(1, count, text(L"UPD_SCHEMA"));
        m_record.setPropertyText(vc_String(kSchemaMarker), vc_String(L"TRUE"), false);
        commit();
        return false;
    }

    void commit() { dom->commit(); }

    // Runs the phase; false when a conversion was refused (the step ends).
    // With a version, it is written right after the last object, before the
    // phase's commit; versionWritten tells whether the record took it.
    bool run(const Phase& phase, int number, int count, double version = 0.0, bool* versionWritten = nullptr)
    {
        say(phase.selectKey);
        if (m_report)
            m_report->phase(number, count, text(phase.labelKey));
        PLinkVstr links;
        {
            ow_DirtyHelper guard;
            links = phase.cls()->select(m_database.asAsciiChar(), 1, PPredicate());
        }
        const std::size_t total = links.size();
        sayCount(phase.countKey, total);

        DefaultDatabase ownDatabase(m_database, phase.onOwnDatabase && m_report == nullptr);
        PLinkVstr converted;
        for (std::size_t i = 0; i < total; ++i) {
            if (m_report)
                m_report->progress(int(i + 1), int(total));
            if (!links[i].is_deleted()) {
                try {
                    PObject* object = links[i].get();
                    log((std::to_string(i) + " " + theDatabase().loidText(object).asChar()).c_str());
                    if (object != nullptr && !phase.conversion(object))
                        return false;
                    if (phase.batch != 0)
                        converted.add(links[i]);
                } catch (const PError& e) {
                    reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), e, &m_record, 0,
                                              kDbVersionUnit, __LINE__);
                } catch (...) {
                    reportObjectError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), &m_record, 0, kDbVersionUnit,
                                      __LINE__);
                }
            }
            if (phase.batch != 0 && (i + 1) % phase.batch == 0) {
                log("Commit...");
                commit();
                release(converted, phase.dropCachedManagers);
                PLinkVstr next;
                for (std::size_t j = i + 1; j < total && j <= i + phase.batch; ++j)
                    next.add(links[j]);
                if (next.size() > 0) {
                    log("Reading next objects...");
                    dom->greadobjs(next, m_database.asAsciiChar(), dom->get_default_lock());
                }
            }
        }
        if (versionWritten != nullptr)
            *versionWritten = writeVersion(version);
        log("Commit and release...");
        if (total != 0)
            commit();
        release(converted, phase.dropCachedManagers);
        // The record and the managers are objects of these classes too; they
        // stay cached for the steps that follow.
        m_record.removeCachedObjects(links);
        dom->releaseobjs(links);
        return true;
    }

    // Writes the version into the record; false when it may not change.
    bool writeVersion(double version) { return m_record.setVersions(version, version); }

    const vc_String& database() const { return m_database; }

private:
    // Drops the converted objects from the cache, the record and the
    // database's managers aside.
    void release(PLinkVstr& converted, bool keepManagers)
    {
        if (converted.size() == 0)
            return;
        m_record.removeCachedObjects(converted);
        dom->releaseobjs(converted);
        dom->zapcods();
        if (keepManagers) {
            dom->compactheap();
            dom->freesegments();
        }
        converted = PLinkVstr();
    }

    ow_DbVersion& m_record;
    ow_UpdateReport* m_report;
    vc_String m_database;
    UpdateLog m_log;
};

namespace {

// Where a step writes its version: after its phases (with its own commit),
// or inside its last phase, before that phase's commit (the step to 11.0:
// without objects in the phase, the next step commits it).
enum class VersionAt { AfterPhases, InLastPhase };

// The frame every step shares: marker, nesting, phases, version. A failure
// outside one object's conversion is reported and ends the step with 0.
int runStep(ow_DbVersion& record, ow_UpdateReport* report, const wchar_t* title, bool checkMarker, bool raiseNesting,
            std::initializer_list<const Phase*> phases, double version, bool versionLines,
            VersionAt versionAt = VersionAt::AfterPhases)
{
    try {
        ow_DbVersionStep step(record, report, title);
        const int count = int(phases.size()) + (checkMarker ? 1 : 0);
        if (checkMarker && !step.hasSchemaMarker(count))
            return -1;
        Nesting nesting(raiseNesting);
        int number = checkMarker ? 2 : 1;
        const bool inLastPhase = versionAt == VersionAt::InLastPhase && phases.size() != 0;
        bool versionWritten = false;
        std::size_t left = phases.size();
        for (const Phase* phase : phases) {
            const bool last = --left == 0;
            if (!step.run(*phase, number++, count, version, inLastPhase && last ? &versionWritten : nullptr))
                return 0;
        }
        if (inLastPhase)
            return versionWritten ? 1 : 0;
        if (versionLines)
            step.say(L"UPD_UPDATE_VERSION_INFO");
        if (!step.writeVersion(version))
            return 0;
        if (versionLines)
            ow_DbVersionStep::log("Committing new version...");
        step.commit();
        if (versionLines)
            step.say(L"UPD_UPDATED_TO_VERSION_9");
        else
            ow_DbVersionStep::log("Commit and release...");
        return 1;
    } catch (const PError& e) {
        reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), e, &record, 0, kDbVersionUnit,
                                  __LINE__);
    } catch (...) {
        reportObjectError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), &record, 0, kDbVersionUnit, __LINE__);
    }
    return 0;
}

}  // namespace

// Notification is off while the chain converts and on again however it ends.
class NotificationOff {
public:
    NotificationOff() { zel_UpdateManager::instance()->setMode(0); }
    ~NotificationOff() { zel_UpdateManager::instance()->setMode(1); }
    NotificationOff(const NotificationOff&) = delete;
    NotificationOff& operator=(const NotificationOff&) = delete;
};

int ow_DbVersion::runChain(ow_UpdateReport* report)
{
    NotificationOff notification;
    // One log for the whole run: the steps write into it one after another.
    UpdateLog log(databaseName());
    // A step that did not go through ends the chain: the database stays at
    // the version of the last step that did, and that step runs again next
    // time. Later steps must not write their versions past it.
    int result = 1;
    if (m_currentVersion == 0.0)
        result = updateFromVersion0(report);
    else if (m_currentVersion < 9.001)
        result = updateToVersion9(report);
    if (result == 1 && m_currentVersion < 11.0)
        result = updateToVersion11(report);
    if (result == 1 && m_currentVersion < 14.0)
        result = updateToVersion14(report);
    if (result == 1 && m_currentVersion < 17.001)
        result = updateToVersion17(report);
    if (result == 1 && m_currentVersion < 18.0)
        result = updateToVersion18(report);
    if (result == 1 && needsUpdate())
        result = 0;  // no step brought the data to the program's version
    if (result == 1 || result == -1)
        dropAccessRecord();
    return result;
}

void ow_DbVersion::removeCachedObjects(PLinkVstr& links)
{
    ow_accessData* record = accessData();
    if (record == nullptr)
        return;
    const PObject* kept[] = {this,
                             record->propertyManager,
                             record->graphicEntryManager,
                             record->articleManager,
                             record->typeManager,
                             record->globalElements,
                             record->wasteBasket};
    PLinkVstr remaining;
    for (std::size_t i = 0; i < links.size(); ++i) {
        bool keep = true;
        for (const PObject* object : kept)
            if (object != nullptr && object->getloid() != 0 && links[i].loid() == object->getloid())
                keep = false;
        if (keep)
            remaining.add(links[i]);
    }
    links = remaining;
}

int ow_DbVersion::updateFromVersion0(ow_UpdateReport* report)
{
    return runStep(*this, report, L"9.0", false, true,
                   {&kProperties, &kDefinitions, &kPropertyTexts, &kObjectTables, &kPropertyObjects, &kDocuments,
                    &kCheckManagers, &kGraphicEntries, &kClipBoards, &kUsers, &kProjects, &kFormats, &kUnits},
                   9.001, true);
}

int ow_DbVersion::updateToVersion9(ow_UpdateReport* report)
{
    if (databaseName().isEmpty())
        return 0;
    return runStep(*this, report, L"9.0", true, false, {&kDefinitions, &kFormats, &kUnits}, 9.001, true);
}

int ow_DbVersion::updateToVersion11(ow_UpdateReport* report)
{
    return runStep(*this, report, L"11.0", true, true, {&kImperialFormats}, 11.0, false, VersionAt::InLastPhase);
}

int ow_DbVersion::updateToVersion14(ow_UpdateReport* report)
{
    return runStep(*this, report, L"14.0", true, true, {}, 14.0, false);
}

int ow_DbVersion::updateToVersion17(ow_UpdateReport* report)
{
    return runStep(*this, report, L"17.0", true, true, {}, 17.001, false);
}

int ow_DbVersion::updateToVersion18(ow_UpdateReport* report)
{
    return runStep(*this, report, L"18.0", true, true, {}, 18.0, false);
}
