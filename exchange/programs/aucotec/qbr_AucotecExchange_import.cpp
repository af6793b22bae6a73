// The Aucotec import run: changed, new and deleted objects, each step
// confirmed in a table of its own.

#include "qbr_AucotecExchange.h"

#include "qbr_AucotecDialogs.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <exception>
#include <unordered_set>

namespace qbr_AucotecExchange_import_cpp {

using Objects = vc_Collection<zel_PropertyObject>;

// The property object of a LOID; null when the text names none or the
// lookup fails.
zel_PropertyObject* objectOfLoid(const vc_String& loid)
{
    try {
        ow_Database* db = getDatabaseMgr()->getDatabase();
        return db ? dynamic_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(loid.asChar()))) : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::unordered_set<zel_PropertyObject*> setOf(const Objects& objects)
{
    std::unordered_set<zel_PropertyObject*> set;
    for (uint32_t i = 0; i < objects.count(); ++i)
        set.insert(objects.at(i));
    return set;
}

}  // namespace qbr_AucotecExchange_import_cpp

bool qbr_AucotecExchange::selectChangedObjects(const vc_String& typeCode, const LinesByLoid& linesByLoid,
                                               Objects& objects, Objects& chosen)
{
    using namespace qbr_AucotecExchange_import_cpp;
    zel_TokenString columns;
    if (!columnSetup(typeCode, false, columns))
        return false;
    qbr_AucotecInterfaceManager* manager = qbr_AucotecInterfaceManager::instance();
    const std::unordered_set<zel_PropertyObject*> ofType = setOf(objects);
    Objects preselected;
    for (const auto& [loid, fileLine] : linesByLoid) {
        zel_PropertyObject* object = objectOfLoid(loid);
        if (!object || !ofType.count(object))
            continue;
        vc_String line;
        if (manager->buildObjectLine(line, object, false) && !(line == fileLine))
            preselected.append(object);
    }
    Objects rows(objects);
    Objects confirmed;
    if (!runTable(L"TITLE_SELECT_OBJECTS_DIFF_AUCOIMPORT", typeCode, rows, columns, preselected, confirmed))
        return false;
    chosen.appendAll(confirmed);
    return true;
}

bool qbr_AucotecExchange::selectNewObjects(const vc_String& typeCode, const Lines& linesWithoutLoid, Objects& kept)
{
    zel_TokenString columns;
    if (!columnSetup(typeCode, false, columns))
        return false;
    qbr_AucotecInterfaceManager* manager = qbr_AucotecInterfaceManager::instance();
    zel_ObjectManager* objectManager = ow_GlobalContext::instance().objectManager();
    Objects made;
    try {
        qbr_AucotecBusy busy;
        const zel_UcString type(typeCode.asWChar());
        for (const vc_String& line : linesWithoutLoid) {
            zel_PropertyObject* object = nullptr;
            try {
                object = objectManager ? objectManager->createObject(type.asWChar()) : nullptr;
            } catch (const std::exception&) {
                object = nullptr;
            }
            if (!object)
                continue;
            made.append(object);
            manager->applyLine(line, object);
        }
    } catch (...) {
        // Objects half made by a step that did not end are not left behind.
        discardObjects(made);
        throw;
    }
    if (!made.count())
        return true;
    Objects rows(made);
    Objects preselected(made);
    Objects chosen;
    if (runTable(L"TITLE_SELECT_OBJECTS_NEW_AUCOIMPORT", typeCode, rows, columns, preselected, chosen))
        kept.appendAll(chosen);
    const std::unordered_set<zel_PropertyObject*> keep = qbr_AucotecExchange_import_cpp::setOf(chosen);
    Objects unwanted;
    for (uint32_t i = 0; i < made.count(); ++i)
        if (!keep.count(made.at(i)))
            unwanted.append(made.at(i));
    if (unwanted.count())
        discardObjects(unwanted);
    return true;
}

