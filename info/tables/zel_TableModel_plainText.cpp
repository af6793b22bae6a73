// The table model's cell texts read straight from the objects: a table of
// many rows (a whole project at all depths) would otherwise make, format and
// release a property value for every cell. The short road answers a cell
// only where the ordinary one is known to end in the stored text as it is:
// a plain world object's name or stored value whose kind (taken once per
// object type and column from the ordinary road's value) has no format, no
// unit, no calculation or link and may be read; every other cell goes the
// ordinary way.

#include "zel_TableModel.h"

#include "ow_ContextServices.h"
#include "ow_GlobalElements.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_UserManager.h"
#include "PClass.h"
#include "PLink.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_WorldObject.h"
#include "win_codepage.h"

#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zel_TableModel_plainText_cpp {

// Access types whose stored text getProperty answers unchanged (no link, no
// calculation, no read-only stamp, no one-time edit state).
bool plainAccess(int access)
{
    using A = ow_PropertyAccessType;
    switch (access) {
    case A::EDITABLE:
    case A::READONLY:
    case A::QUICKEDIT:
    case A::PROPAGATE:
    case A::LISTFROMFILE:
    case A::HYPERLINK:
    case A::READONLYOVERWRITE:
        return true;
    default:
        return false;
    }
}

bool readOnlyAccess(int access)
{
    return access == ow_PropertyAccessType::READONLY || access == ow_PropertyAccessType::READONLYOVERWRITE;
}

// Whether the object's getProperty is the plain world object's, which answers
// "P_name" itself and other names from its stored values (no article, no
// class of its own). A name of "P_" and a capital letter stands for any such
// stored value.
bool plainWorldObject(zel_PropertyObject* object)
{
    return object->answersFromValuesAlone(L"P_X");
}

}  // namespace zel_TableModel_plainText_cpp

// What one kind of cell (the objects of one type in one database, one
// column) showed on the ordinary road.
struct zel_TableModel::PlainCells {
    struct Verdict {
        bool taken = false;   // looked at the ordinary road's value once
        bool usable = false;  // the short road may answer
        const ow_PropertyDefinition* definition = nullptr;  // the stored value's (not for P_name)
        int access = 0;
        int mayWrite = -1;    // the user's rights on the value; -1: not known yet
    };
    struct Column {
        std::string narrow;
        std::wstring wide;
        bool name = false;  // "P_name"
        bool sum = false;   // "P_sum"
    };
    std::vector<Column> columns;
    // By the objects' database elements and type code: a verdict per column.
    std::map<std::pair<const void*, std::string>, std::vector<Verdict>> kinds;
    // The row being read: its object and kind.
    zel_PropertyObject* object = nullptr;
    std::vector<Verdict>* kind = nullptr;
};

void zel_TableModel::PlainCellsDeleter::operator()(PlainCells* cells) const
{
    delete cells;
}

void zel_TableModel::beginPlainCells() const
{
    m_plainCells.reset(new PlainCells);
    for (int c = 0; c < m_columnCount; ++c) {
        PlainCells::Column column;
        column.narrow = columnName(c).asChar();
        column.wide = zel_UcString(column.narrow.c_str()).asWChar();
        column.name = column.narrow == "P_name";
        column.sum = column.narrow == "P_sum";
        m_plainCells->columns.push_back(std::move(column));
    }
}

void zel_TableModel::endPlainCells() const
{
    m_plainCells.reset();
}

