// The table model's cell texts read straight from the objects: a table of
// many rows (a whole project at all depths) would otherwise make, format and
// release a property value for every cell. The short road answers a cell
// only where the ordinary one is known to end in the text it reads: a plain
// world object's name or stored value whose kind (taken once per object
// type and column from the ordinary road's value) has no format, no unit, no
// calculation or link and may be read; the stamp dates of an object that
// holds no value of that name (its own dates, as the object answers them);
// and the values linked from the objects above (the plant or area an object
// is filed below), whose text is the same for every object of the kind with
// the same objects above it: the first of them goes the ordinary road, the
// others take its text. Every other cell goes the ordinary way.

#include "zel_TableModel.h"

#include "PClass.h"
#include "PLink.h"
#include "ow_ContextServices.h"
#include "ow_GlobalElements.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "win_codepage.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_StoredListMemo.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zel_TableModel_plainText_cpp {

// Access types whose stored text getProperty answers unchanged (no link, no
// calculation, no one-time edit state).
bool plainAccess(int access)
{
    using A = ow_PropertyAccessType;
    switch (access) {
    case A::EDITABLE:
    case A::READONLY:
    case A::NOOVERWRITE:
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

// Linked values whose text follows from the objects directly above alone
// (structure and composite majors, or the project when there is none of the
// listed types) and that an editing table never colours.
bool majorLinkAccess(int access)
{
    return access == ow_PropertyAccessType::QUICKLINK || access == ow_PropertyAccessType::QUICKCOMPLINK;
}

// The stamp dates a plain world object answers itself when it holds no value
// of the name.
using StampText = zel_String& (zel_ObjectWithGraphic::*)(zel_String&) const;
StampText stampTextOf(const std::string& name)
{
    if (name == "P_creationdatetime")
        return &zel_ObjectWithGraphic::getCreationDateTimeText;
    if (name == "P_creationdate")
        return &zel_ObjectWithGraphic::getCreationDateText;
    if (name == "P_updatedatetime")
        return &zel_ObjectWithGraphic::getUpdateDateTimeText;
    if (name == "P_updatedate")
        return &zel_ObjectWithGraphic::getUpdateDateText;
    return nullptr;
}

// The stored values of the row being read, looked up once for all its
// cells; the search of a name as storedValueInMemory makes it, over them.
struct RowValues {
    const zel_PropertyObject* object = nullptr;
    const std::vector<zel_PropertyObject::ValueInMemory>* values = nullptr;
    // By the objects' lists: the rows of a table mostly hold a few lists of
    // pooled values (15,507 lists for a million objects of the demo), each
    // looked up once.
    zel_StoredListMemo<std::vector<zel_PropertyObject::ValueInMemory>> byList;
    std::vector<zel_PropertyObject::ValueInMemory> unshared;
    // The row's list was looked up for this object.
    bool looked = false;

    // The stored value of the name and its definition, when the search
    // meets only values in memory; none is set when it found that the object
    // holds no value of the name.
    const ow_Property* find(const zel_PropertyObject* of, const char* name, bool& none,
                            const ow_PropertyDefinition** definition = nullptr)
    {
        if (of != object) {
            object = of;
            looked = false;
            values = byList.find(*of);
            if (values == nullptr) {
                of->storedValuesInMemory(unshared);
                looked = true;
                values = !of->storedValuesBytes().empty() ? &byList.keep(*of, unshared) : &unshared;
            }
        }
        none = false;
        // The very probes of storedValueInMemory: the same values must be in
        // memory for an answer.
        long lo = 0;
        long hi = long(values->size()) - 1;
        while (lo <= hi) {
            const long mid = (lo + hi) / 2;
            const zel_PropertyObject::ValueInMemory& probe = (*values)[std::size_t(mid)];
            if (probe.name == nullptr) {
                // Not in memory when the list was first looked up: an
                // ordinary road since may have read it; looked up again once
                // for this object.
                if (looked)
                    return nullptr;
                looked = true;
                auto* list = const_cast<std::vector<zel_PropertyObject::ValueInMemory>*>(values);
                of->storedValuesInMemory(*list);
                return find(of, name, none, definition);
            }
            const int c = std::strcmp(name, probe.name);
            if (c == 0) {
                if (definition != nullptr)
                    *definition = probe.definition;
                return probe.value;
            }
            if (c < 0)
                hi = mid - 1;
            else
                lo = mid + 1;
        }
        none = true;
        return nullptr;
    }
    bool holdsNone(const zel_PropertyObject* of, const char* name)
    {
        bool none = false;
        return find(of, name, none) == nullptr && none;
    }
};

// Whether the text the short road shows for stored units is those units as
// they are: no encoded part ('$'), not the empty marker (shown as "---"),
// nothing the wide conversion would change (surrogates).
bool plainUnits(std::u16string_view units)
{
    int nines = 0;
    bool marker = true;
    for (const char16_t c : units) {
        if (c == u'$' || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        if (marker) {
            if (c == u'9')
                ++nines;
            else if (c != u'.')
                marker = false;
        }
    }
    return nines != 9;
}

}  // namespace zel_TableModel_plainText_cpp

// What one kind of cell (the objects of one type in one database, one
// column) showed on the ordinary road.
struct zel_TableModel::PlainCells {
    // How the short road reads a kind of cell.
    enum class Road { Stored, Stamp, MajorLink };
    struct Verdict {
        bool taken = false;   // looked at the ordinary road's value once
        bool usable = false;  // the short road may answer
        Road road = Road::Stored;
        const ow_PropertyDefinition* definition = nullptr;  // the stored value's (not for P_name)
        int access = 0;
        bool marked = false;  // the value marks itself read-only (a stamp)
        int mayWrite = -1;    // the user's rights on the value; -1: not known yet
        // Linked values by the objects above: what the first object of the
        // kind with them showed.
        struct Linked {
            std::wstring text;     // the cell's text
            std::wstring display;  // the value's display text (the sums' lines)
            bool marked = false;   // the value marked itself read-only
            bool empty = false;    // the value's own text is empty
        };
        std::map<std::vector<const void*>, Linked> linked;
    };
    struct Column {
        std::string narrow;
        std::wstring wide;
        bool name = false;         // "P_name"
        bool sum = false;          // "P_sum"
        bool summed = false;       // the summed column of sum mode
        bool storedFirst = false;  // a stored value answers before any built-in
        zel_TableModel_plainText_cpp::StampText stamp = nullptr;
        bool creationStamp = false;  // the stamp of the making, else of the last change
        // The stamp's texts by its time: the text is the time's alone.
        std::map<std::int32_t, std::wstring> stampTexts;
    };
    std::vector<Column> columns;
    // By the objects' database elements and type code: a verdict per column.
    std::map<std::pair<const void*, std::string>, std::vector<Verdict>> kinds;
    // The row being read: its object and kind.
    zel_PropertyObject* object = nullptr;
    std::vector<Verdict>* kind = nullptr;
    // The kinds by the address of the objects' type text besides their
    // elements: the objects of a type read together share one type text (a
    // type text held twice only takes two entries).
    struct KindKey {
        const void* elements;
        const char* type;
        bool operator==(const KindKey& other) const { return elements == other.elements && type == other.type; }
    };
    struct KindKeyHash {
        std::size_t operator()(const KindKey& key) const
        {
            const auto a = reinterpret_cast<std::uintptr_t>(key.elements);
            const auto b = reinterpret_cast<std::uintptr_t>(key.type);
            return std::hash<std::uintptr_t>()(a * 0x9E3779B97F4A7C15ull ^ b);
        }
    };
    std::unordered_map<KindKey, std::vector<Verdict>*, KindKeyHash> kindsByText;
    zel_TableModel_plainText_cpp::RowValues rowValues;
    // The objects above a row (kept for the next row's).
    vc_Collection<zel_PropertyObject> majors;
    // A linked value the ordinary road computes now, to be kept for its key.
    int pendingColumn = -1;
    std::vector<const void*> pendingKey;
    // Each format looked up once per column and kind while the cells are read.
    ow_PropertyDefinition::FormatLookUpScope formats;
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
        column.summed = m_sumMode && m_sumTitle.length() != 0 && m_sumProperty && m_titles.word(c) == m_sumTitle;
        // A plain world object's getProperty answers a name without a dot,
        // other than "P_name" and "P_type", from its stored value when it
        // holds one, before the built-ins of the same name.
        column.storedFirst = !column.name && column.narrow != "P_type" &&
                             column.narrow.find('.') == std::string::npos && !column.narrow.empty();
        column.stamp = zel_TableModel_plainText_cpp::stampTextOf(column.narrow);
        column.creationStamp = column.narrow.rfind("P_creation", 0) == 0;
        m_plainCells->columns.push_back(std::move(column));
    }
}

void zel_TableModel::endPlainCells() const
{
    m_plainCells.reset();
}

bool zel_TableModel::plainCellRead(int column, zel_PropertyObject* object, PlainRead& read) const
{
    using namespace zel_TableModel_plainText_cpp;
    PlainCells* cells = m_plainCells.get();
    // A highlighted cross mark is looked for in the ordinary road's text.
    if (cells == nullptr || m_crossMarkHighlight != 0 || column < 0 ||
        column >= static_cast<int>(cells->columns.size()) || object == nullptr)
        return false;
    cells->pendingColumn = -1;
    const PlainCells::Column& name = cells->columns[static_cast<std::size_t>(column)];
    // The count and the summed column of sum mode show the groups' figures.
    if (name.sum || name.summed)
        return false;
    if (cells->object != object) {
        cells->object = object;
        cells->kind = nullptr;
        if (!plainWorldObject(object) || static_cast<zel_WorldObject*>(object)->readOnlyValueCount() != 0)
            return false;
        // A table holds few kinds, mixed: found by the address of the type
        // text first, by the text when that address is new.
        const void* elements = object->globalElements();
        const char* type = object->type().asChar();
        std::vector<PlainCells::Verdict>*& known = cells->kindsByText[{elements, type}];
        if (known == nullptr) {
            std::vector<PlainCells::Verdict>& kind = cells->kinds[{elements, type}];
            kind.resize(cells->columns.size());
            known = &kind;
        }
        cells->kind = known;
    }
    if (cells->kind == nullptr)
        return false;
    PlainCells::Verdict& verdict = (*cells->kind)[static_cast<std::size_t>(column)];
    if (!verdict.taken || !verdict.usable)
        return false;
    bool marked = verdict.marked;
    // Whether the value is read-only, as the value's own test finds it; then
    // the cell is read.
    const auto finishRead = [&]() -> bool {
        read.readOnly = false;
        if (read.wantReadOnly) {
            read.readOnly = marked || (name.name && object->type() == "VCS-NODE") || object->isReadOnly() ||
                            readOnlyAccess(verdict.access);
            if (!read.readOnly) {
                if (verdict.mayWrite < 0)
                    return false;
                read.readOnly = verdict.mayWrite == 0 ||
                                (object->objectState() == 0 && !ow_ManagerServices::current().mayCreateAccounts());
            }
        }
        return true;
    };
    if (verdict.road == PlainCells::Road::MajorLink) {
        // An object holding a value of its own may link in another way.
        if (!cells->rowValues.holdsNone(object, name.narrow.c_str()))
            return false;
        // The key: every object directly above, in order, and the project
        // that stands in when none of the listed types is above.
        std::vector<const void*> key;
        {
            vc_Collection<zel_PropertyObject>& majors = cells->majors;
            majors.clear();
            // The kinds of link the value follows.
            const int kinds = verdict.access == ow_PropertyAccessType::QUICKCOMPLINK
                                  ? int(ow_LinkKind::COMPOSITE)
                                  : int(ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE);
            object->collectMajorObjects(majors, kinds, zel_TypeNumberList(), zel_TypeNumberList());
            key.reserve(majors.count() + 1);
            for (std::uint32_t i = 0; i < majors.count(); ++i)
                key.push_back(majors.at(i));
        }
        key.push_back(object->project());
        const auto at = verdict.linked.find(key);
        if (at == verdict.linked.end()) {
            // The ordinary road computes it; notePlainCell keeps what it shows.
            cells->pendingColumn = column;
            cells->pendingKey = std::move(key);
            return false;
        }
        if (read.wantText)
            read.text = at->second.text;
        if (read.wantDisplay)
            read.display = at->second.display;
        marked = at->second.marked;
        read.empty = at->second.empty ? 1 : 0;
    } else {
        std::wstring wide;
        // The definition of the stored value whose string the text is.
        const ow_PropertyDefinition* storedString = nullptr;
        if (verdict.road == PlainCells::Road::Stamp) {
            // The object's own date, as its getProperty answers it when it
            // holds no value of the name.
            if (!cells->rowValues.holdsNone(object, name.narrow.c_str()))
                return false;
            const auto* stamped = static_cast<zel_ObjectWithGraphic*>(static_cast<zel_WorldObject*>(object));
            const std::int32_t time = name.creationStamp ? stamped->creationDateTime() : stamped->updateDateTime();
            PlainCells::Column& shown = cells->columns[static_cast<std::size_t>(column)];
            auto at = shown.stampTexts.find(time);
            if (at == shown.stampTexts.end()) {
                zel_String stamp;
                (stamped->*name.stamp)(stamp);
                at = shown.stampTexts.emplace(time, zel_UcString(stamp.asChar()).asWChar()).first;
            }
            wide = at->second;
            // The stamp's value is made of this text alone.
            read.empty = wide.empty() ? 1 : 0;
        } else {
            const zel_UcString* stored = nullptr;
            if (name.name) {
                stored = &object->name();
            } else {
                if (!name.storedFirst)
                    return false;
                bool none = false;
                const ow_PropertyDefinition* definition = nullptr;
                const ow_Property* value = cells->rowValues.find(object, name.narrow.c_str(), none, &definition);
                if (value == nullptr || definition != verdict.definition)
                    return false;
                stored = &value->ucValue();
                storedString = definition;
            }
            const std::u16string_view units(reinterpret_cast<const char16_t*>(stored->units()),
                                            std::size_t(stored->length()));
            // The value's own text is this stored string (an encoded one
            // takes the ordinary road below).
            read.empty = units.empty() ? 1 : 0;
            if (read.wantUnits && plainUnits(units)) {
                // The text is the stored string as it is: no conversion.
                read.units = stored;
                return finishRead();
            }
            // The stored units converted here: the string's own wide text goes
            // through a cache shared by all strings.
            wide = win::utf16ToWide(units);
        }
        // An encoded text (view unit, formula) is decoded on the ordinary road.
        if (wide.find(L'$') != std::wstring::npos)
            return false;
        // Without unit and format the shown and the display text are one.
        const bool marker = zel_Property::isEmptyMarker(wide.c_str());
        if (storedString != nullptr && !marker)
            read.storedAs = storedString;
        read.text = marker ? std::wstring(L"---") : std::move(wide);
        if (read.wantDisplay)
            read.display = read.wantText ? read.text : std::move(read.text);
    }
    return finishRead();
}

bool zel_TableModel::plainCellText(int column, zel_PropertyObject* object, std::wstring& text) const
{
    PlainRead read;
    // An editing table colours a read-only value; linked values of the
    // short road it never colours.
    read.wantReadOnly = m_mode != 0;
    if (!plainCellRead(column, object, read))
        return false;
    const PlainCells::Verdict& verdict = (*m_plainCells->kind)[static_cast<std::size_t>(column)];
    text = std::move(read.text);
    m_cellColour = read.readOnly && verdict.road != PlainCells::Road::MajorLink ? ReadOnly : Normal;
    return true;
}

bool zel_TableModel::valueTextOf(const zel_String& property, zel_PropertyObject* object, std::wstring& text, int* empty,
                                 const ow_PropertyDefinition** storedAs) const
{
    if (m_plainCells == nullptr)
        return false;
    const int column = plainColumnOf(property);
    PlainRead read;
    if (column < 0 || !plainCellRead(column, object, read))
        return false;
    text = std::move(read.text);
    if (empty != nullptr)
        *empty = read.empty;
    if (storedAs != nullptr)
        *storedAs = read.storedAs;
    return true;
}

void zel_TableModel::noteValueText(const zel_String& property, zel_PropertyObject* object, zel_Property* value) const
{
    if (m_plainCells == nullptr)
        return;
    const int column = plainColumnOf(property);
    if (column >= 0)
        notePlainCell(column, object, value);
}

int zel_TableModel::plainColumnOf(const zel_String& property) const
{
    const char* name = property.asChar();
    const std::vector<PlainCells::Column>& columns = m_plainCells->columns;
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].narrow == name)
            return static_cast<int>(c);
    return -1;
}

