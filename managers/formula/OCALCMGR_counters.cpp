// The counters of countable properties: the next number of a COUNTABLE
// value's counter kept on its owner, and the smallest free number of a
// COUNTANDFILL value among its siblings.

#include "OCALCMGR_detail.h"

#include "vc_Split.h"
#include "zel_CadDrawing.h"

#include "ObjectEvalUtil.h"
#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_FormattedNumber.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "vc_Settings.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyFormat.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace calcmgr;

namespace {

struct Limits {
    int step = 0;
    bool hasMinimum = false;
    bool hasMaximum = false;
    int minimum = 0;
    int maximum = 0;
    bool outside(long long number) const
    {
        return (hasMaximum && number > maximum) || (hasMinimum && number < minimum);
    }
};

// Step and limits of the object's own counter value.
Limits limitsOf(zel_Property* value)
{
    Limits limits;
    ow_PropertyDefinition* definition = value->definition();
    if (!definition)
        return limits;
    limits.step = zel_Formula::readInt(ws(zel_String(definition->step().asChar())));
    limits.hasMinimum = definition->hasMinimum();
    limits.hasMaximum = definition->hasMaximum();
    limits.minimum = int(std::trunc(std::clamp(definition->minimum(), -2147483648.0, 2147483647.0)));
    limits.maximum = int(std::trunc(std::clamp(definition->maximum(), -2147483648.0, 2147483647.0)));
    return limits;
}

// The number as the value's text: decimal, or by the display format's
// pattern for a TEXT value that has one.
std::wstring numberText(zel_Property* value, long long number)
{
    const zel_PropertyFormat* format =
        value->dataType() == ow_PropertyDataType::TEXT ? value->propertyFormat() : nullptr;
    if (format && format->format().asChar()[0] != '\0') {
        ow_FormattedNumber formatted(format->format().asChar());
        const std::wstring text = ws(formatted.format(zel_Float(double(number))));
        if (!text.empty())
            return text;
    }
    return std::to_wstring(number);
}

void hintOutOfRange(zel_PropertyObject* object, zel_Property* counter)
{
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (!errors)
        return;
    vc_String text = zel_LangInterface::langStr(vc_String(object->name().asWChar())) +
                     vc_String(counter->name().asChar()) + vc_String(L"  ") +
                     zel_LangInterface::langStr(vc_String(L"HINT_COUNTEROUTOFMINMAX"));
    if (text.wstr().size() < 40)
        text = zel_LangInterface::langStr(text);
    // A hint on the console only, as the counter is drawn on every read.
    errors->showFormatted(L"%s", text.asWChar());
}

// The owner of a COUNTABLE counter: the first direct owner of the types, or
// a plant object's project.
zel_PropertyObject* counterOwner(zel_PropertyObject* object, const std::wstring& types)
{
    vc_Collection<zel_PropertyObject> owners;
    directMajors(object, kStructureComposite, typeCodes(types, ":"), owners);
    if (owners.count())
        return owners.at(0);
    if (!dynamic_cast<zel_WorldObject*>(object))
        return nullptr;
    zel_PropertyObject* project = object->project();
    // A counter of the drawings: an object of the current project draws from the drawing open in the host.
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (zel_CadDrawing* drawing = context.currentDrawing();
        drawing && types.find(L"CadDrawing") != std::wstring::npos && project && project == context.currentProject())
        return drawing;
    return project;
}

// The counter's name: word 1, then the values of the object's properties
// the words from the last one down to word 2 name.
std::wstring counterNameOf(zel_PropertyObject* object, const zel_Formula::Words& words)
{
    std::wstring name = zel_Formula::word(words, 1);
    for (std::size_t i = words.size(); i-- > 2;)
        name += object->getPropertyValue(words[i].c_str()).wstr();
    return name;
}

// A new counter shows on the sheet "PGR_COUNTER": it gets a display format
// of its own, named after the counter and the owner's type, when it has
// none and the project database is the default one.
void giveCounterFormat(zel_PropertyObject* owner, zel_Property* counter, const std::wstring& name)
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    if (!counter->propertyFormat() && db->isDefaultDatabase(db->projectDbName())) {
        auto* format = new (PClassObject<zel_PropertyFormat>::Pointer()) zel_PropertyFormat();
        format->setName(uc(name + L"_" + ws(owner->type())));
        ow_GlobalElements* elements = owner->globalElements();
        if (!elements || !elements->addFormat(format))
            format->remove();
    }
    zel_PropertyFormat* format = counter->propertyFormat();
    if (format && format->sheets().asChar()[0] == '\0')
        format->setSheets(zel_TokenString("PGR_COUNTER", ";"));
}

