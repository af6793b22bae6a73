// The MK exchange with an Access database (export and import commands).
#include "zel_MKExchange.h"

#include "giu_FileDialogUtil.h"
#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "owu_DefaultObjectUtil.h"
#include "owu_JetHelper.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_Split.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_JetInterface.h"
#include "zel_LangInterface.h"
#include "zel_ObjectCopier.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectSorter.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace zel_MKExchange_cpp {

constexpr const wchar_t* kMkType = L"ZEL-MCLI";
constexpr int kLevels = zel_MKMapping::kMaxLevels + 1;  // level 0 is the MK row

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// A message with its detail (a path or a table name) on the error manager's
// message output; nothing without an error manager.
void message(const wchar_t* key, const std::wstring& detail = std::wstring())
{
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (errors == nullptr)
        return;
    std::wstring line = text(key);
    if (!detail.empty())
        line += L" " + detail;
    errors->showText(line.c_str());
}

int number(const std::wstring& word)
{
    return static_cast<int>(std::wcstol(word.c_str(), nullptr, 10));
}

// Asks the database file: the export's in save mode (it may create the
// file), the import's in open mode, since a save dialog would ask
// whether to replace the very file the import is to read.
std::wstring chooseDatabase(bool create)
{
    const std::wstring initial = owu_JetHelper().defaultDatabasePath().wstr();
    giu_FileDialogUtil files;
    return files
        .selectFile(zel_UcString(text(L"ASK_ACCESSDBNAME").c_str()), zel_UcString(L"*.mdb|*.mdb||"),
                    zel_UcString(initial.c_str()), create ? giu_FileDialogUtil::kSave : giu_FileDialogUtil::kOpen)
        .asWChar();
}

// A table name; empty when cancelled or without a main view.
std::wstring askTable(const wchar_t* defaultName)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return std::wstring();
    bool confirmed = false;
    const zel_UcString answer = view->askText(confirmed, text(L"TITLE_ASK_ACCESSTABLENAME").c_str(), defaultName,
                                              text(L"ASK_ACCESSTABLENAME").c_str(), zel_MessageArgs());
    return confirmed ? std::wstring(answer.asWChar()) : std::wstring();
}

void beginBusy()
{
    giu_GuiContext::instance().beginBusy();
}
void endBusy()
{
    giu_GuiContext::instance().endBusy();
}

// Asks the database file and the header table's name and opens the file
// (create: the export makes a file that is not there yet). Null when the user
// cancels or, after its message, when the file cannot be opened; else the
// database is open and the busy cursor on.
zel_JetInterface* openDatabase(bool create, std::wstring& header)
{
    const std::wstring path = chooseDatabase(create);
    if (path.empty())
        return nullptr;
    header = askTable(L"HEADER");
    if (header.empty())
        return nullptr;
    beginBusy();
    zel_JetInterface* jet = zel_JetInterface::jetInter();
    if (jet->openDB(path.c_str(), true, false, nullptr) == 0 || (create && jet->createDB(path.c_str()) == 0))
        return jet;
    message(create ? L"ERROR_CANNOTCREATEACCESSFILE" : L"ERROR_CANNOTOPENACCESSFILE", path);
    endBusy();
    return nullptr;
}

// Ends an exchange that cannot go on: its message, the database closed, the
// busy cursor off.
void abandon(zel_JetInterface* jet, const wchar_t* key, const std::wstring& detail)
{
    message(key, detail);
    jet->closeDB();
    endBusy();
}

// The kind a field is created with, and the kind its value is written with
// (the header record writes no value into L fields); -1 for none.
int createKind(wchar_t type)
{
    switch (type) {
    case L'T':
        return zel_JetInterface::Text;
    case L'L':
        return zel_JetInterface::Integer;
    case L'O':
        return zel_JetInterface::Number;
    case L'D':
        return zel_JetInterface::DateTime;
    default:
        return -1;
    }
}
int valueKind(wchar_t type, bool header)
{
    switch (type) {
    case L'T':
        return zel_JetInterface::Text;
    case L'L':
        return header ? -1 : zel_JetInterface::Integer;
    case L'O':
    case L'D':
        return zel_JetInterface::Number;
    default:
        return -1;
    }
}

