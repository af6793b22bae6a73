// The table view's commands that change one column's property on several
// rows at once: numbering, the value-list choice, formula, unit and format,
// clear and unlock, reset to the standard value; and a column's title.
#include "zel_TableView.h"

#include "PClass.h"
#include "PError.h"
#include "giu_PopupCommands_frame.h"
#include "giu_PropertyDialogs.h"
#include "ow_Article.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_ListFromFile.h"
#include "ow_ListFromFileData.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_UserManager.h"
#include "vc_Text.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_FileEditLine.h"
#include "zel_LangInterface.h"
#include "zel_NumberingToolInfo.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_Table.h"
#include "zel_TableModel.h"
#include "zel_UnitElement.h"
#include "zel_UpdateManagerInfo.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ITABVIEW_values_cpp {

// The stored text of a value that counts as empty.
constexpr const wchar_t* kEmptyValue = L"999999999";

void flushPending()
{
    if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
        updates->flushPending();
}

bool isArticle(zel_PropertyObject* object)
{
    return object != nullptr && object->is_instance_of(PClassObject<ow_Article>::Pointer(), 1);
}

// "\n" and "\t" written out as line breaks and tabs for the dialog, and back.
std::wstring shownLines(const std::wstring& text)
{
    std::wstring shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool escape = text[i] == L'\\' && i + 1 < text.size() && (text[i + 1] == L'n' || text[i + 1] == L't');
        shown += escape ? (text[++i] == L'n' ? L'\n' : L'\t') : text[i];
    }
    return shown;
}

std::wstring storedLines(const std::wstring& text)
{
    std::wstring stored;
    for (wchar_t c : text)
        stored += c == L'\n' ? std::wstring(L"\\n") : c == L'\t' ? std::wstring(L"\\t") : std::wstring(1, c);
    return stored;
}

// A numbering command whose work failed: the user learns of it, and the
// objects gathered for it are let go whatever happened.
void reportFailure()
{
    reportCaughtException("ITABVIEW", __LINE__);
}

}  // namespace ITABVIEW_values_cpp

namespace tvv = ITABVIEW_values_cpp;

// ===== numbering =====

// Numbers the collected objects in the numbering tool; a failure is
// reported, and the collection is emptied either way.
void zel_TableView::numberCollectedObjects()
{
    try {
        editNumberingObjects(false);
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, "ITABVIEW", __LINE__);
    } catch (...) {
        tvv::reportFailure();
    }
    m_numberingObjects.clear();
}

void zel_TableView::onNumberAllRows()
{
    m_numberingColumn = currentColumnIndex();
    if (m_model != nullptr)
        for (int row = 0; row < m_model->rowCount(); ++row)
            if (zel_PropertyObject* object = m_model->rowObject(row))
                m_numberingObjects.append(object);
    numberCollectedObjects();
}

void zel_TableView::onNumberSelectedRows()
{
    if (m_model != nullptr && m_model->selectedRows() != nullptr) {
        std::vector<int> rows;
        for (int* row = m_model->selectedRows(); *row >= 0; ++row)
            rows.push_back(*row);
        std::sort(rows.begin(), rows.end());
        for (int row : rows)
            if (zel_PropertyObject* object = m_model->rowObject(row))
                m_numberingObjects.append(object);
    }
    numberCollectedObjects();
}

void zel_TableView::editNumberingObjects(bool)
{
    zel_PropertyObject* first = nullptr;
    zel_Property* listProperty = nullptr;
    if (m_numberingObjects.count() > 0 && (first = m_numberingObjects.at(0)) != nullptr) {
        zel_Property* value = first->getProperty(zel_UcString(columnPropertyName(m_numberingColumn)));
        if (value != nullptr && value->accessType() == ow_PropertyAccessType::LISTFROMFILE)
            listProperty = value;
        else if (value != nullptr)
            first->deleteProperty(value);
    }
    std::unique_ptr<zel_NumberingToolInfo> tool;
    if (listProperty == nullptr)
        tool = std::make_unique<zel_NumberingToolInfo>(this);
    update();
    if (tool) {
        tool->open(this);
        // The table preview ends the run to show the table; the tool comes
        // back where it was, its entries unchanged.
        while (tool->isPreviewRequested() != 0) {
            tool->clearPreviewRequest();
            tool->restorePlacement(false);
            tool->modal();
        }
        tool.reset();
        // The rows were numbered as they stood: the table starts again
        // without a current cell or a selection.
        resetSort(true);
    } else {
        chooseListFromFileValue(first, listProperty);
        clearSelection(true);
    }
}