struct FillEntry {
    std::string name;
    std::uintptr_t object;
};
std::vector<FillEntry> g_fillChain;

}  // namespace

zel_Property* zel_CalculationManager::calcCountable(zel_PropertyObject* object, zel_Property* value)
{
    ow_KernelState& kernel = ow_KernelState::instance();
    if (kernel.isCountersFrozen() || !object || !value || !valueOf(value).empty())
        return nullptr;
    zel_Formula::Words words = vc_split(ws(value->resolvedFormula()), L',', vc_Pieces::allOrNone);
    const auto noIncrement = std::find(words.begin(), words.end(), std::wstring(L"NOINCREMENT"));
    const bool advance = noIncrement == words.end();
    if (advance && !ObjectEvalUtil().isCountable(ow_GlobalContext::instance().currentProject(), object))
        return value;
    if (value->accessType() != ow_PropertyAccessType::COUNTABLE || words.empty())
        return nullptr;
    if (!advance)
        words.erase(noIncrement);
    zel_PropertyObject* owner = counterOwner(object, zel_Formula::word(words, 0));
    if (!owner)
        return nullptr;
    const std::wstring name = counterNameOf(object, words);
    // Two clients must not draw the same number: the counter is read and
    // advanced under the owner's update lock, re-read once locked.
    if (advance) {
        if (!owner->lockForUpdate())
            return nullptr;
        vc_SSPCollection<zel_PersistentObject> refreshed;
        owner->refresh(refreshed);
    }
    const Limits limits = limitsOf(value);
    zel_Property* counter = fetch(owner, name);
    std::wstring text;
    if (counter) {
        if (!advance) {
            text = valueOf(counter);
        } else {
            const long long current = counter->intValue();
            const long long next = current + (limits.step == 0 ? 1 : limits.step);
            if (limits.step != 0 && limits.outside(next)) {
                // Out of range no number is handed out: the last one is
                // not given a second time.
                hintOutOfRange(object, counter);
                release(owner, counter);
                return nullptr;
            }
            text = numberText(value, next);
            counter->setIntValue(int(next));
            owner->setProperty(counter, false);
        }
        release(owner, counter);
    } else {
        if (ow_KernelState::instance().isLockFree())
            return nullptr;
        ow_Database* db = getDatabaseMgr()->getDatabase();
        const vc_String remembered = db->defaultDatabaseName();
        db->setDefaultDatabase(owner->databaseName());
        auto* made = new zel_Property(zel_String(name.c_str()), 0, owner);
        db->setDefaultDatabase(remembered);
        const long long start = limits.hasMinimum ? limits.minimum : 1;
        text = numberText(value, start);
        if (advance)
            made->setIntValue(int(start));
        owner->setPropertyFrom(made);
        giveCounterFormat(owner, made, name);
        owner->deleteProperty(made);
    }
    value->setValue(uc(text));
    object->setProperty(value, false);
    return value;
}

zel_PropertyObject* zel_CalculationManager::findCounterOwner(zel_PropertyObject* object, zel_Property* value, int& step,
                                                             vc_String& counterName)
{
    counterName = vc_String();
    if (ow_KernelState::instance().isCountersFrozen() || !object || !value)
        return nullptr;
    if (value->accessType() != ow_PropertyAccessType::COUNTABLE)
        return nullptr;
    // Here "NOINCREMENT" is no switch: it counts as a word of the name.
    const zel_Formula::Words words = vc_split(ws(value->resolvedFormula()), L',', vc_Pieces::allOrNone);
    if (words.empty() || (words.size() == 1 && words[0].empty()))
        return nullptr;
    if (value->propertyFormat())
        step = limitsOf(value).step;
    zel_PropertyObject* owner = counterOwner(object, zel_Formula::word(words, 0));
    if (!owner)
        return nullptr;
    const std::wstring name = counterNameOf(object, words);
    if (zel_Property* counter = fetch(owner, name)) {
        counterName = vc_String(counter->name().asChar());
        release(owner, counter);
    }
    return owner;
}

