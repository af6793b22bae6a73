// zel_TableModel: choosing the columns of a table through the label dialog,
// and the filter buttons rebuilt for the new columns.

#include "zel_TableModel.h"

#include "zel_LabelDialog.h"
#include "zel_SelectListButton.h"
#include "zel_String.h"
#include "zel_Table.h"
#include "zel_TableView.h"

#include <cstdlib>

namespace zel_TableModel_columns_cpp {

constexpr int kButtonSide = 16;

// Deletes the buttons from position `from` on, last first.
void dropButtons(std::vector<zel_SelectListButton*>& buttons, std::size_t from)
{
    while (buttons.size() > from) {
        zel_SelectListButton* button = buttons.back();
        buttons.pop_back();
        delete button;
    }
}

}  // namespace zel_TableModel_columns_cpp

void zel_TableModel::configureColumns(zel_Table* table)
{
    zel_LabelDialog dialog(table != nullptr ? table->owner() : nullptr);
    configureColumns(table, dialog);
}

void zel_TableModel::configureColumns(zel_Table* table, zel_LabelDialog& dialog)
{
    using namespace zel_TableModel_columns_cpp;
    if (table == nullptr)
        return;
    zel_TableView* view = table->owner();
    const bool partnerSide = usesPartnerLists(table);
    std::vector<zel_SelectListButton*>& own = filterButtons(partnerSide);
    std::vector<zel_SelectListButton*>& other = filterButtons(!partnerSide);
    const std::size_t offset = m_typeFilter != 0 ? 1 : 0;

    if (m_rowCount >= 1 && view != nullptr) {
        // The fixed columns stay out of the dialog and in front.
        const int fixed = std::min(m_fixedColumns, m_columns.wordNumber());
        zel_UcTokenString titles(L"", m_titles.separator());
        zel_TokenString names("", m_columns.separator().asChar());
        std::vector<zel_UcString> fixedTitles;
        std::vector<zel_String> fixedNames;
        for (int i = 0; i < m_titles.wordNumber(); ++i) {
            if (i < fixed)
                fixedTitles.push_back(m_titles.word(i));
            else
                titles.addWord(m_titles.word(i));
        }
        for (int i = 0; i < m_columns.wordNumber(); ++i) {
            if (i < fixed)
                fixedNames.push_back(m_columns.word(i));
            else
                names.addWord(m_columns.word(i));
        }
        dialog.setFixedColumnCount(fixed);
        dialog.editForTable(titles, names, view);

        if (dialog.wasAccepted() != 0) {
            zel_UcTokenString newTitles(L"", m_titles.separator());
            zel_TokenString newNames("", m_columns.separator().asChar());
            for (const zel_UcString& title : fixedTitles)
                newTitles.addWord(title);
            for (int i = 0; i < titles.wordNumber(); ++i)
                newTitles.addWord(titles.word(i));
            for (const zel_String& name : fixedNames)
                newNames.addWord(name);
            for (int i = 0; i < names.wordNumber(); ++i)
                newNames.addWord(names.word(i));
            m_titles = newTitles;
            m_columns = newNames;
            setColumnCount(m_titles.wordNumber());
            const zel_TokenString widths = dialog.widths();
            for (int column = fixed; column < m_columnCount; ++column)
                setColumnWidth(column, std::atoi(widths.word(column - fixed).asChar()));

            if (!own.empty()) {
                dropButtons(own, offset);
                if (m_secondView)
                    dropButtons(other, offset);
                zel_Table* partner = m_secondView ? table->partnerTable(true) : nullptr;
                const VFrame frame{0, 0, kButtonSide, kButtonSide};
                for (int column = 0; column < m_columnCount; ++column) {
                    own.push_back(new zel_SelectListButton(frame, table, view));
                    if (partner != nullptr)
                        other.push_back(new zel_SelectListButton(frame, partner, partner->owner()));
                }
                table->recomputeLayout();
                if (partner != nullptr)
                    partner->recomputeLayout();
            }
        }
    }

    // The buttons name their columns and judge the rows afresh.
    for (std::vector<zel_SelectListButton*>* list : {&own, &other}) {
        if (list == &other && !m_secondView)
            continue;
        for (std::size_t at = offset; at < list->size(); ++at) {
            zel_SelectListButton* button = (*list)[at];
            if (button == nullptr)
                continue;
            button->setPropertyName(m_columns.word(static_cast<int>(at - offset)));
            button->setRows(m_objects, true);
        }
    }
}
