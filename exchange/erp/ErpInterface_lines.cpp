// The request and result lines of the ERP exchanges: the records of pairs
// built from objects, the request file written from them, the result file
// read back into records, and the values of result records written into the
// objects their first pair names.
#include "ErpInterface.h"

#include "ErpLineTable.h"

#include "ow_PropertyDefinition.h"
#include "vc_FileReader.h"
#include "vc_FileWriter.h"
#include "vc_Text.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <cwchar>
#include <vector>

namespace {

const wchar_t kUnitColumnName[] = L"UNIT";

vc_String textOf(const zel_UcString& text)
{
    return vc_String(text.asWChar());
}

vc_String typeCodeOf(zel_PropertyObject* object)
{
    return vc_String(object->type().asChar());
}

using ErpLineTable::joined;
using ErpLineTable::wordsOf;

// The number text of a converted magnitude: as many digits as the number
// needs, without the noise of the last binary digits.
vc_String numberText(double number)
{
    vc_String text;
    text.format(L"%.15g", number);
    return text;
}

// The unit of a descriptive pair: the unit of a magnitude (its view unit,
// its definition's unit or its format's unit), nothing for any other
// property.
vc_String descriptiveUnit(zel_Property& property)
{
    const ow_PropertyDefinition* definition = property.definition();
    if (!definition || definition->dataType() != ow_PropertyDataType::MAGNITUDE)
        return vc_String();
    vc_String unit = textOf(property.viewUnit());
    if (unit.isEmpty())
        unit = textOf(property.definitionUnit());
    if (unit.isEmpty())
        if (const zel_PropertyFormat* format = property.propertyFormat())
            unit = textOf(format->unit());
    return unit;
}

// A result column whose assignment line names a project property in its
// third word is taken only when the project's property shows the value of
// the fourth word (or the project lacks the property).
}  // namespace

void ErpInterface::buildRequestLines(zel_PropertyObject* project, vc_Collection<zel_PropertyObject>& objects,
                                     const vc_TokenString& fields, ErpRecordList& records, bool descriptive,
                                     const vc_TokenString* typeFields, bool formatted)
{
    const vc_String emptyValue =
        currentCommand && currentCommand->interfaceType == L"PDV-A" ? vc_String(L"NULL") : vc_String();
    const std::vector<vc_String> generalFields = wordsOf(fields, L";");
    const std::vector<vc_String> typeEntries = typeFields ? wordsOf(*typeFields, L"|") : std::vector<vc_String>();

    for (uint32_t o = 0; o < objects.count(); ++o) {
        zel_PropertyObject* object = objects.at(o);
        if (!object)
            continue;
        auto* record = new ErpRecord();
        const vc_String typeCode = typeCodeOf(object);

        std::vector<vc_String> names = generalFields;
        for (const vc_String& entry : typeEntries) {
            const std::vector<vc_String> words = wordsOf(entry, L";");
            if (words.empty() || words[0] != typeCode)
                continue;
            names.insert(names.end(), words.begin() + 1, words.end());
            break;
        }

        if (descriptive) {
            record->append(new ErpPair(zel_LangInterface::langStr(typeCode), vc_String(L"<VSKR_OBJTYPE_FULL>")));
            record->append(new ErpPair(typeCode, vc_String(L"<VSKR_OBJTYPE_INT>")));
        }

        for (size_t k = 0; k < names.size(); ++k) {
            const vc_String& field = names[k];
            const vc_String propertyName = exchangeAttributeName(field.asWChar(), typeCode);
            if (propertyName.isEmpty())
                continue;  // hidden for this command and type
            zel_OwnedProperty property(object, zel_UcString(propertyName.asWChar()));
            if (!property)
                continue;

            const bool empty = property->isEmpty();
            vc_String value;
            if (empty) {
                value = emptyValue;
            } else if (descriptive) {
                value = textOf(property->displayText());
                if (value.left(9) == L"999999999")
                    value.clear();
            } else if (formatted) {
                value = textOf(property->formattedValue());
                if (value == L"---")
                    value.clear();
            } else {
                value = textOf(property->value());
            }

            if (field == L"SAP_DELIVERY" && project) {
                // The object names a property of the project; its value is sent.
                zel_OwnedProperty delivery(project, zel_UcString(property->value()));
                if (delivery) {
                    value = textOf(delivery->value());
                }
            }
            cleanValue(value);

            // Outside descriptive mode a "UNIT" word after the field asks for the
            // value's unit: the view unit, the value converted into it.
            const bool withUnit = !descriptive && k + 1 < names.size() && names[k + 1] == kUnitColumnName;
            vc_String unit;
            if (withUnit) {
                const vc_String viewUnit = textOf(property->viewUnit());
                unit = textOf(property->definitionUnit());
                if (!viewUnit.isEmpty() && viewUnit != unit) {
                    unit = viewUnit;
                    // An empty value stays the empty value: there is nothing to convert.
                    if (!empty) {
                        value = numberText(property->magnitude().valueIn(zel_UcString(viewUnit.asWChar())));
                        cleanValue(value);
                    }
                }
            }

            if (descriptive)
                unit = descriptiveUnit(*property);
            else if (withUnit)
                ++k;
            record->append(new ErpPair(value, field, unit));
        }
        records.append(record);
    }
}

