// Field expressions: keywords, property names and the value cache.

#include "zel_ListToRtf.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_FormattedNumber.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_PropertyDefinition.h"
#include "ow_UserManager.h"
#include "rtfInterface.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "vc_TokenString.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace zel_ListToRtf_fields {

// The words of a text split at the separator; with multi each of its
// characters separates on its own.
vc_TokenString split(const std::wstring& text, const wchar_t* separator, bool multi)
{
    vc_TokenString words{vc_String(text), vc_String(separator)};
    words.multiToken(multi);
    return words;
}

std::wstring wordOf(const vc_TokenString& words, int index)
{
    return words.word(index).wstr();
}

bool isTableLine(zel_PropertyObject* object)
{
    return dynamic_cast<zel_TableLine*>(object) != nullptr;
}

zel_Property* ask(zel_PropertyObject* object, const std::wstring& name)
{
    return object ? object->getProperty(zel_UcString(name.c_str())) : nullptr;
}

// A record starts small: most objects are asked for a handful of fields, and
// a list holds many objects. It doubles when full.
constexpr std::uint32_t kFirstRecordSlots = 4;

void makeRoom(zel_ListToRtf::ValueRecord& record)
{
    const std::uint32_t count = record.count();
    if (count >= kFirstRecordSlots && (count & (count - 1)) == 0)
        record.reserve(count * 2);
}

// The first blank-separated word of a text.
std::wstring firstWord(const std::wstring& text)
{
    const std::size_t start = text.find_first_not_of(L' ');
    if (start == std::wstring::npos)
        return L"";
    const std::size_t end = text.find(L' ', start);
    return text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

// The value of a property with a definition, through the display pattern in
// the unit: numbers by the pattern, a magnitude converted into the unit and
// followed by it, any other type the first word of its formatted value.
std::wstring reformatted(zel_Property* value, const zel_String& pattern, const zel_UcString& unit)
{
    ow_FormattedNumber number(pattern.asChar());
    number.setUnit(unit);
    const std::wstring unitText = vc_wide(unit);
    switch (value->definition()->dataType()) {
    case 1:
    case 2:
        return vc_wide(zel_UcString(number.format(zel_Float(value->doubleValue())).asChar()));
    case 3:
        if (!unitText.empty()) {
            const double converted = value->magnitude().valueIn(unit);
            return vc_wide(zel_UcString(number.format(zel_Float(converted)).asChar())) + L" " + unitText;
        }
        return vc_wide(zel_UcString(number.format(zel_Float(value->doubleValue())).asChar()));
    default:
        return firstWord(vc_wide(value->formattedValue()));
    }
}

// Whether the path, once resolved, lies inside the folder (a path of the
// system's own, Windows form allowed).
bool inside(const vc_String& folder, const std::wstring& path)
{
    const std::wstring root = win::ToNativePath(folder.wstr());
    return !root.empty() && win::IsInsideFolder(root, path);
}

}  // namespace zel_ListToRtf_fields

using namespace zel_ListToRtf_fields;

zel_Property* zel_ListToRtf::fileField(zel_PropertyObject* object, const std::wstring& keyword,
                                       const std::wstring& argument, const std::wstring& mappedArgument)
{
    auto* project = dynamic_cast<zel_Project*>(object->project());
    const bool languageFile = keyword == L"INSERTLANGUAGEFILE";
    std::wstring path;
    zel_Property* value = nullptr;
    if (languageFile) {
        path = vc_Environment::reportPath().wstr() + L"\\LanguageFiles\\";
        if (zel_PropertyObject* owner = object->project()) {
            switch (languageMode) {
            case 1:
                path += owner->getPropertyValue(L"LANGUAGE").wstr();
                break;
            case 0:
                path += owner->getPropertyValue(L"LANGUAGE2").wstr();
                break;
            case 2:
                path += L"multi";
                break;
            case 3:
                path += reportLanguage.wstr();
                break;
            default:
                break;
            }
        }
        path += L"\\" + argument;
    } else {
        value = ask(object, mappedArgument);
        if (!value)
            value = new zel_Property(zel_String(mappedArgument.c_str()), L"", object);
        if (vc_wide(value->value()).empty())
            value->setValue((vc_Environment::objectRtfPath().wstr() + L"\\dummy" + outputExtension.wstr()).c_str());
        path = vc_wide(value->value());
    }

    // The path comes from object data: a language file only from the report
    // folder; any other file from the object template folder, the report
    // folder, or as the file of one of the project's documents (whose paths
    // stay inside the project's folder). Anything else gives no file.
    ow_Document* document = nullptr;
    bool allowed = languageFile
                       ? inside(vc_Environment::reportPath(), path)
                       : inside(vc_Environment::objectRtfPath(), path) || inside(vc_Environment::reportPath(), path);
    // The documents are searched one by one: only for a path that needs them.
    if (!allowed && !languageFile && project)
        allowed = (document = project->findDocumentByPath(vc_String(path), false)) != nullptr;
    if (!allowed) {
        if (value)
            object->deleteProperty(value);
        if (keyword != L"FILE")
            reportRefusedFile(path + L" lies outside the folders files are inserted from");
        return nullptr;
    }
    if (project && ow_FileUtil::folderStatus(vc_String(path)) == 0) {
        if (!document)
            document = project->findDocumentByPath(vc_String(path), false);
        if (document)
            document->restoreFileFromDatabase(true);
    }
    if (keyword == L"FILE")
        return value;
    if (value)
        object->deleteProperty(value);
    return new FileInsertion(path, object);
}

