// Attaching a catalogue entry chosen in the catalogue selector to plant
// objects: the selection type and catalogue, the 3D question, the selector,
// and per object the component question, the catalogue id and the take-over;
// then the follow-up and the attach action.
#include "giu_WorldObjectUtil.h"

#include "PError.h"
#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_UserManager.h"
#include "owu_ArticleFilter.h"
#include "vc_KelvornObject.h"
#include "vc_Settings.h"
#include "zel_CatalogSelector.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_XObjectGraphic.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace giu_WorldObjectUtil_attach_cpp {

const char kUnit[] = "iwoutil";

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

// Whether one of the objects has an object graphic whose entry is 3D.
bool has3dGraphic(vc_Collection<zel_PropertyObject>& objects)
{
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        auto* withGraphic = dynamic_cast<zel_ObjectWithGraphic*>(objects.at(i));
        if (withGraphic == nullptr)
            continue;
        vc_Collection<zel_XObjectGraphic> graphics;
        withGraphic->getObjectGraphics(graphics);
        for (std::uint32_t g = 0; g < graphics.count(); ++g) {
            zel_GraphicEntry* entry = graphics.at(g) != nullptr ? graphics.at(g)->getGraphicEntry() : nullptr;
            if (entry != nullptr && entry->graphicKey().getReality() == 0)
                return true;
        }
    }
    return false;
}

// The catalogue of the first object: "INDEX" for spec sheets, else the
// first of CATALOG_SPEC, PIPE_SPEC and ETEC_SPEC the object has, else
// CATALOG_ID.
vc_String catalogOf(zel_PropertyObject* object, const vc_String& selectionType)
{
    if (selectionType == vc_String(L"ZEL-PSPC") || selectionType == vc_String(L"ZEL-ESPC"))
        return vc_String(L"INDEX");
    vc_String catalog;
    for (const wchar_t* name : {L"CATALOG_SPEC", L"PIPE_SPEC", L"ETEC_SPEC"}) {
        zel_OwnedProperty value(object, zel_UcString(name));
        if (!value)
            continue;
        if (!value->isEmpty())
            catalog = vc_String(value->value().asWChar());
        break;
    }
    if (catalog.isEmpty())
        if (zel_OwnedProperty id{object, zel_UcString(L"CATALOG_ID")}) {
            catalog = vc_String(id->value().asWChar());
        }
    return catalog;
}

// The text a filter condition compares with: the value, a magnitude in the
// unit of its format; empty (with dropEmpty) for an empty value.
vc_String conditionText(zel_Property* value, bool dropEmpty)
{
    if (value->dataType() != 3)
        return dropEmpty && value->isEmpty() ? vc_String() : vc_String(value->value().asWChar());
    zel_Magnitude magnitude = value->magnitude();
    double number = static_cast<double>(magnitude.value());
    if (dropEmpty && (value->isEmpty() || std::fabs(number) <= 1.1e-10))
        return vc_String();
    std::wstring unit = magnitude.unit().asWChar();
    if (zel_PropertyFormat* format = value->propertyFormat()) {
        unit = format->unit().asWChar();
        number = magnitude.valueIn(format->unit());
    }
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.20lf", number);
    return vc_String((std::wstring(digits, digits + std::char_traits<char>::length(digits)) + L" " + unit).c_str());
}

}  // namespace giu_WorldObjectUtil_attach_cpp

namespace wou_attach = giu_WorldObjectUtil_attach_cpp;

void giu_WorldObjectUtil::fillFilterValues(vc_Collection<zel_PropertyObject>& objects,
                                           vc_Collection<vc_TokenString>& filterLines, bool dropEmpty)
{
    if (objects.count() == 0 || objects.at(0) == nullptr)
        return;
    zel_PropertyObject* first = objects.at(0);
    for (std::uint32_t l = 0; l < filterLines.count(); ++l) {
        vc_TokenString* line = filterLines.at(l);
        if (line == nullptr)
            continue;
        for (int p = 4; p < line->wordNumber();) {
            const zel_UcString name(line->word(p).wstr().c_str());
            zel_OwnedProperty value(first, name);
            bool keep = value.get() != nullptr;
            for (std::uint32_t i = 1; keep && i < objects.count(); ++i) {
                const zel_OwnedProperty other(objects.at(i), name);
                keep = other && value->isEqual(*other);
            }
            vc_String condition;
            if (keep) {
                condition = wou_attach::conditionText(value.get(), dropEmpty);
                keep = !(dropEmpty && condition.isEmpty());
            }
            value.reset();
            if (!keep) {
                // The condition's three words go; the next value is at p now.
                line->delWord(p);
                line->delWord(p - 1);
                line->delWord(p - 2);
                continue;
            }
            line->replaceWord(p, condition);
            p += 3;
        }
    }
}

