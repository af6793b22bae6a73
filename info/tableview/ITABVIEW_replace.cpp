// Search and replace in the current column of a table view. The view does
// not edit cell texts: each replaced text is made a value of the column's
// property again, checked against the property's limits and stored in the
// row's object (source unit ITABVIEW).
#include "zel_TableView.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "vc_Split.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_Table.h"
#include "zel_TableModel.h"

#include <string>
#include <vector>

namespace ITABVIEW_replace_cpp {

// The stored form of the empty value "---": stored as it is, no limits.
constexpr const wchar_t* kEmptyValue = L"999999999";

void tell(const wchar_t* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

// The text checked against the limits and, for a magnitude, parsed: a
// plain number gets the unit the property shows in the current unit system.
std::wstring checkedText(zel_Property* property, const std::wstring& text)
{
    if (property->dataType() != ow_PropertyDataType::MAGNITUDE || text == kEmptyValue)
        return text;
    std::vector<std::wstring> words = vc_split(text, L' ', vc_Pieces::nonEmpty);
    if (words.size() == 1) {
        zel_PropertyFormat* format = property->propertyFormat();
        words.push_back(format != nullptr ? format->unit().asWChar() : property->definitionUnit().asWChar());
    }
    if (words.size() < 2)
        return text;
    // The number (comma or point as decimal separator), a blank and the unit.
    std::wstring number = words[0];
    for (wchar_t& c : number)
        if (c == L',')
            c = L'.';
    return number + L" " + words[1];
}

}  // namespace ITABVIEW_replace_cpp

zel_Property* zel_TableView::columnProperty(int row, int column)
{
    zel_PropertyObject* object = m_model != nullptr ? m_model->rowObject(row) : nullptr;
    if (object == nullptr || column < 0)
        return nullptr;
    return object->getProperty(zel_UcString(m_model->columnProperties().word(column).asChar()));
}

bool zel_TableView::columnIsEditable()
{
    if (m_model == nullptr || m_table == nullptr || m_model->rowCount() == 0)
        return true;
    zel_Property* property = columnProperty(0, m_table->currentColumn());
    if (property == nullptr)
        return true;
    const int access = property->accessType();
    const bool editable = access != ow_PropertyAccessType::QUICKLINK &&
                          access != ow_PropertyAccessType::MAJORQUICKLINK &&
                          access != ow_PropertyAccessType::LISTFROMFILE && !property->isReadOnly();
    m_model->rowObject(0)->deleteProperty(property);
    if (!editable)
        ITABVIEW_replace_cpp::tell(L"INFO_PROPERTY_IS_NOT_EDITABLE");
    return editable;
}

void zel_TableView::releaseEditedProperty()
{
    if (m_editedProperty != nullptr) {
        zel_PropertyObject* object = m_editedRow >= 0 ? m_model->rowObject(m_editedRow) : nullptr;
        if (object != nullptr)
            object->deleteProperty(m_editedProperty);
        else
            delete m_editedProperty;
    }
    m_editedProperty = nullptr;
    m_editedRow = -1;
}

void zel_TableView::onSearchAndReplace()
{
    m_editedProperty = nullptr;
    m_editedRow = -1;
    giu_SearchDialog* window = giu_GuiContext::instance().searchDialog();
    if (window == nullptr)
        return;
    window->setFindHandler(this, [](VWindow* target) {
        if (auto* view = dynamic_cast<zel_TableView*>(target))
            view->findNextForReplace();
    });
    window->setReplaceHandler(this, [](VWindow* target) {
        if (auto* view = dynamic_cast<zel_TableView*>(target))
            view->replaceCurrent();
    });
    window->setReplaceAllHandler(this, [](VWindow* target) {
        if (auto* view = dynamic_cast<zel_TableView*>(target))
            view->replaceAll();
    });
    window->setReplaceMode(1);
    window->run();
    window->setReplaceMode(0);
    releaseEditedProperty();
}

int zel_TableView::findNextForReplace()
{
    giu_SearchDialog* window = giu_GuiContext::instance().searchDialog();
    if (window == nullptr || m_model == nullptr || m_table == nullptr)
        return 0;
    if (!columnIsEditable())
        return 1;
    // A property held from an earlier find goes back first.
    releaseEditedProperty();
    const int rows = m_model->rowCount();
    const int column = m_table->currentColumn();
    const int start = m_table->currentRow() + 1;
    for (int j = 0; j < rows; ++j) {
        const int row = (start + j) % rows;
        m_editedRow = row;
        vc_String text(m_model->cellText(row, column).asWChar());
        if (!window->replaceIn(text))
            continue;
        zel_Property* property = columnProperty(row, column);
        if (property == nullptr)
            continue;
        if (property->isReadOnly()) {
            m_model->rowObject(row)->deleteProperty(property);
            continue;
        }
        m_editedProperty = property;
        setCurrentCell(row, column, true);
        refresh(true, true);
        return 1;
    }
    return 0;
}

void zel_TableView::storeReplacement(int row, zel_Property* property, const std::wstring& replaced)
{
    if (property->isReadOnly())
        return;
    const std::wstring checked = ITABVIEW_replace_cpp::checkedText(property, replaced);
    if (replaced != ITABVIEW_replace_cpp::kEmptyValue) {
        const int limits = property->checkLimits(zel_UcString(checked.c_str()));
        if (limits != 0) {
            ITABVIEW_replace_cpp::tell(limits == 1 ? L"HINT_VALUELOWERMIN_NOCHANGE" : L"HINT_VALUEHIGHERMAX_NOCHANGE");
            return;
        }
    }
    if (std::wstring(property->value().asWChar()) == replaced)
        return;
    const std::wstring before = property->value().asWChar();
    if (property->dataType() == ow_PropertyDataType::MAGNITUDE && replaced != ITABVIEW_replace_cpp::kEmptyValue) {
        const std::vector<std::wstring> words = vc_split(checked, L' ', vc_Pieces::nonEmpty);
        if (words.size() < 2)
            return;
        property->setMagnitudeValue(zel_Magnitude(zel_UcString(words[0].c_str()), zel_UcString(words[1].c_str())));
    } else {
        property->setValueText(replaced.c_str());
    }
    if (std::wstring(property->value().asWChar()) == before)
        return;
    m_model->rowObject(row)->setProperty(property, true);
}

void zel_TableView::replaceCurrent()
{
    giu_SearchDialog* window = giu_GuiContext::instance().searchDialog();
    if (window == nullptr || m_editedProperty == nullptr || m_editedRow < 0 || m_table == nullptr)
        return;
    vc_String text(m_model->cellText(m_editedRow, m_table->currentColumn()).asWChar());
    if (!window->replaceIn(text))
        return;
    storeReplacement(m_editedRow, m_editedProperty, text.wstr());
    releaseEditedProperty();
}

void zel_TableView::replaceAll()
{
    giu_SearchDialog* window = giu_GuiContext::instance().searchDialog();
    if (window == nullptr || m_model == nullptr || m_table == nullptr)
        return;
    if (!columnIsEditable())
        return;
    const int column = m_table->currentColumn();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        vc_String text(m_model->cellText(row, column).asWChar());
        if (!window->replaceIn(text))
            continue;
        zel_Property* property = columnProperty(row, column);
        if (property == nullptr)
            continue;
        storeReplacement(row, property, text.wstr());
        m_model->rowObject(row)->deleteProperty(property);
    }
}