std::uint64_t zel_ListToRtf::insertFileLimit()
{
    return static_cast<unsigned long long>(settings::ReportInsertFileMaxKb.read()) * 1024;
}

void zel_ListToRtf::reportRefusedFile(const std::wstring& why)
{
    const vc_String text = zel_LangInterface::langStr(vc_String(L"INFO_LISTFILE_NOT_INSERTED"));
    reportConsoleMessage((text.wstr() + L" " + why).c_str());
}

vc_String zel_ListToRtf::reportPropertyName(const vc_String& name, const vc_String& typeCode)
{
    vc_String mapped = reportTools.exchangeName(name, typeCode, docType, 1);
    if (languageMode == 0 || languageMode == 3)
        mapped = translator.translatedPropertyName(typeCode, mapped);
    return mapped;
}

zel_Property* zel_ListToRtf::evaluateField(zel_PropertyObject* object, const zel_UcString& expression,
                                           zel_UcString& fieldText)
{
    fieldText = zel_UcString(L"");
    const std::wstring whole = vc_wide(expression);
    if (whole == L"TABNUM") {
        auto* number = new zel_Property("TABNUM", tableNumber, object);
        ++tableNumber;
        return number;
    }
    if (!object)
        return nullptr;

    const vc_TokenString parts = split(whole, L"<>", true);
    const std::wstring valuePart = wordOf(parts, 0);
    const std::wstring attached = wordOf(parts, 1);
    const bool tableLine = isTableLine(object);
    reportTools.setProject(tableLine ? ow_GlobalContext::instance().currentProject() : object->project());
    const vc_String typeCode(object->type().asChar());
    auto mapped = [&](const std::wstring& name) { return reportPropertyName(vc_String(name), typeCode).wstr(); };

    // Fields of other objects.
    const vc_TokenString dotted = split(valuePart, L".", false);
    const std::wstring head = wordOf(dotted, 0);
    const std::wstring rest = dotted.wordNumber() > 1 ? dotted.withoutWord(0).wstr() : std::wstring();
    if (head == L"REPORT") {
        if (!reportObject)
            return nullptr;
        fieldText = zel_UcString(attached.c_str());
        return ask(reportObject, reportPropertyName(vc_String(rest), vc_String(reportObject->type().asChar())).wstr());
    }
    if (head == L"CURRENTUSER") {
        zel_PropertyObject* user = currentUserObject();
        if (!user)
            return nullptr;
        fieldText = zel_UcString(attached.c_str());
        return ask(user, reportPropertyName(vc_String(rest), vc_String(user->type().asChar())).wstr());
    }

    // Keyword calls.
    const vc_TokenString call = split(whole, L"()", true);
    const std::wstring keyword = wordOf(call, 0);
    if (call.wordNumber() > 1) {
        bool answered = true;
        zel_Property* value = keywordField(object, whole, call, typeCode, fieldText, answered);
        if (answered)
            return value;
    }
    if (keyword == L"HIDESEARCH_ON" || keyword == L"HIDESEARCH_OFF") {
        rtfInterface::rtfInter().searchInHiddenText(keyword == L"HIDESEARCH_ON");
        return nullptr;
    }

    // Alternatives: the first with objects in its list wins.
    const vc_TokenString alternatives = split(whole, L"|", false);
    if (alternatives.wordNumber() > 1) {
        zel_Property* last = nullptr;
        for (int i = 0; i < alternatives.wordNumber(); ++i) {
            if (last)
                object->deleteProperty(last);
            const vc_TokenString pieces = split(wordOf(alternatives, i), L"<>", true);
            last = ask(object, mapped(wordOf(pieces, 0)));
            if (last && last->valueList() && last->valueList()->count() > 0) {
                fieldText = zel_UcString(wordOf(pieces, 1).c_str());
                return last;
            }
        }
        return last;
    }

    // A plain field, read through the value cache.
    fieldText = zel_UcString(attached.c_str());
    const std::wstring name = mapped(valuePart);
    if (name.empty())
        return nullptr;
    if (languageMode == 0 && !secondLanguage.wstr().empty() && name.rfind(L"P_", 0) != 0)
        if (zel_Property* variant = ask(object, name + L"@" + secondLanguage.wstr()))
            return variant;
    return cachedField(object, name, tableLine);
}

