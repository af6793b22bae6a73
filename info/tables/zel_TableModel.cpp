#include "zel_TableModel.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "vc_Environment.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"

#include <numeric>

zel_TableModel::zel_TableModel() : m_columns("", ";"), m_titles(L"", L";") {}

zel_TableModel::~zel_TableModel()
{
    delete[] m_selectedRows;
}

void zel_TableModel::resetRowOrder()
{
    const int count = m_objects != nullptr ? static_cast<int>(m_objects->count()) : 0;
    m_rowOrder.resize(static_cast<std::size_t>(count));
    std::iota(m_rowOrder.begin(), m_rowOrder.end(), 0);
}

void zel_TableModel::setObjects(vc_Collection<zel_PropertyObject>* objects, bool)
{
    m_objects = objects;
    if (m_objects != nullptr && vc_Environment::getEnvironment(L"HIDE_DELETED") == vc_String(L"1")) {
        for (std::uint32_t i = m_objects->count(); i-- > 0;) {
            zel_PropertyObject* object = m_objects->at(i);
            if (object != nullptr && object->isDeleted())
                m_objects->removeAt(i);
        }
    }
    resetRowOrder();
}

void zel_TableModel::setColumnProperties(const zel_TokenString& names)
{
    m_columns = names;
    m_columnCount = names.wordNumber();
    m_widths.assign(static_cast<std::size_t>(m_columnCount), kDefaultColumnWidth);
}

void zel_TableModel::setColumnTitles(const zel_UcTokenString& titles, int)
{
    zel_UcTokenString translated(L"", titles.separator());
    for (int i = 0; i < titles.wordNumber(); ++i) {
        const zel_UcString key = titles.word(i);
        translated.addWord(zel_UcString(zel_LangInterface::langStr(key.asWChar()).asWChar()));
    }
    m_titles = translated;
}

zel_UcString zel_TableModel::columnTitle(int column) const
{
    if (column < 0 || column >= m_titles.wordNumber())
        return zel_UcString();
    return m_titles.word(column);
}

void zel_TableModel::setRowCount(int rows)
{
    if (rows >= 0 && rows < rowCount())
        m_rowOrder.resize(static_cast<std::size_t>(rows));
}

void zel_TableModel::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= m_columnCount)
        return;
    m_widths[static_cast<std::size_t>(column)] = width <= 0 ? kDefaultColumnWidth : width;
}

int zel_TableModel::columnWidth(int column) const
{
    if (column < 0 || column >= m_columnCount)
        return kDefaultColumnWidth;
    return m_widths[static_cast<std::size_t>(column)];
}

int zel_TableModel::rowHeight(int) const
{
    return 20;
}

zel_PropertyObject* zel_TableModel::rowObject(int row) const
{
    if (m_objects == nullptr || row < 0 || row >= rowCount())
        return nullptr;
    const int position = m_rowOrder[static_cast<std::size_t>(row)];
    if (position < 0 || position >= static_cast<int>(m_objects->count()))
        return nullptr;
    zel_PropertyObject* object = m_objects->at(static_cast<std::uint32_t>(position));
    if (object == nullptr || !theDatabase().isValidObject(object, false))
        return nullptr;
    return object;
}

void zel_TableModel::setRowOrder(const std::vector<int>* order)
{
    if (order == nullptr)
        resetRowOrder();
    else
        m_rowOrder = *order;
}

void zel_TableModel::removeRow(int row)
{
    if (m_objects == nullptr || row < 0 || row >= rowCount())
        return;
    const int position = m_rowOrder[static_cast<std::size_t>(row)];
    m_rowOrder.erase(m_rowOrder.begin() + row);
    if (position < 0 || position >= static_cast<int>(m_objects->count()))
        return;
    m_objects->removeAt(static_cast<std::uint32_t>(position));
    for (int& at : m_rowOrder)
        if (at > position)
            --at;
}

zel_UcString zel_TableModel::cellText(int row, int column) const
{
    zel_PropertyObject* object = rowObject(row);
    if (object == nullptr || column < 0 || column >= m_columnCount)
        return zel_UcString();
    const zel_String name = m_columns.word(column);
    zel_Property* value = object->getProperty(zel_UcString(name.asChar()));
    if (value == nullptr)
        return zel_UcString(zel_LangInterface::langStr(L"P_not_exist").asWChar());
    zel_UcString text(value->value().asWChar());
    object->deleteProperty(value);
    return text;
}

void zel_TableModel::setSelection(int* rows)
{
    if (rows != m_selectedRows)
        delete[] m_selectedRows;
    m_selectedRows = rows;
}

void zel_TableModel::selectedObjects(vc_Collection<zel_PropertyObject>& objects, zel_PropertyObject* current) const
{
    if (m_selectedRows == nullptr) {
        if (current != nullptr)
            objects.append(current);
        return;
    }
    for (const int* row = m_selectedRows; *row >= 0; ++row)
        if (zel_PropertyObject* object = rowObject(*row))
            objects.append(object);
}
