#include "zel_GraphicRows.h"

#include "kit.h"
#include "kit_Menu.h"
#include "vc_String.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_SlideStrip.h"
#include "zel_TableLine.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

namespace zel_GraphicRows_cpp {

vc_String text(const zel_UcString& value)
{
    return vc_String(value.asWChar());
}

vc_String number(double value)
{
    return vc_String().format(L"%g", value);
}

std::wstring languageText(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

}  // namespace zel_GraphicRows_cpp

namespace gri = zel_GraphicRows_cpp;

zel_TableLine* zel_GraphicRows::makeRow(const zel_GraphicEntry& entry)
{
    auto* row = new zel_TableLine();
    const zel_GraphicKey& key = entry.graphicKey();
    const vc_String viewType(key.getViewType().asChar());
    row->setPropertyText(vc_String(L"P_grarel"), gri::text(key.getRealityName()), false);
    row->setPropertyText(vc_String(L"P_granorm"), gri::text(key.getNormName()), false);
    row->setPropertyText(vc_String(L"P_viewtype"), zel_LangInterface::langStr(viewType), false);
    row->setPropertyText(vc_String(L"P_drawingname"), gri::text(entry.graphicFileName()), false);
    row->setPropertyText(vc_String(L"P_graphictype"), gri::text(entry.graphicTypeName()), false);
    row->setPropertyText(vc_String(L"P_defaultlayer"), gri::text(entry.defaultLayerName()), false);
    row->setPropertyText(vc_String(L"P_userlayer"), gri::text(entry.userLayer()), false);
    row->setPropertyText(vc_String(L"P_scalex"), gri::number(entry.scaleX()), false);
    row->setPropertyText(vc_String(L"P_scaley"), gri::number(entry.scaleY()), false);
    row->setPropertyText(vc_String(L"P_scalez"), gri::number(entry.scaleZ()), false);
    return row;
}

void zel_GraphicRows::rebuild(const vc_Collection<zel_GraphicEntry>& entries, vc_Collection<zel_PropertyObject>& rows)
{
    clear(rows);
    for (std::uint32_t i = 0; i < entries.count(); ++i)
        rows.append(makeRow(*entries.at(i)));
}

void zel_GraphicRows::clear(vc_Collection<zel_PropertyObject>& rows)
{
    for (std::uint32_t i = 0; i < rows.count(); ++i)
        delete rows.at(i);
    rows.clear();
}

int zel_GraphicRows::positionOf(const vc_Collection<zel_PropertyObject>& rows, const zel_PropertyObject* row)
{
    for (std::uint32_t i = 0; i < rows.count(); ++i)
        if (row != nullptr && rows.at(i) == row)
            return static_cast<int>(i);
    return -1;
}

void zel_GraphicRows::setColumns(zel_TableView& list)
{
    list.setColumnProperties(zel_TokenString("P_grarel:P_viewtype", ":"));
    list.setColumnTitles(zel_UcTokenString(L"P_grarel:P_viewtype", L":"));
}

void zel_GraphicRows::setUpList(zel_TableView& list, vc_Collection<zel_PropertyObject>& rows,
                                const vc_Collection<zel_GraphicEntry>& entries, zel_SlideStrip& strip,
                                std::function<void()> menu)
{
    list.setUp();
    // The columns first: a list without columns would take a table label.
    setColumns(list);
    list.setObjects(&rows, 1, true);
    list.setHandlers(nullptr, nullptr, [menu](int, int) { menu(); });
    list.setCellHandler([&strip](int) { strip.fill(); });
    strip.setSource(&list, &rows, [&entries](int row) {
        const zel_GraphicEntry* entry = entries.at(static_cast<std::uint32_t>(row));
        return entry != nullptr ? entry->slideFileName() : zel_UcString();
    });
}

void zel_GraphicRows::showRows(zel_TableView& list, vc_Collection<zel_PropertyObject>& rows, zel_SlideStrip& strip)
{
    list.setObjects(&rows, 1, true);
    list.refresh(true, false);
    strip.fill();
}

std::unique_ptr<VPopupMenu> zel_GraphicRows::makeMenu(Action onEntry, const wchar_t* extraKey, Action onExtra,
                                                      Action onZoom)
{
    auto menu = std::make_unique<VPopupMenu>();
    menu->addItem(gri::languageText(L"MENU_GRAPHICENTRY"), [onEntry](VMenuItem&) { onEntry(); });
    if (extraKey != nullptr)
        menu->addItem(gri::languageText(extraKey), [onExtra](VMenuItem&) { onExtra(); });
    menu->addSeparator();
    menu->addItem(gri::languageText(L"MENU_DETAILVIEW"), [onZoom](VMenuItem&) { onZoom(); });
    return menu;
}

void zel_GraphicRows::track(VPopupMenu& menu, VWindow* owner)
{
    const auto [x, y] = ui::Core::instance().cursorPosition();
    menu.track(owner, x, y);
}
