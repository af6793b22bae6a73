#include "owu_VerificationData.h"

#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "zel_ErrorManager.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_UnitElement.h"

#include <limits>
#include <new>

namespace owu_VerificationData_cpp {

// The table is accepted as it stands when no dialog can be shown.
class HeadlessView : public owu_VerificationView {
public:
    bool show(owu_VerificationData&) override { return true; }
};

owu_VerificationView*& installedView()
{
    static owu_VerificationView* view = nullptr;
    return view;
}

// Data type code of magnitudes.
constexpr int kMagnitude = 3;

}  // namespace owu_VerificationData_cpp

owu_VerificationCell* owu_VerificationData::setTable(const vc_TokenString& header, int32_t columns, int32_t rows)
{
    m_cells.reset();
    m_columns = 0;
    m_rows = 0;
    m_header = header;
    if (columns < 0 || rows < 0)
        return nullptr;
    const long long count = static_cast<long long>(columns) * rows;
    if (count > std::numeric_limits<int32_t>::max())
        return nullptr;
    m_cells.reset(new (std::nothrow) owu_VerificationCell[static_cast<std::size_t>(count > 0 ? count : 0)]);
    if (!m_cells)
        return nullptr;
    m_columns = columns;
    m_rows = rows;
    return m_cells.get();
}

owu_VerificationCell* owu_VerificationData::cell(int32_t row, int32_t column)
{
    if (!m_cells || row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return nullptr;
    return &m_cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) +
                    static_cast<std::size_t>(column)];
}

void owu_VerificationData::applyVerification()
{
    for (int32_t row = 0; row < m_rows; ++row)
        for (int32_t column = 1; column < m_columns; ++column) {
            owu_VerificationCell* at = cell(row, column);
            if (at->state == owu_VerificationCell::KeepCurrent)
                at->value = at->currentValue;
        }
}

bool owu_VerificationData::VerifyUnits(zel_PropertyObject* object, const vc_TokenString& columnNames,
                                       const vc_Collection<vc_String>& values)
{
    ow_GlobalElements* globals = object ? object->globalElements() : nullptr;
    if (!globals)
        return true;
    const int count = columnNames.wordNumber();
    if (count != static_cast<int>(values.count())) {
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
            errors->log(zel_String("owu_VerificationData::VerifyUnits:Error Count mismatch"));
        return true;
    }
    for (int i = 0; i < count; ++i) {
        if (columnNames.word(i) != L"NAME_UNIT")
            continue;
        if (i == 0)
            return false;
        zel_OwnedProperty property(object, zel_UcString(columnNames.word(i - 1).asWChar()));
        if (!property)
            continue;
        if (property->dataType() != owu_VerificationData_cpp::kMagnitude) {
            continue;
        }
        const vc_String* given = values.at(static_cast<std::uint32_t>(i));
        const vc_String unit = given ? *given : vc_String();
        const vc_String definitionUnit(property->definitionUnit().asWChar());
        property.reset();
        if (unit.isEmpty())
            return false;
        vc_Collection<zel_UnitElement> elements;
        globals->unitElements(definitionUnit, elements);
        bool allowed = false;
        for (std::uint32_t e = 0; e < elements.count() && !allowed; ++e)
            allowed = elements.at(e) && unit.wstr() == elements.at(e)->ucCalcUnit().asWChar();
        if (!allowed)
            return false;
    }
    return true;
}

owu_VerificationView& owu_VerificationView::current()
{
    static owu_VerificationData_cpp::HeadlessView headless;
    owu_VerificationView* view = owu_VerificationData_cpp::installedView();
    return view ? *view : headless;
}

void owu_VerificationView::install(owu_VerificationView* view)
{
    owu_VerificationData_cpp::installedView() = view;
}

bool owu_verifyImport(owu_VerificationData& data)
{
    if (!owu_VerificationView::current().show(data))
        return false;
    data.applyVerification();
    return true;
}