bool zel_TableModel::plainLineCell(int column, zel_PropertyObject* object, std::wstring& display,
                                   const zel_UcString*& stored, bool& readOnly) const
{
    PlainRead read;
    read.wantReadOnly = true;
    read.wantDisplay = true;
    read.wantText = false;
    read.wantUnits = true;
    if (!plainCellRead(column, object, read))
        return false;
    stored = read.units;
    display = std::move(read.display);
    readOnly = read.readOnly;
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
        verdict.marked = value != nullptr && value->readOnlyMark();
        const bool readable =
            value != nullptr && !value->isHidden() && ow_UserManager::instance()->mayReadProperty(value) != 0;
        // Only for the roads that need it: the search may read.
        const auto holdsNone = [&] {
            bool none = false;
            return object->storedValueInMemory(name.narrow.c_str(), none) == nullptr && none;
        };
        if (readable && !name.name && name.storedFirst && majorLinkAccess(verdict.access) && definition != nullptr &&
            !definition->isRuleControlled() && holdsNone()) {
            // Linked from the objects above: the object holds no value of its
            // own (its standard value, the same for the kind, is what is
            // linked), and nothing else of the object enters the text.
            verdict.road = PlainCells::Road::MajorLink;
            verdict.usable = true;
            verdict.definition = definition;
        } else {
            verdict.usable = readable && plainAccess(verdict.access) &&
                             value->dataType() != ow_PropertyDataType::MAGNITUDE &&
                             value->propertyFormat() == nullptr && value->definitionUnit().length() == 0;
            if (verdict.usable && name.stamp != nullptr && holdsNone()) {
                // The object's own date answered: no stored or standard value
                // of the name stood before it, and the text is the date's.
                zel_String stamp;
                (static_cast<zel_ObjectWithGraphic*>(static_cast<zel_WorldObject*>(object))->*name.stamp)(stamp);
                verdict.road = PlainCells::Road::Stamp;
                verdict.usable = definition != nullptr && !definition->isRuleControlled() &&
                                 (stored == nullptr || stored != definition->standardProperty()) &&
                                 std::wstring(value->formattedValue().asWChar()) ==
                                     std::wstring(zel_UcString(stamp.asChar()).asWChar());
            } else if (verdict.usable && !name.name) {
                // The stored value the short road reads must be the one this
                // value shows; a value its definition's rule hides for some
                // objects is asked of each object.
                verdict.usable = stored != nullptr && definition != nullptr && !definition->isRuleControlled() &&
                                 stored->definitionInMemory() == definition;
                verdict.definition = definition;
            }
        }
    }
    // A linked value for the objects above that the short road looked for.
    if (verdict.usable && verdict.road == PlainCells::Road::MajorLink && cells->pendingColumn == column &&
        value != nullptr) {
        PlainCells::Verdict::Linked& linked = verdict.linked[std::move(cells->pendingKey)];
        linked.text = value->formattedValue().asWChar();
        linked.display = value->displayText().asWChar();
        linked.marked = value->readOnlyMark();
        linked.empty = value->value().length() == 0;
        cells->pendingColumn = -1;
    }
    // The user's write rights, as the value's read-only test asks them, on an
    // object that may change (on another one they are not asked).
    if (verdict.usable && verdict.mayWrite < 0 && value != nullptr && !object->isReadOnly())
        verdict.mayWrite = ow_ManagerServices::current().mayEditProperty(value) ? 1 : 0;
}
