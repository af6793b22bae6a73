#include "owu_ImportFromJet.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "owu_JetHelper.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "zel_JetInterface.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <vector>

namespace owu_ImportFromJet_cpp {

// Buffer sizes of the table interface: the field list, a value, a unit.
constexpr int kFieldListSize = 20000;
constexpr int kValueSize = 1000;
constexpr int kUnitSize = 100;

bool isUnitColumn(const vc_String& propertyName)
{
    if (propertyName.strstr(vc_String(L"NAME_UNIT")))
        return true;
    const vc_String text = zel_LangInterface::langStr(vc_String(L"NAME_UNIT"));
    return !text.isEmpty() && propertyName.strstr(text);
}

bool fieldValue(int field, int size, vc_String& value)
{
    std::vector<wchar_t> buffer(static_cast<std::size_t>(size), 0);
    jet_Datatype type = 0;
    if (zel_JetInterface::jetInter()->getFieldValue(field, buffer.data(), size, type) != 0)
        return false;
    value = vc_String(buffer.data());
    return true;
}

// The current table's field names and the property names they stand for.
bool readNames(std::vector<vc_String>& fields, std::vector<vc_String>& properties)
{
    fields.clear();
    properties.clear();
    std::vector<wchar_t> buffer(kFieldListSize, 0);
    if (zel_JetInterface::jetInter()->getTableFields(buffer.data(), kFieldListSize) != 0)
        return false;
    for (std::wstring& field : vc_split(buffer.data(), L';', vc_Pieces::allOrNone))
        fields.emplace_back(std::move(field));
    owu_JetHelper helper;
    for (const vc_String& field : fields)
        properties.push_back(helper.propertyName(field));
    return true;
}

}  // namespace owu_ImportFromJet_cpp

owu_ImportFromJet::owu_ImportFromJet(const vc_String& fileName, const vc_String& tableName)
    : m_fileName(fileName), m_tableName(tableName)
{
    owu_JetHelper::enableAdo64Com32();
    const int dot = [&] {
        int last = -1;
        for (int at = m_fileName.find(L'.'); at >= 0; at = m_fileName.find(L'.', at + 1))
            last = at;
        return last;
    }();
    m_extension = dot >= 0 ? m_fileName.mid(dot + 1) : m_fileName;
    m_extension.toUpper();
}

owu_ImportFromJet::~owu_ImportFromJet() = default;

vc_String owu_ImportFromJet::lastError() const
{
    return vc_String(zel_JetInterface::jetInter()->getLastError());
}

bool owu_ImportFromJet::openDatabase()
{
    if (m_fileName.isEmpty())
        return false;
    zel_JetInterface* jet = zel_JetInterface::jetInter();
    int result = 0;
    if (m_extension == L"XLS") {
        vc_String connect(L"Excel 8.0;DATABASE=");
        connect += m_fileName;
        result = jet->openDB(L"", true, false, connect.asWChar());
    } else {
        const vc_String provider = settings::AdoProvider.text();
        zel_JetInterface::setDriver(provider.asWChar());
        jet->closeDB();
        result = jet->openDB(m_fileName.asWChar(), true, false, nullptr);
    }
    if (result != 0)
        return false;
    m_open = true;
    return true;
}

bool owu_ImportFromJet::closeDatabase()
{
    if (!m_open)
        return true;
    if (zel_JetInterface::jetInter()->closeDB() != 0)
        return false;
    m_open = false;
    return true;
}

bool owu_ImportFromJet::openTable()
{
    if (!m_open)
        return false;
    zel_JetInterface* jet = zel_JetInterface::jetInter();
    return jet->openTable(m_tableName.asWChar()) == 0 && jet->openTableRecord() == 0;
}

bool owu_ImportFromJet::closeTable()
{
    if (!m_open)
        return false;
    return zel_JetInterface::jetInter()->closeTable() == 0;
}

bool owu_ImportFromJet::readFieldNames(vc_TokenString& fieldNames, vc_TokenString& propertyNames)
{
    owu_JetHelper::enableAdo64Com32();
    fieldNames = vc_TokenString(vc_String(), vc_String(L";"));
    propertyNames = vc_TokenString(vc_String(), vc_String(L";"));
    std::vector<vc_String> fields, properties;
    if (!owu_ImportFromJet_cpp::readNames(fields, properties))
        return false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fieldNames.addWord(fields[i]);
        propertyNames.addWord(properties[i]);
    }
    return true;
}

