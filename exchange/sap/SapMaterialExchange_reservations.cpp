// The object runs of the material exchange: plant objects go to SAP through
// the bridge, one line each or summed into lines of equal key values, and the
// values SAP answers go back into the objects the lines name. The
// reservation runs are here, with the run frame the export, clean-up and
// change runs share with them.

#include "SapMaterialExchange.h"

#include "ErpLineTable.h"
#include "ow_GlobalContext.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_SumBuilder.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <memory>
#include <string>

namespace {

// The wait display of a run (nothing is shown while no error manager is
// registered).
class WaitDisplay {
public:
    explicit WaitDisplay(const wchar_t* startKey) { SapMaterialExchange::showWaitStart(startKey); }
    void step(const wchar_t* key, int number) { SapMaterialExchange::showWaitStep(key, number); }
    void end(const wchar_t* key) { SapMaterialExchange::showWaitEnd(key); }
};

// The object's property of that name for the time of a test.
class HeldProperty {
public:
    HeldProperty(zel_PropertyObject* object, const wchar_t* name)
        : m_object(object), m_property(object->getProperty(zel_UcString(name)))
    {}
    ~HeldProperty()
    {
        if (m_property)
            m_object->deleteProperty(m_property);
    }
    HeldProperty(const HeldProperty&) = delete;
    HeldProperty& operator=(const HeldProperty&) = delete;

    bool exists() const { return m_property != nullptr; }
    std::wstring shown() const
    {
        if (!m_property)
            return std::wstring();
        vc_String text(m_property->displayText().asWChar());
        return text.trim().wstr();
    }
    // No value: nothing shown, or the empty mark (shown as "---").
    bool blank() const { return !m_property || m_property->isEmpty() || shown().empty() || shown() == L"---"; }

private:
    zel_PropertyObject* m_object;
    zel_Property* m_property;
};

bool isSent(SapMaterialExchange::SapSelection selection, zel_PropertyObject* object)
{
    using Selection = SapMaterialExchange::SapSelection;
    if (selection == Selection::all)
        return true;
    if (!object)
        return false;
    if (selection == Selection::openReservation) {
        const HeldProperty number(object, L"SAP_RESNO");
        return number.exists() && vc_String(number.shown()).asInt() <= 0;
    }
    const HeldProperty orderInfo(object, L"SAP_ORDERINFO");
    if (!orderInfo.exists() || orderInfo.shown() != L"1")
        return false;
    const HeldProperty material(object, L"SAP_MATNO");
    if (selection == Selection::toExport)
        return !material.exists() || material.blank();
    const HeldProperty position(object, L"SAP_POS");
    return position.exists() && position.blank() && material.exists() && !material.blank();
}

// Removes from the caller's collection what the run does not send.
void select(SapMaterialExchange::SapSelection selection, vc_Collection<zel_PropertyObject>& objects)
{
    for (uint32_t i = 0; i < objects.count();) {
        if (isSent(selection, objects.at(i)))
            ++i;
        else
            objects.removeAt(i);
    }
}

bool listed(const wchar_t* const* names, const vc_String& name)
{
    for (; names && *names; ++names)
        if (name == *names)
            return true;
    return false;
}

// Sum lines owned for the time of a run.
struct SumLines : vc_Collection<zel_PropertyObject> {
    ~SumLines() override
    {
        for (uint32_t i = 0; i < count(); ++i)
            delete at(i);
        clear();
    }
};

}  // namespace

void SapMaterialExchange::clearItems(SapItemList& items)
{
    for (uint32_t i = 0; i < items.count(); ++i)
        if (SapExchangeLine* item = items.at(i))
            item->clearAndDestroy();
    items.clearAndDestroy();
}

bool SapMaterialExchange::createReservations(vc_Collection<zel_PropertyObject>& objects, int kind)
{
    static const wchar_t* const summed[] = {L"PLANT_BMK", L"SAP_QUANTITY", nullptr};
    if (kind == 1)
        return runObjectExchange(
            {4, 4, 4, L"RES_CS", L"WAIT_START_SAP_RESERVE", SapSelection::openReservation, true, true, nullptr, false},
            objects);
    if (kind == 2)
        return runObjectExchange(
            {8, 8, 8, L"RES_NCS", L"WAIT_START_SAP_RESERVE", SapSelection::openReservation, true, true, summed, false},
            objects);
    return false;
}

bool SapMaterialExchange::reserveMaterials(vc_Collection<zel_PropertyObject>& objects)
{
    static const wchar_t* const summed[] = {L"SAP_QUANTITY", nullptr};
    return runObjectExchange(
        {2, 2, 2, L"RES", L"WAIT_START_SAP_RESERVE", SapSelection::toReserve, false, true, summed, false}, objects);
}