// Writes the object's formatted value of the field's property into field
// position; nothing when the object has no such property or the field no
// value kind.
void writeValue(zel_JetInterface* jet, int position, const zel_MKMapping::Field& field, zel_PropertyObject* object,
                bool header)
{
    const int kind = valueKind(field.type, header);
    if (object == nullptr || kind < 0)
        return;
    zel_OwnedProperty property(object, zel_UcString(field.property.c_str()));
    if (!property)
        return;
    std::wstring value = property->formattedValue().asWChar();
    property.reset();
    if (field.type == L'T')
        value = value.substr(0, static_cast<std::size_t>(std::clamp(field.length, 0, zel_MKMapping::kMaxText)));
    jet->setField(position, value.c_str(), kind);
}

// The text of field position of the current record; false when it cannot be
// read (empty fields included).
bool readField(zel_JetInterface* jet, int position, std::wstring& value)
{
    wchar_t buffer[zel_MKMapping::kMaxText + 1] = {};
    jet_Datatype type = zel_JetInterface::Text;
    if (jet->getFieldValue(position, buffer, zel_MKMapping::kMaxText + 1, type) != 0)
        return false;
    value = buffer;
    return true;
}

// Gives the object's property of the name the field text when its formatted
// text differs; nothing when the object lacks the property.
void importValue(zel_PropertyObject* object, const std::wstring& name, const std::wstring& value)
{
    zel_OwnedProperty property(object, zel_UcString(name.c_str()));
    if (!property)
        return;
    if (std::wstring(property->formattedValue().asWChar()) != value) {
        property->setValue(value.c_str());
        object->setProperty(property.get(), true);
    }
}

// The object manager the import makes its objects with: the session's,
// else the one stored in the definition database, which is registered then
// (nothing may have needed it yet in this session).
zel_ObjectManager* objectManager()
{
    return owu_DefaultObjectUtil::ensureObjectManager() ? ow_GlobalContext::instance().objectManager() : nullptr;
}

}  // namespace zel_MKExchange_cpp

namespace mkx = zel_MKExchange_cpp;

// --- mapping files -----------------------------------------------------------------------------------------------

bool zel_MKMapping::read(const vc_String& path)
{
    fields.clear();
    levels.clear();
    vc_FileReader reader;
    if (path.isEmpty() || !reader.open(path))
        return false;
    bool levelLines = false;
    while (!reader.eof()) {
        std::wstring line = reader.getLine().wstr();
        while (!line.empty() && (line.back() == L'\r' || line.back() == L'\n'))
            line.pop_back();
        if (line.empty())
            continue;
        const std::vector<std::wstring> w = vc_split(line, L';');
        if (levelLines) {
            Level level;
            level.property = w[0];
            level.entries = w.size() > 1 ? mkx::number(w[1]) : 0;
            levels.push_back(level);
            continue;
        }
        if (line[0] == L'@') {
            levelLines = true;
            continue;
        }
        Field field;
        field.field = w[0];
        field.property = w.size() > 1 ? w[1] : std::wstring();
        const wchar_t letter = w.size() > 2 && !w[2].empty() ? w[2][0] : 0;
        field.type = mkx::createKind(letter) >= 0 ? letter : 0;
        field.length = w.size() > 3 ? mkx::number(w[3]) : 0;
        field.level = w.size() > 4 ? mkx::number(w[4]) : 0;
        field.creates = w.size() > 5 ? mkx::number(w[5]) : 0;
        field.counts = w.size() > 6 ? mkx::number(w[6]) : 0;
        // A level outside the model carries nothing.
        if (field.level < 0 || field.level > kMaxLevels)
            field.level = -1;
        fields.push_back(field);
        if (static_cast<int>(fields.size()) >= kMaxFields)
            break;
    }
    return true;
}

// --- what both directions share ----------------------------------------------------------------------------------

zel_MKExchangeCmd::zel_MKExchangeCmd() = default;

zel_MKExchangeCmd::zel_MKExchangeCmd(zel_PropertyObject* anchor, const vc_String& headerMapping,
                                     const vc_String& tableMapping)
    : m_anchor(anchor), m_headerMapping(headerMapping), m_tableMapping(tableMapping)
{
    owu_JetHelper::enableAdo64Com32();
}

bool zel_MKExchangeCmd::readMapping(bool header)
{
    return m_mapping.read(header ? m_headerMapping : m_tableMapping);
}

int zel_MKExchangeCmd::step()
{
    readMapping(true);
    if (m_anchor != nullptr)
        exchange();
    return 1;
}

