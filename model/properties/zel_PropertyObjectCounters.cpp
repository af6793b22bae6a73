// Source unit OPROPOBJ, continued: counter values given to an object when it is put under another one.

#include "zel_PropertyObject.h"

#include "ObjectEvalUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_CalculationManager.h"
#include "zel_ChangeNotices.h"
#include "zel_CreationBatch.h"
#include "zel_FilingPasses.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <utility>

namespace {

constexpr const char* kCountersUnit = "OPROPOBJ";

// Whether the counting scope of the formula (its first ","-word, type codes separated by ":") names the type.
bool scopeNames(const std::wstring& formula, const vc_String& majorType)
{
    const std::wstring scope = formula.substr(0, formula.find(L','));
    const std::wstring wanted = majorType.wstr();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = scope.find(L':', start);
        if (scope.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start) == wanted)
            return true;
        if (end == std::wstring::npos)
            return false;
        start = end + 1;
    }
}

}  // namespace

void zel_PropertyObject::resetCounterNamedByFormula(zel_Property* value, int accessType, ow_PropertyManager* manager)
{
    if (!value ||
        (accessType != ow_PropertyAccessType::EDITABLE && accessType != ow_PropertyAccessType::QUICKEDIT &&
         accessType != ow_PropertyAccessType::PROPAGATE && accessType != ow_PropertyAccessType::EDITABLEONETIME))
        return;
    // The formula's words are looked at before whether the object counts:
    // most editable values have no formula, and the counting test reads a
    // property.
    const std::wstring formula = value->formula().asWChar();
    const std::size_t colon = formula.find(L':');
    if (formula.compare(0, colon, L"COUNTRESET") != 0)
        return;
    if (ow_KernelState::instance().isCheckRun() ||
        !ObjectEvalUtil().isCountable(ow_GlobalContext::instance().currentProject(), this))
        return;
    std::wstring target;
    if (colon != std::wstring::npos)
        target = formula.substr(colon + 1, formula.find(L':', colon + 1) - colon - 1);
    const std::string narrow = vc_String(target.c_str()).asChar();
    long position = 0;
    if (narrow.empty() || !findPropertyIndex(narrow.c_str(), position))
        return;
    ow_Property* empty = manager ? manager->makeProperty(narrow.c_str(), pType.asChar(), zel_UcString(L"")) : nullptr;
    pProperties.remove_at(std::size_t(position));
    if (empty)
        insertStoredValue(position, empty);
}

void zel_PropertyObject::assignCounters(const vc_String& majorType, bool skipFill)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    ow_KernelState& state = ow_KernelState::instance();
    if (state.isCountersFrozen() || state.isCheckRun())
        return;
    if (!ObjectEvalUtil().isCountable(context.currentProject(), this))
        return;
    zel_CalculationManager* calculations = context.calculationManager();
    if (!calculations || !prepareChange())
        return;
    // Most objects have no value a counter numbers: then the full list of
    // values, each made on its own, is not needed. A value may be numbered
    // when its definition counts: a stored value's, or one of the type's
    // definitions (standard values and built-ins), or the article's.
    bool mayCount = true;
    ow_model::guardAccess(this, kCountersUnit, __LINE__, [&] {
        ow_PropertyManager* manager = propertyManager();
        auto* world = dynamic_cast<zel_WorldObject*>(this);
        bool counts = !manager || (world && world->hasArticle()) || manager->hasCounterDefinition(pType, !skipFill);
        // In a batch of new objects the pooled values come back again and
        // again: each one's access type is read once.
        zel_creation::Batch* batch = zel_creation::current();
        for (std::size_t i = 0; i < pProperties.size() && !counts; ++i) {
            const odb::Loid loid = std::as_const(pProperties)[i].loid();
            int access = 0;
            if (!batch || !zel_creation::knownAccessType(*batch, loid, access)) {
                const ow_Property* stored = std::as_const(pProperties)[i].get();
                if (!stored)
                    continue;
                access = stored->accessType();
                // Only an answer read from the definition is kept.
                if (batch && stored->definition())
                    zel_creation::rememberAccessType(*batch, loid, access);
            }
            counts = access == ow_PropertyAccessType::COUNTABLE ||
                     (!skipFill && access == ow_PropertyAccessType::COUNTANDFILL);
        }
        mayCount = counts;
    });
    // Without a value to number the list stays empty; either way it is lent,
    // not made, for every filing.
    zel_filing::Lent<vc_Collection<zel_Property>> lentValues;
    vc_Collection<zel_Property>& values = lentValues.list();
    if (mayCount)
        getProperties(values, 0xff);
    for (std::uint32_t i = 0; i < values.count(); ++i) {
        zel_Property* value = values.at(i);
        ow_model::guardAccess(this, kCountersUnit, __LINE__, [&] {
            if (!value || !value->storedProperty())
                return;
            const int access = value->accessType();
            if (access != ow_PropertyAccessType::COUNTABLE &&
                (skipFill || access != ow_PropertyAccessType::COUNTANDFILL))
                return;
            const std::wstring formula = value->resolvedFormula().asWChar();
            if (formula.empty() || (!scopeNames(formula, majorType) && majorType.wstr() != L"Project"))
                return;
            zel_Property counter(value->name(), L"", this);
            zel_Property* result = access == ow_PropertyAccessType::COUNTABLE
                                       ? calculations->calcCountable(this, &counter)
                                       : calculations->calcCountAndFill(this, value->name(), &counter);
            long position = 0;
            if (!result || !findPropertyIndex(value->name().asChar(), position))
                return;
            const ow_Property* entry = std::as_const(pProperties)[std::size_t(position)].get();
            const zel_UcString newText = result->storedUcValue();
            zel_ChangeNotices::current()->propertyChanged(this, value->name().asChar(),
                                                          (entry ? entry->ucValue() : zel_UcString(L"")).asWChar(),
                                                          newText.asWChar(), access);
            // Without a value object for the number the old value stays.
            if (ow_Property* made = result->storedProperty())
                pProperties[std::size_t(position)] = made;
        });
    }
    deletePropertyList(values);
    // The object and its majors, in a set lent for the pass.
    zel_filing::Lent<vc_SSPCollection<zel_PropertyObject>> lentDone;
    recalculate(lentDone.list(), true, true, true);
    noteChangeDone();
}