// A keyword call "KEYWORD(argument)" of a field: its value, with answered
// false when the keyword is none of those called with an argument.
zel_Property* zel_ListToRtf::keywordField(zel_PropertyObject* object, const std::wstring& whole,
                                          const vc_TokenString& call, const vc_String& typeCode,
                                          zel_UcString& fieldText, bool& answered)
{
    auto mapped = [&](const std::wstring& name) { return reportPropertyName(vc_String(name), typeCode).wstr(); };
    const std::wstring keyword = wordOf(call, 0);
    const std::wstring argument = wordOf(call, 1);
    const std::string narrowWhole = zel_String(whole.c_str()).asChar();
    answered = true;
    if (keyword == L"ADD") {
        const vc_TokenString words = split(argument, L",", false);
        if (words.wordNumber() > 1)
            return ask(object, L"P_add_" + mapped(wordOf(words, 0)));
        return ask(object, mapped(argument));
    }
    if (keyword == L"LOID") {
        const vc_TokenString words = split(argument, L",", false);
        zel_PropertyObject* other = readableObjectOfLoid(wordOf(words, 0));
        if (!other)
            return nullptr;
        return ask(other, reportPropertyName(words.word(1), vc_String(other->type().asChar())).wstr());
    }
    if (keyword == L"SORT")
        return ask(object, mapped(wordOf(split(argument, L",;", true), 0)));
    if (keyword == L"FILE" || keyword == L"INSERTFILE" || keyword == L"INSERTLANGUAGEFILE")
        return fileField(object, keyword, argument, mapped(argument));
    if (keyword == L"NONULL") {
        zel_Property* found = ask(object, mapped(argument));
        if (!found)
            return nullptr;
        zel_String number(found->formattedValue().asWChar());
        ow_FormattedNumber::delocalize(number);
        if (std::atof(number.asChar()) != 0.0)
            return found;
        auto* blank = new zel_Property(narrowWhole.c_str(), L" ", found->owner());
        object->deleteProperty(found);
        return blank;
    }
    if (keyword == L"NOUNIT") {
        zel_Property* found = nullptr;
        if (call.wordNumber() < 4) {
            found = ask(object, mapped(argument));
        } else {
            zel_UcString inner(call.withoutWord(0).asWChar());
            found = evaluateField(object, inner, fieldText);
        }
        if (!found)
            return ask(object, whole);
        const std::wstring shown = vc_wide(found->formattedValue());
        auto* number = new zel_Property(narrowWhole.c_str(), firstWord(shown).c_str(), found->owner());
        object->deleteProperty(found);
        return number;
    }
    if (keyword == L"REFORMAT" || keyword == L"UNITFORMAT") {
        const vc_TokenString words = split(argument, L";", false);
        zel_Property* found = ask(object, mapped(wordOf(words, 0)));
        if (!found)
            return ask(object, whole);
        if (!found->definition())
            return found;
        const zel_UcString unit = keyword == L"REFORMAT" ? found->viewUnit() : zel_UcString(wordOf(words, 2).c_str());
        const std::wstring text = reformatted(found, zel_String(wordOf(words, 1).c_str()), unit);
        auto* result = new zel_Property(narrowWhole.c_str(), text.c_str(), found->owner());
        object->deleteProperty(found);
        return result;
    }
    if (keyword == L"PROPNAME") {
        const std::wstring name = mapped(argument);
        const vc_String key(name + L"_" + typeCode.wstr());
        vc_String label = zel_LangInterface::langStr(key);
        if (label.wstr() == key.wstr())
            label = zel_LangInterface::langStr(vc_String(name));
        return new zel_Property(narrowWhole.c_str(), label.asWChar(), object);
    }
    if (keyword == L"TL") {
        vc_String text(argument);
        translateReportText(text);
        return new zel_Property(narrowWhole.c_str(), text.asWChar(), object);
    }
    answered = false;
    return nullptr;
}