bool giu_WorldObjectUtil::attachArticle(zel_PropertyObject* object, bool silentCall)
{
    if (object == nullptr)
        return false;
    silent = silentCall;
    vc_Collection<zel_PropertyObject> objects;
    objects.append(object);
    vc_Collection<vc_TokenString> lines;
    articleFilterLines(object, lines);
    fillFilterValues(objects, lines, false);
    const bool attached = selectAndAttach(objects, lines);
    lines.clearAndDestroy();
    return attached;
}

bool giu_WorldObjectUtil::attachArticleToObjects(vc_Collection<zel_PropertyObject>& objects, bool silentCall)
{
    if (objects.count() == 0 || objects.at(0) == nullptr)
        return false;
    silent = silentCall;
    vc_Collection<vc_TokenString> lines;
    articleFilterLines(objects.at(0), lines);
    const zel_String firstType = objects.at(0)->type();
    bool sameType = true;
    for (std::uint32_t i = 1; sameType && i < objects.count(); ++i) {
        try {
            sameType = objects.at(i) != nullptr && objects.at(i)->type() == firstType;
        } catch (const PError& error) {
            ow_model::reportAccessFailure(error, objects.at(i), wou_attach::kUnit, __LINE__);
        }
    }
    if (sameType)
        fillFilterValues(objects, lines, false);
    const bool attached = selectAndAttach(objects, lines);
    lines.clearAndDestroy();
    return attached;
}

bool giu_WorldObjectUtil::attachArticleWithFilter(zel_PropertyObject* object, vc_Collection<vc_TokenString>& lines)
{
    if (object == nullptr)
        return false;
    vc_Collection<zel_PropertyObject> objects;
    objects.append(object);
    return selectAndAttach(objects, lines);
}

void giu_WorldObjectUtil::articleFilterLines(zel_PropertyObject* object, vc_Collection<vc_TokenString>& lines)
{
    if (object == nullptr)
        return;
    owu_ArticleFilter filter;
    filter.filtersForType(object->type(), lines);
}

bool giu_WorldObjectUtil::selectAndAttach(vc_Collection<zel_PropertyObject>& objects,
                                          vc_Collection<vc_TokenString>& filterLines)
{
    if (objects.count() == 0 || objects.at(0) == nullptr)
        return false;
    zel_PropertyObject* first = objects.at(0);
    zel_CatalogSelector::Request request;
    bool pipelinePart = false;
    bool recordType = false;
    selectionType(first, request, pipelinePart, recordType);
    if (catalogId.isEmpty())
        catalogId = wou_attach::catalogOf(first, request.typeCode);
    const vc_String requestedType = request.typeCode;
    if (!confirm3dGraphics(objects))
        return false;
    fillUserData(request);
    request.filterLines = &filterLines;
    vc_KelvornObject item;
    zel_CatalogSelector* selector = zel_CatalogSelector::selector();
    if (!silent || !catalogUpdate)
        zel_UpdateManagerInfo::instance()->flushPending();
    const int chosen = !silent ? selector->mfc_showSelektor(request, item, 0, selectorMode)
                               : selector->mfc_quickSelektor(request, item);
    catalogId = request.catalogId;
    if (chosen == 0)
        return false;
    if (!requestedType.isEmpty() && request.typeCode != requestedType) {
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
            errors->showMessage(wou_attach::text(L"INFO_WRONGARTICLETYPE").c_str());
        return false;
    }

    // Only the objects that really received the entry get the follow-up and
    // the attach action: one passed over (checked out, access denied, 3D
    // locked, or cancelled in the component question) keeps its values.
    vc_Collection<zel_PropertyObject> attached;
    const bool offerStore = objects.count() > 1 || offerStoreAnswer;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (object == nullptr || object->hasCheckOutMark() || object->isAccessDenied() || object->is3dLocked())
            continue;
        if (!askRemoveComponents(object, true, offerStore))
            continue;
        attachEntry(object, item, request.typeCode, pipelinePart, recordType);
        attached.append(object);
    }
    item.properties.clearAndDestroy();
    item.nestedLists.clearAndDestroy();
    if (attached.count() > 0)
        finishAttach(attached.last(), request.typeCode);
    if (!silent || catalogUpdate)
        for (std::uint32_t i = 0; i < attached.count(); ++i)
            resetActionProperties(attachActionProperties, attached.at(i), vc_String(L"ATTACH_CATALOG_ENTRY_ACTION"));
    return true;
}