// --- export ------------------------------------------------------------------------------------------------------

zel_MKExportCmd::zel_MKExportCmd() = default;

zel_MKExportCmd::zel_MKExportCmd(zel_PropertyObject* anchor, const vc_String& headerMapping,
                                 const vc_String& tableMapping)
    : zel_MKExchangeCmd(anchor, headerMapping, tableMapping)
{}

void zel_MKExportCmd::exportToAccess()
{
    std::wstring header;
    zel_JetInterface* jet = mkx::openDatabase(true, header);
    if (jet == nullptr)
        return;
    // Replaces a table of the name; the other tables of the file stay.
    auto freshTable = [jet](const std::wstring& name) {
        if (jet->openTable(name.c_str()) == 0)
            jet->deleteTable(name.c_str());
        return jet->newTable(name.c_str()) == 0;
    };
    if (!freshTable(header))
        return mkx::abandon(jet, L"ERROR_CANNOTCREATEACCESSTABLE", header);
    if (!createFields())
        return mkx::abandon(jet, L"ERROR_CANNOTWRITETABLE", std::wstring());
    if (!writeHeaderRecord())
        mkx::message(L"ERROR_CANNOTWRITETABLELINE");
    jet->closeTable();

    readMapping(false);
    const std::wstring table = mkx::askTable(L"TABLE");
    mkx::beginBusy();
    if (!freshTable(table))
        return mkx::abandon(jet, L"ERROR_CANNOTCREATEACCESSTABLE", table);
    if (!createFields())
        return mkx::abandon(jet, L"ERROR_CANNOTWRITETABLE", std::wstring());
    if (!writeRows())
        mkx::message(L"ERROR_CANNOTWRITETABLELINE");
    // The file is written when it is closed: a failed write is a failed
    // export, and the old file stays.
    if (jet->closeDB() != 0)
        mkx::message(L"ERROR_CANNOTWRITETABLE", jet->getLastError());
    mkx::endBusy();
}

bool zel_MKExportCmd::createFields()
{
    zel_JetInterface* jet = zel_JetInterface::jetInter();
    for (const zel_MKMapping::Field& field : m_mapping.fields) {
        const int kind = mkx::createKind(field.type);
        if (kind < 0)
            continue;
        const int length = field.type == L'T' ? std::clamp(field.length, 0, zel_MKMapping::kMaxText) : 0;
        if (jet->createTableField(field.field.c_str(), kind, length) != 0)
            return false;
    }
    return jet->writeTable() == 0;
}

bool zel_MKExportCmd::writeHeaderRecord()
{
    zel_JetInterface* jet = zel_JetInterface::jetInter();
    if (jet->newLine() != 0)
        return false;
    for (std::size_t i = 0; i < m_mapping.fields.size(); ++i)
        mkx::writeValue(jet, static_cast<int>(i), m_mapping.fields[i], m_anchor, true);
    return jet->writeLine() == 0;
}

bool zel_MKExportCmd::writeRows()
{
    zel_JetInterface* jet = zel_JetInterface::jetInter();
    vc_Collection<zel_PropertyObject> subs;
    m_anchor->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    vc_Collection<zel_PropertyObject> rows;
    for (std::uint32_t i = 0; i < subs.count(); ++i)
        if (subs.at(i) != nullptr && subs.at(i)->type() == zel_String("ZEL-MCLI"))
            rows.append(subs.at(i));
    zel_ObjectSorter sorter(zel_TokenString("EDVNR", ";"));
    sorter.sort(rows);

    if (jet->newLine() != 0 || jet->setField(0, L"-1", zel_JetInterface::Number) != 0 ||
        jet->setField(1, L"-1", zel_JetInterface::Number) != 0 || jet->writeLine() != 0)
        return false;

    for (std::uint32_t r = 0; r < rows.count(); ++r) {
        zel_PropertyObject* row = rows.at(r);
        if (row == nullptr)
            return false;
        // Level 0 is the row; the entries of its list properties follow.
        std::vector<zel_PropertyObject*> levels(mkx::kLevels, nullptr);
        levels[0] = row;
        std::vector<zel_Property*> lists;
        std::size_t next = 1;
        for (const zel_MKMapping::Level& level : m_mapping.levels) {
            zel_Property* list = row->getProperty(zel_UcString(level.property.c_str()));
            if (list != nullptr)
                lists.push_back(list);
            vc_Collection<zel_PropertyObject>* entries = list != nullptr ? list->valueList() : nullptr;
            for (int k = 0; k < level.entries; ++k, ++next) {
                if (next >= levels.size())
                    break;
                if (entries != nullptr && static_cast<std::uint32_t>(k) < entries->count())
                    levels[next] = entries->at(static_cast<std::uint32_t>(k));
            }
        }
        bool written = jet->newLine() == 0;
        if (written) {
            for (std::size_t m = 0; m < m_mapping.fields.size(); ++m) {
                const zel_MKMapping::Field& field = m_mapping.fields[m];
                if (field.level >= 0)
                    mkx::writeValue(jet, static_cast<int>(m), field, levels[static_cast<std::size_t>(field.level)],
                                    false);
            }
        }
        for (zel_Property* list : lists)
            row->deleteProperty(list);
        if (!written || jet->writeLine() != 0)
            return false;
    }
    return true;
}

