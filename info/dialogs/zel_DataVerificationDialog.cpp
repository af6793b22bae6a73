#include "zel_DataVerificationDialog.h"

#include "kit.h"
#include "owu_VerificationData.h"
#include "ui_Core.h"
#include "vc_TokenString.h"
#include "zel_LangInterface.h"

#include <memory>

// The table window over the grid: the presenter draws it as a table with the
// cells' fills; a double click goes back to the dialog.
class zel_VerificationGrid : public VWindow {
    V_CLASS(zel_VerificationGrid)
public:
    static constexpr int kHeaderHeight = 22;
    static constexpr int kRowHeight = 20;
    static constexpr int kColumnWidth = 150;

    zel_VerificationGrid() { setKind(ui::ControlKind::Table); }
    explicit zel_VerificationGrid(zel_DataVerificationDialog* owner) : zel_VerificationGrid() { m_owner = owner; }

    void show(const std::vector<std::wstring>& titles, const std::vector<std::vector<std::wstring>>& rows,
              const std::vector<std::vector<std::int32_t>>& fills)
    {
        ui::Core& core = ui::Core::instance();
        core.setRows(handle(), titles, std::vector<int>(titles.size(), kColumnWidth), rows);
        ui::TableCells cells;
        cells.headerHeight = kHeaderHeight;
        cells.rowHeight = kRowHeight;
        cells.fills = fills;
        cells.textColours.assign(fills.size(), std::vector<std::int32_t>(titles.size(), 0x000000));
        core.setTableCells(handle(), std::move(cells));
    }
    bool cellAt(int x, int y, int& row, int& column) const
    {
        if (x < 0 || y < kHeaderHeight)
            return false;
        row = (y - kHeaderHeight) / kRowHeight;
        column = x / kColumnWidth;
        return true;
    }
    int leftButtonDoubleClick(int x, int y) override
    {
        int row = -1;
        int column = -1;
        if (m_owner != nullptr && cellAt(x, y, row, column))
            m_owner->toggleCell(row, column);
        return 0;
    }

private:
    zel_DataVerificationDialog* m_owner = nullptr;
};

V_CLASS_DEFINE(zel_VerificationGrid, VWindow)
V_CLASS_DEFINE(zel_DataVerificationDialog, zel_InfoObject)

namespace zel_DataVerificationDialog_cpp {

constexpr int kAccepted = 3;

}  // namespace zel_DataVerificationDialog_cpp

zel_DataVerificationDialog::zel_DataVerificationDialog() : zel_InfoObject(nullptr) {}

zel_DataVerificationDialog::zel_DataVerificationDialog(VWindow* owner) : zel_InfoObject(owner) {}

zel_DataVerificationDialog::~zel_DataVerificationDialog() = default;

VWindow* zel_DataVerificationDialog::grid() const
{
    return m_grid;
}

void zel_DataVerificationDialog::setData(owu_VerificationData* data, const vc_String& columns,
                                         const vc_String& fileName)
{
    m_data = data;
    m_fileName = fileName;
    m_columns.clear();
    const vc_TokenString labels(columns);
    for (int i = 0; i < labels.wordNumber(); ++i)
        m_columns.push_back(labels.word(i).wstr());
}

void zel_DataVerificationDialog::run()
{
    loadDialog(vc_String(L"igverify.vrf"), vc_String(L"DataVerification"));
    if (!loadedDialog())
        return;
    bindStandardControls(nullptr);
    std::wstring caption = zel_LangInterface::langStr(L"TITLE_DATAVERIFICATION").wstr();
    if (!m_title.isEmpty())
        caption += L" - " + m_title.wstr();
    else if (!m_fileName.isEmpty())
        caption += L" - " + m_fileName.wstr();
    setText(caption);
    if (VWindow* frame = findControl(vc_String(L"gridframe"))) {
        VFrame inner = frame->frame();
        inner.x += 2;
        inner.y += 2;
        inner.width -= 4;
        inner.height -= 4;
        m_grid = new zel_VerificationGrid(this);
        m_grid->create(loadedDialog(), inner, ui::style::Visible | ui::style::Border);
    }
    fill();
    m_shown = true;
    showModal();
}

int zel_DataVerificationDialog::fillOf(int state)
{
    switch (state) {
    case owu_VerificationCell::KeyOrNoObject:
        return 0xE0E0E0;  // the key column
    case owu_VerificationCell::Differs:
        return 0xFFE9A8;  // to be imported
    case zel_DataVerificationDialog_cpp::kAccepted:
        return 0xC8F0C8;
    case owu_VerificationCell::KeepCurrent:
        return 0xBFD8FF;  // the database value stays
    default:
        return -1;
    }
}

std::wstring zel_DataVerificationDialog::cellText(int row, int column) const
{
    const owu_VerificationCell* cell = m_data != nullptr ? m_data->cell(row, column) : nullptr;
    if (cell == nullptr)
        return std::wstring();
    switch (cell->state) {
    case owu_VerificationCell::Differs:
    case zel_DataVerificationDialog_cpp::kAccepted:
        return cell->value.wstr() + L"  \u2190  " + cell->currentValue.wstr();
    case owu_VerificationCell::KeepCurrent:
        return cell->currentValue.wstr();
    default:
        return cell->value.wstr();
    }
}

bool zel_DataVerificationDialog::toggleCell(int row, int column)
{
    owu_VerificationCell* cell = m_data != nullptr && column > 0 ? m_data->cell(row, column) : nullptr;
    if (cell == nullptr)
        return false;
    if (cell->state == owu_VerificationCell::Differs || cell->state == zel_DataVerificationDialog_cpp::kAccepted)
        cell->state = owu_VerificationCell::KeepCurrent;
    else if (cell->state == owu_VerificationCell::KeepCurrent)
        cell->state = owu_VerificationCell::Differs;
    else
        return false;
    fill();
    return true;
}

void zel_DataVerificationDialog::fill()
{
    if (m_grid == nullptr || m_data == nullptr)
        return;
    std::vector<std::vector<std::wstring>> rows;
    std::vector<std::vector<std::int32_t>> fills;
    for (int r = 0; r < m_data->rows(); ++r) {
        std::vector<std::wstring> texts;
        std::vector<std::int32_t> colours;
        for (int c = 0; c < m_data->columns(); ++c) {
            texts.push_back(cellText(r, c));
            const owu_VerificationCell* cell = m_data->cell(r, c);
            colours.push_back(fillOf(cell != nullptr ? cell->state : 0));
        }
        rows.push_back(std::move(texts));
        fills.push_back(std::move(colours));
    }
    std::vector<std::wstring> titles = m_columns;
    titles.resize(static_cast<std::size_t>(m_data->columns()));
    m_grid->show(titles, rows, fills);
}

void zel_DataVerificationDialog::applyValues()
{
    if (m_data == nullptr)
        return;
    for (int r = 0; r < m_data->rows(); ++r)
        for (int c = 1; c < m_data->columns(); ++c)
            if (owu_VerificationCell* cell = m_data->cell(r, c);
                cell != nullptr && cell->state == owu_VerificationCell::Differs)
                cell->state = zel_DataVerificationDialog_cpp::kAccepted;
}