bool giu_WorldObjectUtil::isPartSelectorAvailable(const wchar_t* selectorName)
{
    if (!settings::UsePartSolution.on())
        return false;
    return zel_CatalogSelector::selector()->isSelectorAvailable(
        vc_String(selectorName != nullptr ? selectorName : L""));
}

void giu_WorldObjectUtil::selectionType(zel_PropertyObject* object, zel_CatalogSelector::Request& request,
                                        bool& pipelinePart, bool& recordType)
{
    pipelinePart = false;
    recordType = false;
    request.typeCode = vc_String(object->type().asChar());
    if (request.typeCode == vc_String(L"ZEL-POLT")) {
        request.typeCode = vc_String(L"ZEL-PIPE");
        pipelinePart = true;
    } else if (request.typeCode == vc_String(L"VCS-SPCE")) {
        request.typeCode = object->getPropertyValue(L"P_originaltype");
        recordType = request.typeCode.isEmpty();
    }
    if (language.isEmpty())
        if (zel_PropertyObject* project = object->project())
            language = project->getPropertyValue(L"LANGUAGE");
}

bool giu_WorldObjectUtil::confirm3dGraphics(vc_Collection<zel_PropertyObject>& objects)
{
    if (silent || !check3dGraphics || !wou_attach::has3dGraphic(objects) || !settings::ThreeDWarningOnCatalog.on())
        return true;
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    return view != nullptr && view->askYesNo(false, wou_attach::text(L"TITLE_ADDARTICLE").c_str(),
                                             wou_attach::text(L"INFO_HAS3DGRAPHIC").c_str(), zel_MessageArgs());
}

void giu_WorldObjectUtil::fillUserData(zel_CatalogSelector::Request& request)
{
    ow_UserManager* users = ow_UserManager::instance();
    users->rightLists(request.rightNames, request.rightValues);
    request.userName = vc_String(users->currentUserName().asWChar());
    request.userId = vc_String(users->currentUserUid());
    request.selectorTokens = users->selectorTokens();
    request.catalogId = catalogId;
    request.language = language;
}

void giu_WorldObjectUtil::attachEntry(zel_PropertyObject* object, vc_KelvornObject& item, const vc_String& typeCode,
                                      bool pipelinePart, bool recordType)
{
    if (zel_OwnedProperty id{object, zel_UcString(L"CATALOG_ID")}) {
        id->setValue(zel_UcString(catalogId.wstr().c_str()));
        object->setProperty(id.get(), true);
    }
    if (recordType)
        object->setPropertyText(vc_String(L"P_originaltype"), typeCode, false);
    takeOverCatalogItem(item, dynamic_cast<zel_ObjectWithGraphic*>(object), pipelinePart);
}

bool giu_WorldObjectUtil::attachCatalogItem(zel_PropertyObject* object, const vc_String& itemText)
{
    if (object == nullptr)
        return false;
    zel_CatalogSelector::Request request;
    bool pipelinePart = false;
    bool recordType = false;
    selectionType(object, request, pipelinePart, recordType);
    vc_Collection<zel_PropertyObject> objects;
    objects.append(object);
    if (!confirm3dGraphics(objects))
        return false;
    fillUserData(request);
    zel_UpdateManagerInfo::instance()->flushPending();
    vc_KelvornObject item;
    const int found = zel_CatalogSelector::selector()->mfc_getCatalogItem(itemText, request, item);
    catalogId = request.catalogId;
    if (found == 0 || !askRemoveComponents(object, true, false))
        return false;
    attachEntry(object, item, request.typeCode, pipelinePart, recordType);
    item.properties.clearAndDestroy();
    item.nestedLists.clearAndDestroy();
    finishAttach(object, request.typeCode);
    return true;
}
