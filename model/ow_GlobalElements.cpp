// ow_GlobalElements: its construction, its stored layout and the look-up of
// unit elements by calculation unit.

#include "ow_GlobalElements.h"

#include "win_codepage.h"
#include "zel_SchemaSupport.h"
#include "zel_UcString.h"
#include "zel_UnitElement.h"

#include <algorithm>
#include <string>

using namespace zel_schema;

namespace {

using ElementList = std::vector<zel_UnitElement*>;

// The key as stored: UTF-16 code units.
std::u16string keyOf(const zel_UcString& unit)
{
    return win::wideToUtf16(unit.asWChar());
}

ElementList::iterator lowerBound(ElementList& list, const std::u16string& key)
{
    return std::lower_bound(list.begin(), list.end(), key, [](const zel_UnitElement* e, const std::u16string& k) {
        return keyOf(e->ucCalcUnit()) < k;
    });
}

}  // namespace

ow_GlobalElements::ow_GlobalElements()
    : pFormatList(nullptr), pElementList(nullptr), pLabelList(nullptr), pTableList(nullptr)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_GlobalElements>::Pointer()->vppConstruct(this);
}

ow_GlobalElements::ow_GlobalElements(_V_ACT* act)
    : zel_PropertyObject(act), pFormats(act), pElements(act), pLabels(act), pTables(act), pPoints(act),
      pTypeAndNames(act), pConnPntTypes(act)
{}

ow_GlobalElements::~ow_GlobalElements() noexcept(false)
{
    if (!is_persistent())
        delete static_cast<ElementList*>(pElementList);
}

ElementList* ow_GlobalElements::transientElements() const
{
    if (is_persistent())
        return nullptr;
    if (!pElementList)
        const_cast<ow_GlobalElements*>(this)->pElementList = new ElementList;
    return static_cast<ElementList*>(pElementList);
}

zel_UnitElement* ow_GlobalElements::unitElement(const zel_UcString& calcUnit) const
{
    const std::u16string key = keyOf(calcUnit);
    if (ElementList* list = transientElements()) {
        auto at = lowerBound(*list, key);
        return at != list->end() && keyOf((*at)->ucCalcUnit()) == key ? *at : nullptr;
    }
    for (std::size_t i = 0; i < pElements.size(); ++i) {
        zel_UnitElement* e = pElements[i].get();
        if (e && keyOf(e->ucCalcUnit()) == key)
            return e;
    }
    return nullptr;
}

bool ow_GlobalElements::addUnitElement(zel_UnitElement* element)
{
    if (!element)
        return false;
    const std::u16string key = keyOf(element->ucCalcUnit());
    if (ElementList* list = transientElements()) {
        auto at = lowerBound(*list, key);
        if (at != list->end() && keyOf((*at)->ucCalcUnit()) == key)
            return false;
        list->insert(at, element);
        return true;
    }
    // A stored list can hold stored elements only.
    if (!element->is_persistent())
        return false;
    std::size_t at = 0;
    for (; at < pElements.size(); ++at) {
        const zel_UnitElement* e = pElements[at].get();
        if (!e)
            continue;
        const std::u16string listed = keyOf(e->ucCalcUnit());
        if (listed == key)
            return false;
        if (key < listed)
            break;
    }
    if (!prepareChange())
        return false;
    pElements.insert(at, PLink(element));
    return true;
}

int ow_GlobalElements::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_GlobalElements> p(obj);
    ow_GlobalElements* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_GlobalElements>::Pointer(), 28);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pFormats, "pFormats", 8, -1, "zel_PropertyFormat");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pFormatList, "pFormatList", 8, 1, "o_ptr");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pElements, "pElements", 8, -1, "zel_UnitElement");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pElementList, "pElementList", 8, 1, "o_ptr");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLabels, "pLabels", 8, -1, "zel_TableLabel");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLabelList, "pLabelList", 8, 1, "o_ptr");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pTables, "pTables", 8, -1, "zel_ObjectTable");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pTableList, "pTableList", 8, 1, "o_ptr");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPoints, "pPoints", 8, -1, "zel_ConnectionPoint");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pTypeAndNames, "pTypeAndNames", 8, -1, "zel_String");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pConnPntTypes, "pConnPntTypes", 8, -1, "zel_String");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_GlobalElements, 54)

namespace {

// Removes the links to objects that no longer exist; true when one went.
bool dropGone(PLinkVstr& links)
{
    bool dropped = false;
    for (std::size_t i = links.size(); i-- > 0;) {
        bool gone = true;
        try {
            gone = links[i].is_null() || links[i].is_deleted();
        } catch (...) {
        }
        if (gone) {
            links.remove_at(i);
            dropped = true;
        }
    }
    return dropped;
}

}  // namespace

void ow_GlobalElements::dropInvalidObjects()
{
    PLinkVstr* lists[] = {&pFormats, &pElements, &pLabels, &pTables, &pPoints};
    for (PLinkVstr* list : lists) {
        PLinkVstr kept = *list;
        if (dropGone(kept) && prepareChange())
            *list = kept;
    }
}