bool zel_TableModel::plainCellText(int column, zel_PropertyObject* object, std::wstring& text) const
{
    using namespace zel_TableModel_plainText_cpp;
    PlainCells* cells = m_plainCells.get();
    // A highlighted cross mark is looked for in the ordinary road's text.
    if (cells == nullptr || m_sumMode || m_crossMarkHighlight != 0 || column < 0 ||
        column >= static_cast<int>(cells->columns.size()) || object == nullptr)
        return false;
    const PlainCells::Column& name = cells->columns[static_cast<std::size_t>(column)];
    if (name.sum)
        return false;
    if (cells->object != object) {
        cells->object = object;
        cells->kind = nullptr;
        if (!plainWorldObject(object) || static_cast<zel_WorldObject*>(object)->readOnlyValueCount() != 0)
            return false;
        std::vector<PlainCells::Verdict>& kind = cells->kinds[{object->globalElements(), object->type().asChar()}];
        kind.resize(cells->columns.size());
        cells->kind = &kind;
    }
    if (cells->kind == nullptr)
        return false;
    PlainCells::Verdict& verdict = (*cells->kind)[static_cast<std::size_t>(column)];
    if (!verdict.taken || !verdict.usable)
        return false;
    const zel_UcString* stored = nullptr;
    if (name.name) {
        stored = &object->name();
    } else {
        if (!object->answersFromValuesAlone(name.wide.c_str()))
            return false;
        const ow_Property* value = object->storedValueInMemory(name.narrow.c_str());
        if (value == nullptr || value->definitionInMemory() != verdict.definition)
            return false;
        stored = &value->ucValue();
    }
    // The stored units converted here: the string's own wide text goes
    // through a cache shared by all strings.
    std::wstring wide = win::utf16ToWide(
        std::u16string_view(reinterpret_cast<const char16_t*>(stored->units()), std::size_t(stored->length())));
    // An encoded text (view unit, formula) is decoded on the ordinary road.
    if (wide.find(L'$') != std::wstring::npos)
        return false;
    // The colour of a read-only value in an editing table, as the value's own
    // test finds it.
    bool readOnly = false;
    if (m_mode != 0) {
        readOnly = (name.name && object->type() == "VCS-NODE") || object->isReadOnly() ||
                   readOnlyAccess(verdict.access);
        if (!readOnly) {
            if (verdict.mayWrite < 0)
                return false;
            readOnly = verdict.mayWrite == 0 ||
                       (object->objectState() == 0 && !ow_ManagerServices::current().mayCreateAccounts());
        }
    }
    text = zel_Property::isEmptyMarker(wide.c_str()) ? std::wstring(L"---") : std::move(wide);
    m_cellColour = readOnly ? ReadOnly : Normal;
    return true;
}

void zel_TableModel::notePlainCell(int column, zel_PropertyObject* object, zel_Property* value) const
{
    using namespace zel_TableModel_plainText_cpp;
    PlainCells* cells = m_plainCells.get();
    if (cells == nullptr || cells->object != object || cells->kind == nullptr || column < 0 ||
        column >= static_cast<int>(cells->kind->size()))
        return;
    PlainCells::Verdict& verdict = (*cells->kind)[static_cast<std::size_t>(column)];
    const PlainCells::Column& name = cells->columns[static_cast<std::size_t>(column)];
    if (!verdict.taken) {
        verdict.taken = true;
        ow_PropertyDefinition* definition = value != nullptr ? value->definition() : nullptr;
        const ow_Property* stored = value != nullptr ? value->storedProperty() : nullptr;
        verdict.access = value != nullptr ? value->accessType() : 0;
        verdict.usable = value != nullptr && !value->isHidden() && plainAccess(verdict.access) &&
                         value->dataType() != ow_PropertyDataType::MAGNITUDE && value->propertyFormat() == nullptr &&
                         value->definitionUnit().length() == 0 &&
                         ow_UserManager::instance()->mayReadProperty(value) != 0;
        if (verdict.usable && !name.name) {
            // The stored value the short road reads must be the one this value
            // shows; a value its definition's rule hides for some objects
            // is asked of each object.
            verdict.usable = stored != nullptr && definition != nullptr && !definition->isRuleControlled() &&
                             stored->definitionInMemory() == definition;
            verdict.definition = definition;
        }
    }
    // The user's write rights, as the value's read-only test asks them, on an
    // object that may change (on another one they are not asked).
    if (verdict.usable && verdict.mayWrite < 0 && value != nullptr && !object->isReadOnly())
        verdict.mayWrite = ow_ManagerServices::current().mayEditProperty(value) ? 1 : 0;
}