void zel_TableView::chooseListFromFileValue(zel_PropertyObject* first, zel_Property* property)
{
    if (first == nullptr || property == nullptr)
        return;
    const vc_String type(first->type().asChar());
    const vc_String name(property->name().asChar());
    zel_FileEditLine::ListChoice choice;
    choice.current = property->value().asWChar();
    ow_PropertyDefinition* definition = property->definition();
    const std::wstring formula = definition != nullptr ? definition->ucFormula().asWChar() : L"";
    first->deleteProperty(property);

    ow_ListFromFile* lists = ow_GlobalContext::instance().listFromFile();
    ow_ListFromFileData* list = lists != nullptr ? lists->getList(type, name, first->project()) : nullptr;
    if (list == nullptr)
        return;
    std::vector<zel_UcString> columns;
    for (int c = 0; c < list->columnCount(); ++c) {
        columns.push_back(list->columnKey(c) != nullptr ? *list->columnKey(c) : zel_UcString());
        choice.titles.push_back(list->columnText(c) != nullptr ? list->columnText(c)->wstr() : std::wstring());
        choice.widths.push_back(list->columnWidth(c));
    }
    for (int r = 0; r < list->rowCount(); ++r) {
        std::vector<std::wstring> cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells.push_back(list->row(r)->word(c).wstr());
        choice.rows.push_back(std::move(cells));
    }
    if (!formula.empty()) {
        choice.keyValue = getPropertyValueOf(first, vc_String(formula)).wstr();
        for (int c = 0; c < int(columns.size()) && choice.keyColumn < 0; ++c)
            if (std::wstring(columns[std::size_t(c)].asWChar()) == formula)
                choice.keyColumn = c;
    }
    choice.currentValues.push_back(choice.current);
    for (std::size_t c = 1; c < columns.size(); ++c)
        choice.currentValues.push_back(getPropertyValueOf(first, vc_String(columns[c].asWChar())).wstr());
    choice.clearAllowed = list->clearAllAllowed();

    tvv::flushPending();
    const int result = mfc_editListFromFile(choice);
    if (result == zel_FileEditLine::kListCancelled)
        return;
    const bool cleared = result == zel_FileEditLine::kListCleared;
    if (!cleared && (result < 0 || result >= int(choice.rows.size())))
        return;
    for (std::uint32_t i = 0; i < m_numberingObjects.count(); ++i) {
        zel_PropertyObject* object = m_numberingObjects.at(i);
        if (object == nullptr)
            continue;
        for (int c = 0; c < int(columns.size()); ++c) {
            if (c == choice.keyColumn)
                continue;
            const zel_OwnedProperty value(object, columns[std::size_t(c)]);
            if (!value)
                continue;
            if (c == 0 && value->accessType() != ow_PropertyAccessType::LISTFROMFILE)
                break;
            try {
                value->setValue(cleared ? L"" : choice.rows[std::size_t(result)][std::size_t(c)].c_str());
                object->setProperty(value.get(), true);
            } catch (const PError& error) {
                reportCaughtDatabaseError(error, "ITABVIEW", __LINE__);
            } catch (...) {
                tvv::reportFailure();
            }
        }
    }
}

// ===== formula, unit and format =====

void zel_TableView::onEditObjectProperty()
{
    vc_Collection<zel_PropertyObject> objects;
    selectedObjects(objects);
    const zel_UcString name = zel_UcString(columnPropertyName(currentColumnIndex()));
    if (name.length() == 0 || objects.count() == 0)
        return;
    std::wstring unit;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_OwnedProperty value(objects.at(i), name);
        const bool has = bool(value);
        const std::wstring own = has ? value->definitionUnit().asWChar() : L"";
        value.reset();
        if (!has || (i > 0 && own != unit)) {
            giu_consoleNotice(L"INFO_NOPROPORDIFFUNIT");
            return;
        }
        unit = own;
    }

    zel_PropertyObject* first = objects.at(0);
    zel_OwnedProperty value(first, name);
    ow_GlobalElements* elements = value->owner() != nullptr ? value->owner()->globalElements() : nullptr;
    zel_PropertyFormat* format = value->propertyFormat();
    if (elements == nullptr || format == nullptr) {
        // A value without a format has no dialog of its own: it is edited in its cell.
        giu_consoleNotice(L"INFO_NOVALUEDIALOG");
        return;
    }
    std::wstring units = value->viewUnit().asWChar();
    if (units.empty())
        units = format->unit().asWChar();
    if (value->dataType() == ow_PropertyDataType::MAGNITUDE) {
        vc_Collection<zel_UnitElement> unitElements;
        elements->unitElements(vc_String(value->definitionUnit().asWChar()), unitElements);
        for (std::uint32_t i = 0; i < unitElements.count(); ++i)
            if (zel_UnitElement* element = unitElements.at(i))
                units += L"," + std::wstring(element->ucCalcUnit().asWChar());
    }
    const std::wstring before = value->formula().asWChar();
    std::string viewFormat = value->viewFormat().asChar();
    if (viewFormat.empty())
        viewFormat = format->format().asChar();
    value.reset();

    const bool sum = before.rfind(L"SUM=", 0) == 0 || before.rfind(L"SUMUNIQUE=", 0) == 0;
    vc_String formula(sum ? before : tvv::shownLines(before));
    vc_TokenString unitList(vc_String(units), vc_String(L","));
    vc_String formatText(viewFormat.c_str());
    tvv::flushPending();
    // The title names the column's property and the rows' objects.
    std::vector<vc_String> names;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (zel_PropertyObject* object = objects.at(i))
            names.emplace_back(object->name().asWChar());
    const int result =
        mfc_editOnlyObjectProperty(formula, unitList, formatText,
                                   giu_valueEditorTitle(vc_String(columnTitle(currentColumnIndex()).asWChar()), names));
    formula = vc_String(tvv::storedLines(formula.wstr()));
    if (result != 1)
        return;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        const zel_OwnedProperty property(object, name);
        if (!property)
            continue;
        zel_PropertyObject* owner = property->owner();
        // An article's formulas are the catalogue's: only its unit and format change.
        const bool article = tvv::isArticle(owner);
        const zel_UcString kept(article ? before.c_str() : formula.wstr().c_str());
        // The stored text anew from its parts: a part emptied in the dialog
        // is gone, one equal to the definition's is not stored twice.
        const zel_UcString plain = property->value();
        property->encodeValue(plain, zel_UcString(unitList.word(0).wstr().c_str()), kept,
                              zel_String(formatText.copyAsUTF8().c_str()));
        (article ? owner : object)->setProperty(property.get(), true);
    }
}