// --- import ------------------------------------------------------------------------------------------------------

zel_MKImportCmd::zel_MKImportCmd() = default;

zel_MKImportCmd::zel_MKImportCmd(zel_PropertyObject* anchor, const vc_String& headerMapping,
                                 const vc_String& tableMapping)
    : zel_MKExchangeCmd(anchor, headerMapping, tableMapping)
{}

void zel_MKImportCmd::importFromAccess()
{
    std::wstring header;
    zel_JetInterface* jet = mkx::openDatabase(false, header);
    if (jet == nullptr)
        return;
    auto openTable = [jet](const std::wstring& name) {
        if (jet->openTable(name.c_str()) == 0 && jet->openTableRecord() == 0)
            return true;
        mkx::abandon(jet, L"ERROR_CANNOTOPENACCESSTABLE", name);
        return false;
    };
    if (!openTable(header))
        return;
    readHeaderRecord();
    jet->closeTable();
    readMapping(false);
    const std::wstring table = mkx::askTable(L"TABLE");
    mkx::beginBusy();
    if (!openTable(table))
        return;
    readRows();
    jet->closeDB();
    mkx::endBusy();
}

bool zel_MKImportCmd::readHeaderRecord()
{
    zel_JetInterface* jet = zel_JetInterface::jetInter();
    if (jet->firstRecord() != 0)
        return false;
    for (std::size_t i = 0; i < m_mapping.fields.size(); ++i) {
        std::wstring value;
        if (mkx::readField(jet, static_cast<int>(i), value))
            mkx::importValue(m_anchor, m_mapping.fields[i].property, value);
    }
    return true;
}

bool zel_MKImportCmd::readRows()
{
    // The defaults may have changed since an earlier run.
    m_indexed = false;
    std::vector<zel_PropertyObject*> made;
    // A row that cannot be made leaves no part of the import behind.
    auto undo = [&made] {
        if (made.empty())
            return;
        vc_Collection<zel_PropertyObject> objects;
        for (zel_PropertyObject* object : made)
            objects.append(object);
        made.clear();
        zel_ObjectDeleter(true).deleteObjects(objects, zel_ObjectDeleter::WithStructure, true, false, false);
    };
    bool result = false;
    try {
        result = createRows(made);
    } catch (...) {
        undo();
        throw;
    }
    if (!result)
        undo();
    return result;
}

zel_WorldObject* zel_MKImportCmd::newObject(const wchar_t* type)
{
    zel_ObjectManager* manager = mkx::objectManager();
    return manager != nullptr ? manager->createObject(type) : nullptr;
}

