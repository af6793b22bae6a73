// The objects of an Aucotec run, its selection tables and the export run.

#include "qbr_AucotecExchange.h"

#include "owu_FileDialogs.h"
#include "qbr_AucotecDialogs.h"

#include "PClass.h"
#include "PQuery.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <string>

int qbr_AucotecExchange::addObjectByType(zel_PropertyObject* object)
{
    if (object)
        objectsByType[vc_String(object->type().asChar())].append(object);
    return 1;
}

int qbr_AucotecExchange::selectAucotecObjects(bool forExport)
{
    objectsByType.clear();
    vc_TokenString types(vc_String(), vc_String(L";"));
    qbr_AucotecInterfaceManager::instance()->exchangeTypes(types, forExport);
    const int count = types.wordNumber();
    // Without a type no definition names what a query would find.
    if (count == 0)
        return 1;
    PPredicate condition;
    for (int i = 0; i < count; ++i) {
        // The type codes are bound values of the query, never part of its text.
        const PPredicate term(PAttribute("zel_PropertyObject::pType.zel_String::pStr") ==
                              PBuffer(types.word(i).asAsciiChar()));
        condition = i == 0 ? term : (condition || term);
    }
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_PropertyObject* project = context.currentProject();
    if (!project)
        return 1;
    // The database that holds the current project, the project database.
    const vc_String database = project->databaseName();
    ow_DirtyHelper guard;
    const PLinkVstr found = PClassObject<zel_WorldObject>::Pointer()->select(database.asAsciiChar(), 1, condition);
    for (std::size_t i = 0; i < found.size(); ++i) {
        zel_PropertyObject* object = static_cast<zel_WorldObject*>(found[i].get());
        if (object && object->project() == project)
            addObjectByType(object);
    }
    return 1;
}

bool qbr_AucotecExchange::columnSetup(const vc_String& typeCode, bool forExport, zel_TokenString& columns)
{
    vc_TokenString names(vc_String(), vc_String(L";"));
    if (!qbr_AucotecInterfaceManager::instance()->attributeNames(typeCode, names, forExport))
        return false;
    columns.setSeparator(";");
    columns.assign(zel_String(names.asChar()));
    return true;
}

zel_UcTokenString& qbr_AucotecExchange::columnTitles(zel_UcTokenString& titles, const zel_TokenString& columns,
                                                     zel_PropertyObject* firstObject)
{
    titles.setSeparator(zel_UcString(columns.separator().asChar()));
    titles.assign(L"");
    if (!firstObject)
        return titles;
    const int count = columns.wordNumber();
    for (int i = 0; i < count; ++i) {
        const zel_String name = columns.word(i);
        zel_OwnedProperty property(firstObject, zel_UcString(name.asChar()));
        if (property) {
            titles.addWord(property->label());
            property.reset();
        } else {
            titles.addWord(zel_UcString(zel_LangInterface::langStr(vc_String(name.asChar())).asWChar()));
        }
    }
    return titles;
}

bool qbr_AucotecExchange::runTable(const wchar_t* titleKey, const vc_String& typeCode, Objects& rows,
                                   zel_TokenString& columns, Objects& preselected, Objects& chosen)
{
    vc_String title = zel_LangInterface::langStr(vc_String(titleKey));
    title += zel_LangInterface::langStr(typeCode);
    columns.removeEmptyWords();
    zel_UcTokenString titles;
    columnTitles(titles, columns, rows.count() ? rows.at(0) : nullptr);
    qbr_AucotecDialogs& dialogs = qbr_AucotecDialogs::current();
    owu_FileDialogs::instance().processPendingChanges();
    return dialogs.runSelection(title, rows, titles, columns, 1, preselected, chosen);
}

bool qbr_AucotecExchange::selectExportObjects(const vc_String& typeCode, const LinesByLoid& linesByLoid,
                                              Objects& objects)
{
    zel_TokenString columns;
    if (!columnSetup(typeCode, true, columns))
        return false;
    qbr_AucotecInterfaceManager* manager = qbr_AucotecInterfaceManager::instance();
    Objects preselected;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        const auto stored = linesByLoid.find(qbr_AucotecInterfaceManager::loidText(object));
        if (stored == linesByLoid.end()) {
            preselected.append(object);  // new since the last export
            continue;
        }
        vc_String line;
        if (manager->buildObjectLine(line, object, true) && !(line == stored->second))
            preselected.append(object);  // changed since then
    }
    Objects rows(objects);
    Objects chosen;
    if (!runTable(L"TITLE_SELECT_OBJECTS_AUCOEXPORT", typeCode, rows, columns, preselected, chosen))
        return false;
    // OK without a choice writes every object of the type.
    if (chosen.count())
        objects = chosen;
    return true;
}

int qbr_AucotecExchange::exportObjects()
{
    // A manager made now asked for the folder already.
    const bool asked = !qbr_AucotecInterfaceManager::exists();
    qbr_AucotecInterfaceManager* manager = qbr_AucotecInterfaceManager::instance();
    qbr_AucotecDialogs& dialogs = qbr_AucotecDialogs::current();
    const auto tell = [&dialogs](const wchar_t* key, const std::wstring& argument) {
        vc_String text;
        text.format(zel_LangInterface::langStr(vc_String(key)).asWChar(), argument.c_str());
        dialogs.tell(text);
    };
    vc_TokenString types(vc_String(), vc_String(L";"));
    manager->exchangeTypes(types, true);
    if (types.wordNumber() == 0) {
        tell(L"INFO_AUCOTEC_NO_EXPORT_TYPES",
             win::ToNativePath(qbr_AucotecInterfaceManager::definitionFilePath().wstr()));
        return 1;
    }
    // The folder the files go to; one the user declines to choose ends the
    // export, as the user wanted.
    if (manager->chosenProjectFolder().isEmpty() && (asked || !manager->selectProjectFolder()))
        return 1;
    LinesByLoid linesByLoid;
    {
        qbr_AucotecBusy busy;
        Lines unused;
        manager->readExportFiles(linesByLoid, unused);
        selectAucotecObjects(true);
    }
    if (objectsByType.empty()) {
        tell(L"INFO_AUCOTEC_NOTHING_TO_EXPORT", types.wstr());
        return 1;
    }
    int written = 0;
    std::wstring failed;
    for (const auto& [typeCode, objects] : objectsByType) {
        Objects copy(objects);
        if (!selectExportObjects(typeCode, linesByLoid, copy))
            break;
        if (manager->writeExportFile(typeCode, copy))
            ++written;
        else
            failed += (failed.empty() ? L"" : L", ") + typeCode.wstr();
    }
    // What the run wrote, and what it could not: the user sees the files
    // nowhere else.
    if (!failed.empty())
        tell(L"ERROR_AUCOTEC_EXPORT_NOT_WRITTEN", failed);
    if (written > 0) {
        vc_String text;
        text.format(zel_LangInterface::langStr(vc_String(L"INFO_AUCOTEC_EXPORTED")).asWChar(), written,
                    win::ToNativePath(manager->chosenProjectFolder().wstr()).c_str());
        dialogs.tell(text);
    }
    return 1;
}
