// Spec sheets and catalogue value lists: a catalogue entry's values written
// straight into plant objects after the overwrite question, and the distinct
// values one property has over several chosen entries.
#include "giu_WorldObjectUtil.h"

#include "giu_GuiContext.h"
#include "giu_WorldObjectUtil_scope.h"
#include "ow_GlobalContext.h"
#include "vc_KelvornObject.h"
#include "zel_CatalogSelector.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectSorter.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_UpdateManagerInfo.h"

#include <string>
#include <vector>

namespace giu_WorldObjectUtil_specsheet_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

// Catalogue texts carry the two characters backslash and "n" between lines.
vc_String joinedLines(const vc_String& word)
{
    std::wstring value = word.wstr();
    for (std::wstring::size_type at = 0; (at = value.find(L"\\n", at)) != std::wstring::npos; ++at)
        value.replace(at, 2, L"\n");
    return vc_String(value);
}

// The overwrite question: 1 overwrite, 2 keep present values, anything
// else ends the operation. Without a main view nothing can be asked, which
// counts as cancel.
int askOverwrite()
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return 0;
    return view->askWithButtons(true, text(L"TITLE_OVERWRITESPECSHEETVALUES").c_str(), text(L"BUTTON_YES").c_str(),
                                text(L"BUTTON_NO").c_str(), text(L"BUTTON_CANCEL").c_str(),
                                text(L"ASK_OVERWRITESPECSHEETVALUES").c_str());
}

// One property line of the entry written into one object.
void applyLine(giu_WorldObjectUtil& util, zel_PropertyObject* object, vc_TokenString& line, bool overwrite)
{
    const vc_String word0 = line.word(0);
    const vc_String name = line.word(1);
    const vc_String valueText = joinedLines(word0);
    const bool withUnit = !line.word(3).isEmpty();
    zel_Property* value = object->getProperty(zel_UcString(name.asWChar()));
    if (value == nullptr) {
        value = new zel_Property(zel_String(name.asChar()), zel_UcString(valueText.asWChar()), object);
        util.adaptDefinition(value->definition(), &line, value);
        if (withUnit)
            giu_WorldObjectUtil::applyLineUnit(value, line, valueText);
        object->setPropertyFrom(value);
    } else if (overwrite || name == vc_String(L"REPORT_FORM") || value->value().length() == 0) {
        if (!withUnit) {
            object->setPropertyValue(name, valueText.wstr().c_str());
        } else {
            giu_WorldObjectUtil::applyLineUnit(value, line, word0);
            object->setProperty(value, true);
        }
    }
    object->deleteProperty(value);
}

}  // namespace giu_WorldObjectUtil_specsheet_cpp

namespace wou_spec = giu_WorldObjectUtil_specsheet_cpp;

void giu_WorldObjectUtil::applySpecSheet(vc_Collection<zel_PropertyObject>& objects)
{
    if (objects.count() == 0 || objects.at(0) == nullptr)
        return;
    zel_PropertyObject* first = objects.at(0);
    zel_CatalogSelector::Request request;
    request.typeCode = vc_String(first->type().asChar());
    vc_Collection<vc_TokenString> filterLines;
    request.filterLines = &filterLines;
    vc_KelvornObject item;
    if (language.isEmpty())
        if (zel_PropertyObject* project = first->project())
            language = project->getPropertyValue(L"LANGUAGE");
    // The first object's database is the default until the call ends, on
    // every way out.
    giu_DefaultDatabaseScope inObjectDatabase(first->databaseName());
    zel_UpdateManagerInfo::instance()->flushPending();
    fillUserData(request);
    const int chosen = zel_CatalogSelector::selector()->mfc_showSelektor(request, item, 0, false);
    catalogId = request.catalogId;
    if (chosen == 0)
        return;
    const int answer = wou_spec::askOverwrite();
    if (answer != 1 && answer != 2)
        return;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (object == nullptr || object->is3dLocked())
            continue;
        for (std::uint32_t l = 0; l < item.properties.count(); ++l)
            if (vc_TokenString* line = item.properties.at(l))
                wou_spec::applyLine(*this, object, *line, answer == 1);
    }
}

void giu_WorldObjectUtil::selectPropertyValues(const vc_String& typeCode, const vc_String& catalog,
                                               const vc_TokenString& filterLine, const vc_String& propertyName,
                                               vc_Collection<vc_String>& values)
{
    vc_Collection<vc_TokenString> filterLines;
    filterLines.append(new vc_TokenString(filterLine));
    vc_Collection<vc_String> wantedNames;
    const vc_TokenString names(propertyName, vc_String(L";"));
    for (int w = 0; w < names.wordNumber(); ++w)
        wantedNames.append(new vc_String(names.word(w)));
    if (language.isEmpty())
        if (zel_PropertyObject* project = ow_GlobalContext::instance().currentProject())
            language = project->getPropertyValue(L"LANGUAGE");
    zel_CatalogSelector::Request request;
    fillUserData(request);
    request.typeCode = typeCode;
    request.catalogId = catalog;
    request.filterLines = &filterLines;
    vc_Collection<vc_TokenString> lines;
    zel_CatalogSelector::selector()->mfc_quickMultiSelektor(request, wantedNames, lines);
    const std::uint32_t before = values.count();
    for (std::uint32_t i = 0; i < lines.count(); ++i) {
        vc_TokenString* line = lines.at(i);
        if (line == nullptr || line->word(1) != propertyName)
            continue;
        std::wstring value = line->word(0).wstr();
        if (!line->word(3).isEmpty())
            value += L" " + line->word(3).wstr();
        values.append(new vc_String(value));
    }
    lines.clearAndDestroy();
    wantedNames.clearAndDestroy();
    filterLines.clearAndDestroy();
    if (values.count() == before)
        return;
    zel_ObjectSorter().sortStrings(values);
    // Each text is left once: after the sort equal texts are neighbours, so
    // one pass keeps the first of each run.
    std::vector<vc_String*> kept;
    kept.reserve(values.count());
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        vc_String* value = values.at(i);
        if (!kept.empty() && value != nullptr && kept.back() != nullptr && *value == *kept.back())
            delete value;
        else
            kept.push_back(value);
    }
    values.clear();
    for (vc_String* value : kept)
        values.append(value);
}
