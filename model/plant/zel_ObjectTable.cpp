// Source unit PTABLE: zel_ObjectTable, a named table of text lines under a header line, its copies, its
// look-ups and its stored layout.

#include "zel_ObjectTable.h"

#include "vc_String.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalElements.h"
#include "ow_ModelGuards.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "zel_SchemaSupport.h"
#include "zel_TokenString.h"

using namespace zel_schema;

namespace {
constexpr const char* kTableUnit = "PTABLE";
}

zel_ObjectTable::zel_ObjectTable()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_ObjectTable>::Pointer()->vppConstruct(this);
}

zel_ObjectTable::zel_ObjectTable(_V_ACT* act)
    : zel_PropertyObject(act), pName(act), pUcName(act), pTableLines(act), pHeaderLine(act)
{}

zel_ObjectTable::zel_ObjectTable(const zel_String& name) : zel_ObjectTable()
{
    pUcName = zel_UcString(name.asChar());
}

zel_ObjectTable::zel_ObjectTable(const zel_ObjectTable& other) : zel_ObjectTable()
{
    copyFrom(other);
}

void zel_ObjectTable::copyFrom(const zel_ObjectTable& other)
{
    if (&other == this || !prepareChange())
        return;
    copyContents(other);
    pUcName = other.pUcName;
    pHeaderLine = other.pHeaderLine;
    // The binding links stored lines only: a transient copy keeps none.
    if (checkPersistent() && other.pTableLines.size() > 0) {
        ow_model::DefaultDatabaseSwitch here(this);
        for (std::size_t i = 0; i < other.pTableLines.size(); ++i) {
            const zel_TokenString* line = nullptr;
            try {
                line = other.pTableLines[i].get();
            } catch (...) {
                // A line that cannot be reached is skipped.
            }
            if (line)
                pTableLines.add(new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString(*line));
        }
    }
    noteChangeDone();
}

zel_ObjectTable::~zel_ObjectTable() noexcept(false)
{
    if (!checkPersistent() || pTableLines.size() == 0)
        return;
    dirty();
    for (std::size_t i = pTableLines.size(); i-- > 0;)
        ow_model::guardAccess(this, kTableUnit, __LINE__, [&] { delete pTableLines[i].get(); });
    pTableLines.set_size_bytes(0);
}

const zel_UcString& zel_ObjectTable::name() const
{
    return pUcName;
}

void zel_ObjectTable::setName(const zel_UcString& name)
{
    if (!(pUcName == name))
        pUcName = name;
}

const zel_TokenString& zel_ObjectTable::setHeaderLine(const zel_TokenString& header)
{
    pHeaderLine = header;
    return pHeaderLine;
}

void zel_ObjectTable::addLine(zel_TokenString* line)
{
    if (line)
        pTableLines.add(line);
}

void zel_ObjectTable::getLines(vc_Collection<zel_TokenString>& lines)
{
    for (std::size_t i = 0; i < pTableLines.size(); ++i)
        if (zel_TokenString* line = pTableLines[i].get())
            lines.append(line);
}

int zel_ObjectTable::columnIndex(const zel_String& column) const
{
    const int count = pHeaderLine.wordNumber();
    for (int i = 0; i < count; ++i)
        if (pHeaderLine.word(i) == column)
            return i;
    return -1;
}

void zel_ObjectTable::findLines(const zel_TokenString& columns, const zel_TokenString& values,
                                vc_Collection<zel_TokenString>& lines)
{
    const std::uint32_t before = lines.count();
    for (std::size_t i = 0; i < pTableLines.size(); ++i)
        ow_model::guardAccess(this, kTableUnit, __LINE__, [&] {
            if (zel_TokenString* line = pTableLines[i].get())
                lines.append(line);
        });
    for (int j = 0; j < columns.wordNumber(); ++j) {
        const int column = columnIndex(columns.word(j));
        const zel_String value = j < values.wordNumber() ? values.word(j) : zel_String("");
        ow_model::guardAccess(this, kTableUnit, __LINE__, [&] {
            for (std::size_t i = 0; i < pTableLines.size(); ++i) {
                zel_TokenString* line = pTableLines[i].get();
                if (!line || line->word(column) == value)
                    continue;
                for (std::uint32_t k = before; k < lines.count(); ++k)
                    if (lines.at(k) == line) {
                        lines.removeAt(k);
                        break;
                    }
            }
        });
    }
}

zel_ObjectTable* zel_ObjectTable::findTable(const zel_String& tableName, const vc_String& database)
{
    ow_Database& db = theDatabase();
    const vc_String name = database.isEmpty() ? db.databaseNameOf(this) : database;
    const ow_accessData* record = db.accessData(name);
    return record && record->globalElements ? record->globalElements->objectTable(tableName) : nullptr;
}

bool zel_ObjectTable::convertNameToUnicode()
{
    try {
        if (!prepareChange())
            return false;
        if (pUcName.length() == 0) {
            pUcName = zel_UcString(pName.asChar());
            pName = zel_String("");
        }
        return true;
    } catch (...) {
        return false;
    }
}

int zel_ObjectTable::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_ObjectTable> p(obj);
    zel_ObjectTable* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_ObjectTable>::Pointer(), 32);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pName, "pName");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcName, "pUcName");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pTableLines, "pTableLines", 8, -1, "zel_TokenString");
    if (rc == 0)
        rc = describeTokenString(ctx, s, s->pHeaderLine, "pHeaderLine");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_ObjectTable, 42)