// ===== clear and unlock, standard value =====

namespace ITABVIEW_values_cpp {

// Calls visit with each selected object that has the property of the
// current column, its value and the property's definition for the object's
// type (null when none); the value is released afterwards.
using ValueVisit = std::function<void(zel_PropertyObject*, zel_Property*, ow_PropertyDefinition*)>;

void forEachColumnValue(vc_Collection<zel_PropertyObject>& objects, const zel_String& name, const ValueVisit& visit)
{
    if (name.length() == 0)
        return;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        const zel_OwnedProperty value(object, zel_UcString(name));
        if (!value)
            continue;
        ow_PropertyManager* properties = object->propertyManager();
        visit(object, value.get(),
              properties != nullptr ? properties->definition(name.asChar(), object->type()) : nullptr);
    }
}

}  // namespace ITABVIEW_values_cpp

void zel_TableView::onClearAndUnlockProperty()
{
    vc_Collection<zel_PropertyObject> objects;
    selectedObjects(objects);
    const zel_String name = columnPropertyName(currentColumnIndex());
    ow_UserManager* users = ow_UserManager::instance();
    tvv::forEachColumnValue(
        objects, name, [&](zel_PropertyObject* object, zel_Property* value, ow_PropertyDefinition* definition) {
            if (!value->isReadOnly())
                return;
            if (tvv::isArticle(value->owner())) {
                giu_consoleNotice(L"INFO_NOPROPUNLOCK_ARTICLE");
                return;
            }
            if (name == zel_String("SAP_MATNO")) {
                zel_OwnedProperty reservation(object, zel_UcString(L"SAP_RESNO"));
                const bool reserved = reservation && !reservation->isEmpty() && reservation->value().length() > 0;
                reservation.reset();
                if (reserved) {
                    giu_consoleNotice(L"INFO_NOPROPUNLOCK_BANF");
                    return;
                }
            }
            // A value that may be set once is unlocked only for a user who may
            // write the property.
            const bool mayWrite = users == nullptr || users->mayWriteProperty(value) != 0;
            if (definition != nullptr && definition->accessType() == ow_PropertyAccessType::EDITABLEONETIME &&
                mayWrite) {
                value->setValue(tvv::kEmptyValue);
                object->setProperty(value, true);
            }
        });
}

void zel_TableView::onSetToDefaultValue()
{
    vc_Collection<zel_PropertyObject> objects;
    selectedObjects(objects);
    int reset = 0;
    tvv::forEachColumnValue(
        objects, columnPropertyName(currentColumnIndex()),
        [&reset](zel_PropertyObject* object, zel_Property* value, ow_PropertyDefinition* definition) {
            if (!value->isReadOnly() && definition != nullptr && definition->standardProperty() != nullptr) {
                object->resetProperty(value);
                ++reset;
            }
        });
    // A column whose values have no standard value (the name, say) changes nothing: the user is told.
    if (reset == 0 && objects.count() != 0)
        giu_consoleNotice(L"INFO_NOSTANDARDVALUE");
}

// ===== the title of a column =====

zel_UcString zel_TableView::propertyColumnTitle(const zel_String& property)
{
    const zel_UcString name = zel_UcString(property);
    for (int row = 0; m_model != nullptr && row < m_model->rowCount(); ++row) {
        zel_PropertyObject* object = m_model->rowObject(row);
        if (object == nullptr)
            break;
        if (const zel_OwnedProperty value{object, name})
            return value->label();
    }
    const vc_String key(name.asWChar());
    const vc_String text = zel_LangInterface::langStr(key);
    return zel_UcString((text == key ? zel_LangInterface::similarStr(key) : text).asWChar());
}
