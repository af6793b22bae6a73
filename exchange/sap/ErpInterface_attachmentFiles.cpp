// ErpInterface: the request and result files of the requisitions with
// attachment positions, and the personnel number of the current user that
// goes into the request.
//
// Request: the header, then one line of cells per request line. Purchasing
// group, project element, date and marking carry over from line to line
// when a line lacks them. Summed lines (run code 4) name the markings
// they stand for and copy their count into the quantity; a deletion (run
// code 8) repeats the line of a main object once per attachment position.
//
// Result: one line of entries per data line of the file. Under run code 8
// a line without error text was deleted: it empties the requisition and
// position numbers and the attachment positions, requester and date.

#include "ErpInterface.h"

#include "ErpLineTable.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_UserManager.h"
#include "vc_FileReader.h"
#include "vc_FileWriter.h"
#include "vc_Text.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <vector>

namespace AttachmentFiles {

const wchar_t kUnitColumn[] = L"UNIT";
const wchar_t kMarkingPrefix[] = L"Gültig für Kennzeichnungsnummern: ";

vc_String joined(const std::vector<vc_String>& cells)
{
    vc_String text;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            text += L";";
        text += cells[i];
    }
    return text;
}

// A carried column: its value from the last line that had an entry for it.
struct Carried {
    int column = -1;
    vc_String value;

    void apply(ErpRecord* line, const std::vector<vc_String>& properties, std::vector<vc_String>& cells)
    {
        if (column < 0)
            return;
        if (const ErpPair* entry = ErpInterface::findRequestEntry(line, properties[size_t(column)]))
            value = entry->value;
        else
            cells[size_t(column)] = value;
    }
};

}  // namespace AttachmentFiles

bool ErpInterface::writeAttachmentRequestFile(int runCode, zel_PropertyObject* /*reference*/, const vc_String& path,
                                              const vc_String& header, ErpRecordList& lines)
{
    vc_FileWriter file;
    // A link in the file's place is replaced, never followed; a write that
    // fails leaves the earlier file.
    if (!file.openReplacing(path, false))
        return false;

    const std::vector<vc_String> fields = ErpLineTable::wordsOf(header, L";");
    std::vector<vc_String> properties;
    AttachmentFiles::Carried purchasingGroup, projectElement, date, marking;
    int personnelColumn = -1, positionColumn = -1, sumColumn = -1, quantityColumn = -1;
    for (size_t i = 0; i < fields.size(); ++i) {
        const vc_String field = vc_upper(fields[i]);
        properties.push_back(internalFieldName(field));
        const int column = int(i);
        if (field == L"EKGRP")
            purchasingGroup.column = column;
        else if (field == L"PS_PSP_PNR")
            projectElement.column = column;
        else if (field == L"BEDAT")
            date.column = column;
        else if (field == L"ZPERNR")
            personnelColumn = column;
        else if (field == L"BNFPO")
            positionColumn = column;
        else if (field == L"SUM")
            sumColumn = column;
        else if (field == L"MENGE")
            quantityColumn = column;
        if (vc_upper(properties.back()) == L"PLANT_BMK")
            marking.column = column;
    }
    const vc_String personnelNumber = personnelColumn >= 0 ? personnelNumberOfCurrentUser() : vc_String();

    bool written = file.writeLine(header);
    for (uint32_t l = 0; l < lines.count(); ++l) {
        ErpRecord* line = lines.at(l);
        if (!line)
            continue;
        const ErpPair* attachments = findRequestEntry(line, vc_String(L"SAP_BNFPO_ATTM"));
        std::vector<vc_String> cells(fields.size());
        for (size_t i = 0; i < fields.size(); ++i) {
            const ErpPair* entry = findRequestEntry(line, properties[i]);
            cells[i] = exportValue(entry ? entry->value : vc_String(), fields[i]);
            if (i + 1 < fields.size() && properties[i + 1] == AttachmentFiles::kUnitColumn) {
                cells[i + 1] = exportValue(entry ? entry->unit : vc_String(), fields[i + 1]);
                ++i;
            }
        }
        for (AttachmentFiles::Carried* carried : {&purchasingGroup, &projectElement, &date, &marking})
            carried->apply(line, properties, cells);
        if (personnelColumn >= 0)
            cells[size_t(personnelColumn)] = personnelNumber;
        if (runCode == 4) {
            if (marking.column >= 0 && attachments)
                cells[size_t(marking.column)] = AttachmentFiles::kMarkingPrefix + cells[size_t(marking.column)];
            if (sumColumn >= 0 && quantityColumn >= 0)
                cells[size_t(quantityColumn)] = cells[size_t(sumColumn)];
        }
        written = file.writeLine(AttachmentFiles::joined(cells)) && written;

        if (runCode == 8 && attachments && positionColumn >= 0) {
            // The main object's other cells once more for each attachment position.
            const vc_TokenString positions(attachments->value, vc_String(L"|"));
            for (int p = 0; p < positions.wordNumber(); ++p) {
                cells[size_t(positionColumn)] = positions.word(p);
                written = file.writeLine(AttachmentFiles::joined(cells)) && written;
            }
        }
    }
    return file.close() && written;
}