zel_Property* zel_CalculationManager::calcCountAndFill(zel_PropertyObject* object, const zel_String& name,
                                                       zel_Property* value)
{
    if (ow_KernelState::instance().isCountersFrozen() || !object || !value || !valueOf(value).empty())
        return nullptr;
    if (object->objectState() != 2 ||
        !ObjectEvalUtil().isCountable(ow_GlobalContext::instance().currentProject(), object))
        return value;
    const zel_Formula::Words words = vc_split(ws(value->resolvedFormula()), L',', vc_Pieces::allOrNone);
    if (value->accessType() != ow_PropertyAccessType::COUNTANDFILL || words.empty())
        return nullptr;
    vc_Collection<zel_PropertyObject> owners;
    directMajors(object, kStructureComposite, typeCodes(zel_Formula::word(words, 0), ":"), owners);
    std::wstring text;
    if (owners.count() == 1 && owners.at(0)) {
        const Limits limits = limitsOf(value);
        const long long step = limits.step == 0 ? 1 : limits.step;
        vc_Collection<zel_PropertyObject> siblings;
        directSubs(owners.at(0), kStructureComposite, zel_TokenString(object->type(), ";"), siblings);
        std::vector<long long> taken;
        for (uint32_t i = 0; i < siblings.count(); ++i) {
            zel_PropertyObject* sibling = siblings.at(i);
            if (!sibling || sibling == object)
                continue;
            bool matches = true;
            for (std::size_t k = 2; k < words.size() && matches; ++k) {
                zel_Property* mine = fetch(object, words[k]);
                zel_Property* theirs = fetch(sibling, words[k]);
                matches = !(mine && theirs && valueOf(mine) != valueOf(theirs));
                release(object, mine);
                release(sibling, theirs);
            }
            if (!matches)
                continue;
            if (zel_Property* stored = sibling->getStoredProperty(name)) {
                taken.push_back(stored->intValue());
                sibling->deleteProperty(stored);
            }
        }
        // Sorted once rather than by insertion at every sibling.
        std::stable_sort(taken.begin(), taken.end());
        long long number = 1;
        if (!taken.empty() && step < taken.front()) {
            number = step;
        } else {
            for (std::size_t i = 0; i + 1 < taken.size(); ++i) {
                number = taken[i] + step;
                if (number < taken[i + 1])
                    break;
            }
            if (!taken.empty() && number >= taken.back())
                number = taken.back() + step;
        }
        if (limits.outside(number))
            hintOutOfRange(object, value);
        if (settings::Quintar.on() && ws(object->type()) == L"ZEL-PCIR" &&
            std::string(name.asChar()) == "OJM_TCOUNTER" && number >= 100) {
            if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager()) {
                std::wstring warning =
                    zel_LangInterface::langStr(zel_LangInterface::langStr(vc_String(object->name().asWChar())) +
                                               vc_String(name.asChar()) + vc_String(L"  ") +
                                               zel_LangInterface::langStr(vc_String(L"HINT_COUNTEROUTOFMINMAX")))
                        .wstr();
                if (warning.size() > 511)
                    warning.resize(511);
                errors->reportWithUser(warning.c_str());
            }
        }
        text = numberText(value, number);
    }
    value->setValue(uc(text));
    object->setProperty(value, false);
    return value;
}

zel_Property* zel_CalculationManager::calcCountAndFillGuarded(zel_PropertyObject* object, const zel_String& name,
                                                              zel_Property* value)
{
    ow_KernelState& kernel = ow_KernelState::instance();
    if (kernel.isCalculationOff() || !object || !value)
        return nullptr;
    const auto id = reinterpret_cast<std::uintptr_t>(object);
    const bool owner = !kernel.isCalculating();
    if (owner) {
        kernel.setCalculating(true);
        g_fillChain.clear();
    } else {
        for (const FillEntry& entry : g_fillChain)
            if (entry.object == id && entry.name == name.asChar())
                return value;
    }
    const std::size_t length = g_fillChain.size();
    struct Restore {
        bool owner;
        std::size_t length;
        ~Restore()
        {
            if (owner) {
                g_fillChain.clear();
                ow_KernelState::instance().setCalculating(false);
            } else if (g_fillChain.size() > length) {
                g_fillChain.resize(length);
            }
        }
    } restore{owner, length};
    g_fillChain.push_back({name.asChar(), id});
    calcCountAndFill(object, name, value);
    return nullptr;
}