bool SapMaterialExchange::runObjectExchange(const SapObjectRun& run, vc_Collection<zel_PropertyObject>& objects)
{
    vc_String parameterFile, fields, requestFile, resultFile, assignFile, defaultFile, configFile;
    if (!readSapParameterFile(run.runMode, parameterFile, fields, requestFile, resultFile, assignFile, defaultFile,
                              configFile))
        return false;
    readAssignTable(assignFile);
    readDefaultTable(defaultFile);
    readConfigTable(configFile);

    vc_TokenString names;
    const vc_TokenString fieldWords(fields);
    for (int i = 0; i < fieldWords.wordNumber(); ++i)
        names.addWord(sapPropertyName(fieldWords.word(i)));

    WaitDisplay wait(run.startText);
    zel_PropertyObject* first = objects.count() ? objects.at(0) : nullptr;
    zel_PropertyObject* project = run.withProject && first ? first->project() : nullptr;
    select(run.selection, objects);
    if (objects.count() == 0 && run.stopWhenNoneLeft) {
        wait.end(L"WAIT_READY");
        return true;
    }

    SapItemList items;
    vc_String header = fields;
    if (run.sumValues) {
        wait.step(L"WAIT_SAP_SUM_OBJECTS", 1);
        vc_String values(L"SUMLOIDS;SUM");
        vc_String keys;
        for (int i = 0; i < names.wordNumber(); ++i) {
            const vc_String name = names.word(i);
            vc_String& list = listed(run.sumValues, name) ? values : keys;
            if (&list == &values || !keys.isEmpty())
                list += L";";
            list += name;
        }
        zel_SumBuilder summer(zel_UcTokenString(zel_UcString(keys.asWChar()), L";"));
        SumLines lines;
        summer.buildSumsWithColumns(zel_TokenString(zel_String(values.asChar()), ";"), objects, lines);
        wait.step(L"WAIT_EXPORT_TO_SAP", 2);
        const vc_TokenString sumNames(names.isEmpty() ? vc_String(L"SUMLOIDS;SUM") : L"SUMLOIDS;SUM;" + names);
        buildObjectItems(project, lines, sumNames, items);
        header = L"SUMLOIDS;SUM;" + fields;
    } else {
        if (run.showSumStep)
            wait.step(L"WAIT_SAP_SUM_OBJECTS", 1);
        wait.step(L"WAIT_EXPORT_TO_SAP", 2);
        buildObjectItems(project, objects, names, items);
    }
    const bool written = writeMaterialRequest(run.requestMode, project, requestFile, header, items);
    clearItems(items);
    if (!written) {
        wait.end(L"WAIT_ERROR");
        return false;
    }

    // Shows step 3; a bridge that cannot start closes the wait display
    // before its message is shown.
    if (!runBridge(parameterFile, vc_String(run.bridgeMode)))
        return false;
    wait.step(L"WAIT_READ_FROM_SAP", 8);
    const bool read = readMaterialResult(run.resultMode, project, resultFile, items);
    wait.step(L"WAIT_SAP_ACTUAL_PRJ_DATA", 9);
    writeItemsToObjects(items);
    clearItems(items);
    wait.end(L"WAIT_READY");
    return read;
}

void SapMaterialExchange::buildObjectItems(zel_PropertyObject* project, vc_Collection<zel_PropertyObject>& objects,
                                           const vc_TokenString& names, SapItemList& items)
{
    for (uint32_t o = 0; o < objects.count(); ++o) {
        zel_PropertyObject* object = objects.at(o);
        auto* item = new SapExchangeLine();
        for (int n = 0; object && n < names.wordNumber(); ++n) {
            const vc_String name = names.word(n);
            zel_OwnedProperty property(object, zel_UcString(name.asWChar()));
            if (!property)
                continue;
            vc_String value(property->value().asWChar());
            if (project && name == L"SAP_DELIVERY") {
                if (zel_OwnedProperty delivery{project, zel_UcString(value.asWChar())}) {
                    value = vc_String(delivery->value().asWChar());
                }
            }
            // A ";" of the value stays in it; the request writes it as "¦".
            auto* entry = new ErpPair(value, vc_String(property->name().asChar()));
            if (names.word(n + 1) == L"UNIT") {
                const zel_PropertyFormat* format = property->propertyFormat();
                entry->unit = vc_String(format ? format->unit().asWChar() : property->definitionUnit().asWChar());
                ++n;
            }
            property.reset();
            item->append(entry);
        }
        items.append(item);
    }
}

void SapMaterialExchange::writeItemsToObjects(SapItemList& items)
{
    // The first two entries are the line's ids (the LOIDs and the count, or
    // the first fields of an unsummed line): never written back.
    for (uint32_t i = 0; i < items.count(); ++i)
        if (const SapExchangeLine* item = items.at(i))
            ErpLineTable::writeLineBack(
                *item, [](uint32_t index, const ErpPair&) { return index >= 2; }, false);
}