bool qbr_AucotecExchange::selectDeletedObjects(const vc_String& typeCode, const LinesByLoid& linesByLoid,
                                               Objects& objects)
{
    using namespace qbr_AucotecExchange_import_cpp;
    zel_TokenString columns;
    if (!columnSetup(typeCode, false, columns))
        return false;
    std::unordered_set<zel_PropertyObject*> named;
    for (const auto& entry : linesByLoid)
        if (zel_PropertyObject* object = objectOfLoid(entry.first))
            named.insert(object);
    Objects candidates;
    for (uint32_t i = 0; i < objects.count(); ++i)
        if (!named.count(objects.at(i)))
            candidates.append(objects.at(i));
    if (!candidates.count())
        return true;
    Objects rows(candidates);
    Objects preselected(candidates);
    Objects chosen;
    if (!runTable(L"TITLE_SELECT_OBJECTS_DEL_AUCOIMPORT", typeCode, rows, columns, preselected, chosen))
        return false;
    if (chosen.count())
        discardObjects(chosen);
    return true;
}

void qbr_AucotecExchange::applyChanges(const LinesByLoid& linesByLoid, Objects& objects)
{
    qbr_AucotecInterfaceManager* manager = qbr_AucotecInterfaceManager::instance();
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        const auto line = linesByLoid.find(qbr_AucotecInterfaceManager::loidText(object));
        if (line != linesByLoid.end())
            manager->applyLine(line->second, object);
    }
}

void qbr_AucotecExchange::attachNewObjects(Objects& objects)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_PropertyObject* project = context.currentProject();
    zel_ObjectManager* objectManager = context.objectManager();
    if (!project || !objectManager)
        return;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        const int kind = objectManager->mayLink(project, object);
        if (kind != 0)
            project->addSubObject(object, kind);
    }
}

void qbr_AucotecExchange::discardObjects(Objects& objects)
{
    zel_ObjectDeleter deleter;
    deleter.deleteObjects(objects, 0, false, false, true);
}

int qbr_AucotecExchange::importObjects()
{
    qbr_AucotecInterfaceManager* manager = qbr_AucotecInterfaceManager::instance();
    LinesByLoid linesByLoid;
    LinesByType linesWithoutLoid;
    {
        qbr_AucotecBusy busy;
        manager->readImportFiles(linesByLoid, linesWithoutLoid);
        selectAucotecObjects(false);
    }
    vc_TokenString types(vc_String(), vc_String(L";"));
    manager->exchangeTypes(types, false);
    // Every import type takes its steps, also one without objects yet: its
    // file may bring new ones.
    std::map<vc_String, Objects> byType = objectsByType;
    for (int i = 0; i < types.wordNumber(); ++i)
        byType[types.word(i)];
    for (auto& [typeCode, ofType] : byType) {
        Objects objects(ofType);
        Objects chosen;
        Objects kept;
        const auto ownLines = linesWithoutLoid.find(typeCode);
        // A type whose file could not be read has told nothing about its
        // objects: none of them is offered for deletion.
        const bool fileRead = ownLines != linesWithoutLoid.end();
        selectChangedObjects(typeCode, linesByLoid, objects, chosen);
        // Only the chosen objects that a line names are changed; they are
        // picked now, while every chosen object still exists: the deletion
        // step below may take the others away.
        Objects named;
        for (uint32_t k = 0; k < chosen.count(); ++k)
            if (linesByLoid.count(qbr_AucotecInterfaceManager::loidText(chosen.at(k))))
                named.append(chosen.at(k));
        if (fileRead)
            selectNewObjects(typeCode, ownLines->second, kept);
        if (fileRead)
            selectDeletedObjects(typeCode, linesByLoid, objects);
        if (named.count())
            applyChanges(linesByLoid, named);
        if (kept.count())
            attachNewObjects(kept);
    }
    return 1;
}