bool ErpInterface::writeRequestFile(zel_PropertyObject* /*project*/, const vc_String& path, const vc_String& fields,
                                    ErpRecordList& records)
{
    vc_FileWriter file;
    if (!file.openReplacing(path, unicodeExchange))
        return false;

    const std::vector<vc_String> columns = wordsOf(fields, L";");
    std::vector<vc_String> internal;
    internal.reserve(columns.size());
    const bool summing = currentCommand && currentCommand->sum;
    int afnamColumn = -1;
    int sumAddToColumn = -1;
    int plantColumn = -1;
    for (size_t c = 0; c < columns.size(); ++c) {
        internal.push_back(internalFieldName(columns[c]));
        const vc_String name = vc_upper(columns[c]);
        if (name == L"AFNAM")
            afnamColumn = int(c);
        else if (summing && name == currentCommand->sumAddTo)
            sumAddToColumn = int(c);
        if (vc_upper(internal.back()) == L"PLANT_BMK")
            plantColumn = int(c);
    }
    const vc_String requester = afnamColumn >= 0 ? currentUserName() : vc_String();

    bool written = file.writeLine(fields);
    for (uint32_t r = 0; r < records.count(); ++r) {
        ErpRecord* record = records.at(r);
        std::vector<vc_String> values(columns.size());
        for (size_t c = 0; c < columns.size(); ++c) {
            const ErpPair* pair = findPairByName(record, internal[c]);
            values[c] = exportValue(pair ? pair->value : vc_String(), columns[c]);
            if (c + 1 < columns.size() && internal[c + 1] == kUnitColumnName) {
                values[c + 1] = exportValue(pair ? pair->unit : vc_String(), columns[c + 1]);
                ++c;
            }
        }
        if (plantColumn >= 0 && summing) {
            const vc_String plants = joined(wordsOf(values[plantColumn], L","), L", ");
            values[plantColumn] = plants;
            if (sumAddToColumn >= 0) {
                vc_String& addTo = values[sumAddToColumn];
                if (!addTo.isEmpty())
                    addTo += L"||";
                addTo += currentCommand->sumPrefix;
                addTo += plants;
            }
        }
        if (afnamColumn >= 0)
            values[afnamColumn] = requester;
        written = file.writeLine(joined(values, L";")) && written;
    }
    // A write that failed leaves the earlier request file as it was.
    return file.close() && written;
}

bool ErpInterface::readResultFile(zel_PropertyObject* project, const vc_String& path, ErpRecordList& records)
{
    vc_FileReader file;
    if (!file.open(path))
        return false;

    const std::vector<vc_String> columns = wordsOf(file.getLine(), L";");
    std::vector<vc_String> internal;
    internal.reserve(columns.size());
    for (const vc_String& column : columns)
        internal.push_back(internalFieldName(column));

    while (!file.eof()) {
        const vc_String line = file.getLine();
        if (vc_String(line).trim().isEmpty() || vc_FileReader::isCommentLine(line))
            continue;
        const vc_TokenString words(line, vc_String(L";"));
        const size_t present = size_t(words.wordNumber());
        auto* record = new ErpRecord();
        for (size_t c = 0; c < columns.size() && c < present; ++c) {
            ErpPair* pair = nullptr;
            if (isReadField(columns[c]) && ErpLineTable::conditionHolds(assignLine(columns[c]), project))
                pair = new ErpPair(importValue(words.word(int(c))), internal[c]);
            if (c + 1 < columns.size() && internal[c + 1] == kUnitColumnName) {
                // The unit column belongs to the field before it.
                if (pair && isReadField(columns[c + 1]))
                    pair->unit = words.word(int(c + 1));
                ++c;
            }
            if (pair)
                record->append(pair);
        }
        records.append(record);
    }
    file.close();
    return true;
}

void ErpInterface::writeBackResults(zel_PropertyObject* /*project*/, ErpRecordList& records)
{
    const bool fast = isSapFastUpdate();
    for (uint32_t r = 0; r < records.count(); ++r) {
        const ErpRecord* record = records.at(r);
        if (!record)
            continue;
        ErpLineTable::writeLineBack(
            *record,
            [](uint32_t, const ErpPair& pair) {
                const vc_String& field = pair.field;
                return field != L"P_LOID" && field != L"SUMLOIDS" && field != L"SUM";
            },
            fast);
    }
}