// A plain property of the object through the run's value cache: a value
// asked once per object and name is kept in the object's record (sorted by
// name) and handed out as a copy; a table line's values are handed out
// themselves. A list value, and but for a table line a value another object
// owns, is handed out as it was found and not kept.
zel_Property* zel_ListToRtf::cachedField(zel_PropertyObject* object, const std::wstring& name, bool tableLine)
{
    ValueRecord*& record = valueCache[object];
    if (!record)
        record = new ValueRecord(kFirstRecordSlots);
    const zel_String narrow(name.c_str());
    int position = 0;
    zel_Property* cached = nullptr;
    if (findCachedValue(*record, narrow.asChar(), position)) {
        cached = record->at(std::uint32_t(position));
    } else {
        zel_Property* found = ask(object, name);
        if (!found)
            return nullptr;
        if (found->valueList() || (found->owner() != object && !tableLine))
            return found;
        if (std::strcmp(found->name().asChar(), narrow.asChar()) != 0) {
            // Kept under another name than the one searched, the record
            // would lose its order and gain a copy at every evaluation.
            if (!fullPropNameInCache)
                return found;
            auto* renamed = new zel_Property(narrow, found->displayText(), object);
            object->deleteProperty(found);
            found = renamed;
        }
        makeRoom(*record);
        record->insertAt(std::uint32_t(position), found);
        cached = found;
    }
    if (tableLine)
        return cached;
    auto* copy = new zel_Property();
    *copy = *cached;
    return copy;
}

zel_PropertyObject* zel_ListToRtf::currentUserObject()
{
    ow_Database& database = theDatabase();
    const vc_String system = database.systemDbName();
    if (system.isEmpty())
        return nullptr;
    if (!database.isConnected(system)) {
        if (!database.connect(system.asChar()))
            return nullptr;
        connectedDatabases.append(new zel_String(system.asChar()));
    }
    // Never the creating look-up: a report must not make the administrator
    // user of a system database that has no user manager object.
    zel_WorldObject* manager = database.findUserManagerObject();
    if (!manager)
        return nullptr;
    vc_Collection<zel_PropertyObject> users;
    manager->collectSubObjects(users, 8, zel_TypeNumberList(), zel_TypeNumberList());
    const std::wstring wanted = vc_Environment::userName().wstr();
    for (std::uint32_t i = 0; i < users.count(); ++i) {
        zel_PropertyObject* user = users.at(i);
        bool same = false;
        ow_model::guardAccess(user, "OLISTRTF", 2932, [&] {
            same = user && std::strcmp(user->type().asChar(), "VCS-USER") == 0 &&
                   win::EqualsNoCase(vc_wide(user->name()), wanted);
        });
        if (same)
            return user;
    }
    return nullptr;
}

zel_PropertyObject* zel_ListToRtf::readableObjectOfLoid(const std::wstring& loid)
{
    auto* found = dynamic_cast<zel_PropertyObject*>(theDatabase().objectFromLoid(zel_String(loid.c_str())));
    if (!found)
        return nullptr;
    // A field names any object by its LOID: the report shows it only to a
    // user who may read objects of its type and whom its visibility list admits.
    const ow_UserManager* rights = ow_UserManager::instance();
    if (!rights->mayReadGroup(found->type(), zel_String("")))
        return nullptr;
    vc_Collection<zel_PropertyObject> one(1);
    one.append(found);
    rights->filterByAcl(one);
    return one.count() == 1 ? found : nullptr;
}

bool zel_ListToRtf::findCachedValue(const ValueRecord& record, const char* name, int& position)
{
    int low = 0;
    int high = int(record.count()) - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const zel_Property* value = record.at(std::uint32_t(middle));
        const int order = std::strcmp(name, value ? value->name().asChar() : "");
        if (order == 0) {
            position = middle;
            return true;
        }
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    position = low;
    return false;
}

void zel_ListToRtf::releaseValueCache(const vc_Collection<zel_PropertyObject>* list)
{
    if (list) {
        for (std::uint32_t i = 0; i < list->count(); ++i) {
            zel_PropertyObject* object = list->at(i);
            if (!object)
                continue;
            auto entry = valueCache.find(object);
            if (entry == valueCache.end())
                continue;
            // A failure keeps the entry: its record goes with the next release of all.
            const bool released = ow_model::guardAccess(object, "OLISTRTF", 4112, [&] {
                if (entry->second && !isTableLine(object))
                    object->deletePropertyList(*entry->second);
            });
            if (!released)
                continue;
            delete entry->second;
            valueCache.erase(entry);
        }
        return;
    }
    for (auto& [object, record] : valueCache) {
        if (object && record)
            ow_model::guardAccess(object, "OLISTRTF", 4141, [&, object = object, record = record] {
                if (!isTableLine(object))
                    object->deletePropertyList(*record);
            });
        delete record;
    }
    valueCache.clear();
}