bool zel_MKImportCmd::createRows(std::vector<zel_PropertyObject*>& made)
{
    auto* project = dynamic_cast<zel_Project*>(m_anchor->project());
    zel_JetInterface* jet = zel_JetInterface::jetInter();
    if (project == nullptr || jet->firstRecord() != 0)
        return false;
    std::wstring first;
    if (mkx::readField(jet, 1, first) && mkx::number(first) < 0 && jet->nextRecord() != 0)
        return false;

    const std::vector<zel_MKMapping::Field>& fields = m_mapping.fields;
    // The field that creates, and the field that counts, each level (the
    // first one that names it; position 0 serves as neither).
    std::vector<int> creating(mkx::kLevels, -1), counting(mkx::kLevels, -1);
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const int c = fields[i].creates, n = fields[i].counts;
        if (c >= 1 && c < mkx::kLevels && creating[static_cast<std::size_t>(c)] < 0)
            creating[static_cast<std::size_t>(c)] = static_cast<int>(i);
        if (n >= 1 && n < mkx::kLevels && counting[static_cast<std::size_t>(n)] < 0)
            counting[static_cast<std::size_t>(n)] = static_cast<int>(i);
    }

    zel_ObjectCopier copier;
    do {
        zel_WorldObject* row = newObject(mkx::kMkType);
        if (row == nullptr)
            return false;
        made.push_back(row);
        m_anchor->addSubObject(row, ow_LinkKind::STRUCTURE);

        std::vector<zel_PropertyObject*> levels(mkx::kLevels, nullptr);
        levels[0] = row;
        std::wstring firstLevelText;
        for (int n = 1; n < mkx::kLevels; ++n) {
            std::wstring value;
            const int field = creating[static_cast<std::size_t>(n)];
            if (field < 0 || !mkx::readField(jet, field, value) || value.empty())
                continue;
            if (n == 1)
                firstLevelText = value;
            const std::wstring type = n >= 4 && n <= 6 ? value + firstLevelText : value;
            zel_WorldObject* object = createByTypePrefix(type);
            if (object == nullptr)
                continue;
            levels[static_cast<std::size_t>(n)] = object;
            row->addSubObject(object, ow_LinkKind::STRUCTURE);
            vc_Collection<zel_PropertyObject> reachable;
            reachable.append(object);
            object->collectSubObjectsDeep(reachable, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE,
                                          zel_TypeNumberList(), zel_TypeNumberList(), -1);
            for (std::uint32_t k = 0; k < reachable.count(); ++k)
                project->addWorldObject(reachable.at(k));
        }

        for (std::size_t i = 0; i < fields.size(); ++i) {
            const int level = fields[i].level;
            zel_PropertyObject* object = level >= 0 ? levels[static_cast<std::size_t>(level)] : nullptr;
            std::wstring value;
            if (object != nullptr && mkx::readField(jet, static_cast<int>(i), value))
                mkx::importValue(object, fields[i].property, value);
        }

        for (int n = 1; n < mkx::kLevels; ++n) {
            zel_PropertyObject* object = levels[static_cast<std::size_t>(n)];
            const int field = counting[static_cast<std::size_t>(n)];
            std::wstring value;
            if (object == nullptr || field < 0 || !mkx::readField(jet, field, value))
                continue;
            const int count = mkx::number(value);
            for (int c = 1; c < count; ++c) {
                zel_WorldObject* copy = copier.copyObject(object, false, vc_String());
                if (copy == nullptr)
                    continue;
                row->addSubObject(copy, ow_LinkKind::STRUCTURE);
                project->addWorldObject(copy);
            }
        }
    } while (jet->nextRecord() == 0);
    return true;
}

void zel_MKImportCmd::indexCreatableNames()
{
    m_indexed = true;
    m_names.clear();
    m_shortNames.clear();
    zel_ObjectManager* manager = mkx::objectManager();
    if (manager == nullptr)
        return;
    vc_Collection<zel_WorldObject> defaults;
    manager->defaultObjects(defaults);
    for (std::uint32_t i = 0; i < defaults.count(); ++i) {
        zel_WorldObject* object = defaults.at(i);
        if (object == nullptr)
            continue;
        m_names.insert(object->name().asWChar());
        const std::wstring shortName = object->getPropertyValue(L"P_shortname").wstr();
        if (!shortName.empty())
            m_shortNames.insert(win::LowerCase(shortName));
    }
    vc_Collection<zel_WorldObject> definitions;
    manager->definitionObjects(definitions);
    for (std::uint32_t i = 0; i < definitions.count(); ++i)
        if (definitions.at(i) != nullptr)
            m_names.insert(vc_String(definitions.at(i)->type().asChar()).wstr());
}

zel_WorldObject* zel_MKImportCmd::createByTypePrefix(const std::wstring& type)
{
    if (!m_indexed)
        indexCreatableNames();
    for (std::size_t length = std::min<std::size_t>(type.size(), zel_MKMapping::kMaxText); length >= 1; --length) {
        const std::wstring prefix = type.substr(0, length);
        if (m_names.count(prefix) == 0 && m_shortNames.count(win::LowerCase(prefix)) == 0)
            continue;
        if (zel_WorldObject* made = newObject(prefix.c_str()))
            return made;
    }
    return nullptr;
}