bool owu_ImportFromJet::importRecords()
{
    using namespace owu_ImportFromJet_cpp;
    owu_JetHelper::enableAdo64Com32();
    zel_JetInterface* jet = zel_JetInterface::jetInter();
    if (jet->firstRecord() != 0)
        return false;
    zel_PropertyObject* current = ow_GlobalContext::instance().currentProject();
    const int fields = jet->getFields();
    std::vector<vc_String> fieldNames, names;
    if (!readNames(fieldNames, names))
        return false;
    names.resize(static_cast<std::size_t>(fields > 0 ? fields : 0));
    int key = -1;
    for (int i = 0; i < fields && key < 0; ++i)
        if (names[static_cast<std::size_t>(i)] == L"P_loid")
            key = i;
    if (key < 0)
        return false;
    std::vector<bool> unitColumn(names.size(), false);
    for (std::size_t i = 0; i < names.size(); ++i)
        unitColumn[i] = isUnitColumn(names[i]);

    ow_Database* database = getDatabaseMgr() ? getDatabaseMgr()->getDatabase() : nullptr;
    do {
        vc_String loid;
        if (!database || !fieldValue(key, kValueSize, loid))
            continue;
        auto* object = dynamic_cast<zel_PropertyObject*>(database->objectFromLoid(zel_String(loid.asChar())));
        if (!object)
            continue;
        zel_PropertyObject* project = object->project();
        if (project && project != current)
            continue;
        for (int column = 0; column < fields; ++column) {
            if (column == key)
                continue;
            const bool withUnit = column + 1 < fields && unitColumn[static_cast<std::size_t>(column + 1)];
            zel_OwnedProperty property(object, zel_UcString(names[static_cast<std::size_t>(column)].asWChar()));
            if (!property)
                continue;
            vc_String value, unit;
            if (fieldValue(column, kValueSize, value)) {
                const bool hasUnit = withUnit && fieldValue(column + 1, kUnitSize, unit);
                // With a unit the number is compared in that unit: "1500" in
                // metres differs from 1500 millimetres, whose text is the same.
                double present = 0.0;
                const bool differs = hasUnit ? !property->valueInUnit(zel_UcString(unit.asWChar()), present) ||
                                                   present != value.asDouble()
                                             : value.wstr() != property->formattedValue().asWChar();
                if (differs) {
                    if (hasUnit)
                        property->setMagnitudeValue(value.asDouble(), zel_UcString(unit.asWChar()));
                    else
                        property->setValue(value.asWChar());
                    object->setProperty(property.get(), true);
                }
            }
        }
    } while (jet->nextRecord() == 0);
    return true;
}

bool owu_ImportFromJet::run()
{
    if (!openDatabase())
        return false;
    bool imported = false;
    if (openTable()) {
        const bool records = importRecords();
        const bool closed = closeTable();
        imported = records && closed;
    }
    const bool closed = closeDatabase();
    return imported && closed;
}

bool owu_ImportFromJet::readRecords(vc_ObjectCollection<vc_ObjectCollection<vc_TokenString>>& records)
{
    owu_JetHelper::enableAdo64Com32();
    zel_JetInterface* jet = zel_JetInterface::jetInter();
    if (jet->firstRecord() != 0)
        return false;
    const int fields = jet->getFields();
    std::vector<vc_String> fieldNames, names;
    owu_ImportFromJet_cpp::readNames(fieldNames, names);
    names.resize(static_cast<std::size_t>(fields > 0 ? fields : 0));
    do {
        auto* record = new vc_ObjectCollection<vc_TokenString>;
        for (int i = 0; i < fields; ++i) {
            vc_String value;
            if (!owu_ImportFromJet_cpp::fieldValue(i, owu_ImportFromJet_cpp::kValueSize, value))
                continue;
            vc_String text = names[static_cast<std::size_t>(i)];
            text += L";";
            text += value;
            record->append(new vc_TokenString(text, vc_String(L";")));
        }
        records.append(record);
    } while (jet->nextRecord() == 0);
    return true;
}
