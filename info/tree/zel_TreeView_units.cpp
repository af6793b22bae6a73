// The unit table of the open database, edited as one table: one row per
// unit element with its base and calculation unit and its two factors.
#include "zel_TreeView.h"

#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_GlobalElements.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "zel_InfoManager.h"
#include "zel_TableDialog.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_UnitElement.h"

#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zel_TreeView_units_cpp {

constexpr const wchar_t* kColumns = L"BASEUNIT:CALCUNIT:MULTFACTOR:ADDFACTOR";

// The number a factor's text reads as; none for a text that is not wholly
// a number (blanks around it allowed), so that a mistyped factor keeps the
// element's value instead of making every conversion of the unit 0.
std::optional<double> factorOf(const std::wstring& text)
{
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    const double value = std::wcstod(begin, &end);
    if (end == begin)
        return std::nullopt;
    while (*end != L'\0' && std::iswspace(static_cast<wint_t>(*end)))
        ++end;
    if (*end != L'\0')
        return std::nullopt;
    return value;
}

std::wstring textOf(zel_TableLine* line, const wchar_t* name)
{
    return line->getPropertyValue(name).wstr();
}

void setText(zel_TableLine* line, const wchar_t* name, const zel_UcString& text, bool readOnly)
{
    line->setPropertyText(vc_String(name), vc_String(text.asWChar()), readOnly);
}

// Shows the rows for editing; true when the user confirmed them.
bool editRows(vc_Collection<zel_PropertyObject>& rows)
{
    const zel_UcTokenString columns(kColumns, L":");
    vc_Collection<zel_PropertyObject> chosen;
    return zel_TableDialog::runShared(giu_GuiContext::instance().dialogParent(), [&](zel_TableDialog& dialog) {
        dialog.runSelectionWithLabel(chosen, rows, columns, columns, 1);
    });
}

}  // namespace zel_TreeView_units_cpp

namespace ztu = zel_TreeView_units_cpp;

void zel_TreeView::editUnits()
{
    ow_Database& db = theDatabase();
    const bool inProject = !db.projectDbName().isEmpty();
    const vc_String name = inProject ? db.projectDbName() : db.definitionDbName();
    ow_accessData* data = db.accessData(name);
    ow_GlobalElements* elements = data != nullptr ? data->globalElements : nullptr;
    if (elements == nullptr)
        return;

    // From a project database these are the definition database's units.
    vc_Collection<zel_UnitElement> units;
    elements->unitElements(vc_String(), units);
    std::vector<std::unique_ptr<zel_TableLine>> owned;
    vc_Collection<zel_PropertyObject> rows;
    for (std::uint32_t i = 0; i < units.count(); ++i) {
        zel_UnitElement* unit = units.at(i);
        auto line = std::make_unique<zel_TableLine>();
        ztu::setText(line.get(), L"BASEUNIT", unit->ucBaseUnit(), true);
        ztu::setText(line.get(), L"CALCUNIT", unit->ucCalcUnit(), false);
        ztu::setText(line.get(), L"MULTFACTOR", zel_UcString(static_cast<double>(unit->mulFactor())), false);
        ztu::setText(line.get(), L"ADDFACTOR", zel_UcString(static_cast<double>(unit->addFactor())), false);
        rows.append(line.get());
        owned.push_back(std::move(line));
    }

    // The dialog orders only its own view of the rows, never the list, so
    // row j is still unit element j; a list whose length changed (a row
    // deleted in the dialog) is not written back at all.
    if (ztu::editRows(rows) && rows.count() == units.count()) {
        for (std::uint32_t j = 0; j < rows.count(); ++j) {
            auto* line = dynamic_cast<zel_TableLine*>(rows.at(j));
            if (line == nullptr)
                continue;
            zel_UnitElement* unit = units.at(j);
            unit->setUcBaseUnit(zel_UcString(ztu::textOf(line, L"BASEUNIT").c_str()));
            unit->setUcCalcUnit(zel_UcString(ztu::textOf(line, L"CALCUNIT").c_str()));
            if (const std::optional<double> factor = ztu::factorOf(ztu::textOf(line, L"MULTFACTOR")))
                unit->setMulFactor(*factor);
            if (const std::optional<double> offset = ztu::factorOf(ztu::textOf(line, L"ADDFACTOR")))
                unit->setAddFactor(*offset);
        }
    }
    rows.clear();
    owned.clear();

    // The project's own copies of units give way to the edited ones; the
    // definition database's own list is never emptied here.
    ow_accessData* definitions = db.accessData(db.definitionDbName());
    if (inProject && (definitions == nullptr || definitions->globalElements != elements))
        elements->removeAllUnitElements();
    units.clear();
    elements->unitElements(vc_String(), units);
}