bool ErpInterface::readAttachmentResultFile(int runCode, zel_PropertyObject* reference, const vc_String& path,
                                            ErpRecordList& lines)
{
    vc_FileReader file;
    if (!file.open(path))
        return false;

    // The header is read as such even when it looks like a comment.
    const std::vector<vc_String> fields = ErpLineTable::wordsOf(file.getLine(), L";");
    std::vector<vc_String> properties;
    int errorText = -1, errorNumber = -1, requisition = -1, position = -1;
    for (size_t i = 0; i < fields.size(); ++i) {
        properties.push_back(internalFieldName(fields[i]));
        const vc_String field = vc_upper(fields[i]);
        if (field == L"FEHLER")
            errorText = int(i);
        else if (field == L"FEHLNR")
            errorNumber = int(i);
        else if (field == L"BANFN")
            requisition = int(i);
        else if (field == L"BNFPO")
            position = int(i);
    }

    const uint32_t first = lines.count();
    while (!file.eof()) {
        const vc_String text = file.getLine();
        if (vc_FileReader::isCommentLine(text))
            continue;
        const vc_TokenString cells(text, vc_String(L";"));
        const size_t present = size_t(cells.wordNumber());
        auto* line = new ErpRecord();
        for (size_t i = 0; i < fields.size() && i < present; ++i) {
            ErpPair* entry = nullptr;
            if (isReadField(fields[i]) && ErpLineTable::conditionHolds(assignLine(fields[i]), reference))
                entry = new ErpPair(importValue(cells.word(int(i))), properties[i]);
            if (i + 1 < fields.size() && properties[i + 1] == AttachmentFiles::kUnitColumn) {
                // The unit cell belongs to the entry before it.
                if (entry && isReadField(fields[i + 1]))
                    entry->unit = cells.word(int(i + 1));
                ++i;
            }
            if (entry)
                line->append(entry);
        }
        lines.append(line);
    }
    file.close();

    if (runCode == 8 && errorText >= 0 && errorNumber >= 0 && requisition >= 0 && position >= 0) {
        for (uint32_t l = first; l < lines.count(); ++l) {
            ErpRecord* line = lines.at(l);
            if (!resultValue(line, properties[size_t(errorText)]).isEmpty())
                continue;
            // Deleted: the write-back empties the requisition properties.
            for (const wchar_t* name : {L"SAP_BNFPO_ATTM", L"SAP_AFNAM", L"SAP_DATUM"})
                line->append(new ErpPair(vc_String(), vc_String(name)));
            setResultValue(line, properties[size_t(requisition)], vc_String());
            setResultValue(line, properties[size_t(position)], vc_String());
        }
    }
    return true;
}

vc_String ErpInterface::personnelNumberOfCurrentUser()
{
    ow_Database* database = getDatabaseMgr()->getDatabase();
    if (!database)
        return vc_String();
    const vc_String systemDb = database->systemDbName();
    // The user's object lies in the system database; a connection made
    // only for this look-up goes again afterwards.
    bool connectedHere = false;
    if (!systemDb.isEmpty() && !database->isConnected(systemDb))
        connectedHere = database->connectDatabase(systemDb);

    vc_String number;
    try {
        const zel_String loid = ow_UserManager::instance()->currentUserLoid();
        if (loid.length() > 0)
            if (auto* user = dynamic_cast<zel_PropertyObject*>(database->objectFromLoid(loid)))
                number = user->getPropertyValue(L"Pers_No");
    } catch (const PError&) {
        number.clear();
    }

    if (connectedHere)
        database->disconnectDatabase(systemDb);
    return number;
}
