#include "zel_TableSheetDialog_paging.h"

#include "giu_GuiContext.h"
#include "giu_MenuDescriptionSteps.h"
#include "kit_Menu.h"
#include "ow_KernelState.h"
#include "ui_Core.h"
#include "vc_Action.h"
#include "zel_InfoManager.h"
#include "zel_InfoObject.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_SheetButton.h"
#include "zel_TableView.h"
#include "zel_UcString.h"

#include <string>
#include <unordered_map>

namespace zel_TableSheetDialog_paging_cpp {

void place(VControl* button, int x, int width)
{
    button->move(VFrame{x + 10, zel_SheetPaging::kTop, width, zel_SheetPaging::kHeight});
}

void setWidth(VControl* button, int width)
{
    VFrame frame = button->frame();
    frame.width = width;
    frame.height = zel_SheetPaging::kHeight;
    button->move(frame);
}

// Only the marker bit: sheet selection hides the window on every sheet.
void showInNoSheet(VWindow* window)
{
    window->setSheetMask(0, 0);
    window->setSheetMask(1, 1u << 31);
}

void raiseAndShow(VControl* control)
{
    if (control == nullptr)
        return;
    control->raise();
    control->show();
}

}  // namespace zel_TableSheetDialog_paging_cpp

int zel_SheetPaging::titleWidth(const vc_String& title)
{
    return ui::Core::instance().textExtent(title.wstr(), L"Helv", 8, true).width;
}

void zel_SheetPaging::setPressed(VControl* button, bool pressed)
{
    if (auto* sheet = kit_cast<zel_SheetButton>(button))
        sheet->setSelected(pressed ? 1 : 0);
    else if (auto* plain = kit_cast<VButton>(button))
        plain->setPressedState(pressed);
}

void zel_SheetPaging::bind(zel_InfoObject& dialog)
{
    m_previous = kit_cast<VControl>(dialog.findControl(L"changepresheets"));
    m_next = kit_cast<VControl>(dialog.findControl(L"changenextsheets"));
    m_cutOffMarker = kit_cast<VControl>(dialog.findControl(L"cutoffsheetbutton"));
    if (auto* button = kit_cast<VButton>(m_previous))
        button->uponClick([this] { pageBack(); });
    if (auto* button = kit_cast<VButton>(m_next))
        button->uponClick([this] { pageForward(); });
}

void zel_SheetPaging::beginLayout()
{
    if (m_cutOffMarker != nullptr)
        m_cutOffMarker->hide();
    m_hiddenAfter.clear();
    m_hiddenBefore.clear();
    m_visible.clear();
    m_cutButton = nullptr;
    m_p = 0;
}

void zel_SheetPaging::placeLeading(VControl* button, const vc_String& text)
{
    button->setText(text.wstr());
    const int t = titleWidth(text);
    zel_TableSheetDialog_paging_cpp::place(button, m_p, t + 18);
    button->show();
    button->repaintNow();
    m_visible.append(button);
    m_p += t + 17;
}

void zel_SheetPaging::layoutRest(zel_InfoObject& dialog, int first, const std::vector<vc_String>& titles)
{
    bool fitting = true;
    for (int i = first; i < zel_InfoObject::kSheetCount; ++i) {
        VControl* button = dialog.sheetButton(i);
        if (button == nullptr)
            continue;
        setPressed(button, false);
        const std::size_t title = std::size_t(i - first);
        if (title >= titles.size()) {
            button->hide();
            continue;
        }
        button->setText(titles[title].wstr());
        const int t = titleWidth(titles[title]);
        if (!fitting) {
            zel_TableSheetDialog_paging_cpp::setWidth(button, t + 15);
            button->hide();
            m_hiddenAfter.insertAt(0, button);
            continue;
        }
        if (m_p + t + 15 < kRowEnd) {
            zel_TableSheetDialog_paging_cpp::setWidth(button, t + 15);
            if (m_p + t + 20 > kRowEnd)
                fitting = false;
        } else {
            fitting = false;
            m_cutButton = button;
            m_cutWidth = t + 15;
            zel_TableSheetDialog_paging_cpp::setWidth(button, kRowEnd - m_p);
            zel_TableSheetDialog_paging_cpp::raiseAndShow(m_cutOffMarker);
        }
        zel_TableSheetDialog_paging_cpp::place(button, m_p, button->frame().width);
        m_p += t + 14;
        button->show();
        button->repaintNow();
        m_visible.append(button);
        if (i == 0) {
            m_current = button;
            setPressed(button, true);
        }
    }
    if (!fitting)
        zel_TableSheetDialog_paging_cpp::raiseAndShow(m_cutOffMarker);
    const bool paging = m_hiddenAfter.count() != 0 || m_cutButton != nullptr;
    for (VControl* control : {m_previous, m_next}) {
        if (control == nullptr)
            continue;
        if (paging) {
            zel_InfoObject::addToAllSheets(control);
            control == m_previous ? control->disable() : control->enable();
            control->show();
        } else {
            zel_TableSheetDialog_paging_cpp::showInNoSheet(control);
            control->hide();
        }
    }
}

void zel_SheetPaging::restoreCut()
{
    if (m_cutButton == nullptr)
        return;
    zel_TableSheetDialog_paging_cpp::setWidth(m_cutButton, m_cutWidth);
    m_cutButton = nullptr;
}

void zel_SheetPaging::cut(VControl* button, int fullWidth, int p)
{
    m_cutButton = button;
    m_cutWidth = fullWidth;
    zel_TableSheetDialog_paging_cpp::place(button, p, kRowEnd - p);
}

void zel_SheetPaging::updateControls()
{
    if (m_previous != nullptr) {
        m_hiddenBefore.count() != 0 ? m_previous->enable() : m_previous->disable();
        m_previous->repaintNow();
    }
    const bool more = m_hiddenAfter.count() != 0 || m_cutButton != nullptr;
    if (m_next != nullptr)
        more ? m_next->enable() : m_next->disable();
    if (more)
        zel_TableSheetDialog_paging_cpp::raiseAndShow(m_cutOffMarker);
    else if (m_cutOffMarker != nullptr)
        m_cutOffMarker->hide();
    if (m_next != nullptr)
        m_next->repaintNow();
}

void zel_SheetPaging::pageBack()
{
    // Nothing to bring back: the row stays as it is, its cut button too.
    if (m_hiddenBefore.count() == 0)
        return;
    restoreCut();
    VControl* back = m_hiddenBefore.removeAt(m_hiddenBefore.count() - 1);
    m_visible.insertAt(0, back);
    int p = 0;
    bool fitting = true;
    int insertAt = -1;
    for (std::uint32_t i = 0; i < m_visible.count();) {
        VControl* button = m_visible.at(i);
        const int w = button->frame().width;
        if (fitting && p + w - 1 < kRowEnd) {
            zel_TableSheetDialog_paging_cpp::place(button, p, w);
            p += w - 1;
            button->show();
            ++i;
            continue;
        }
        if (fitting) {
            fitting = false;
            if (kRowEnd - p > 8) {
                cut(button, w, p);
                button->show();
                ++i;
                continue;
            }
        }
        if (insertAt < 0)
            insertAt = int(m_hiddenAfter.count());
        button->hide();
        m_hiddenAfter.insertAt(std::uint32_t(insertAt), button);
        m_visible.removeAt(i);
    }
    updateControls();
}

void zel_SheetPaging::pageForward()
{
    if (m_visible.count() == 0)
        return;
    restoreCut();
    VControl* front = m_visible.removeAt(0);
    front->hide();
    m_hiddenBefore.append(front);
    int p = 0;
    for (std::uint32_t i = 0; i < m_visible.count(); ++i) {
        VControl* button = m_visible.at(i);
        const int w = button->frame().width;
        if (p + w > kRowEnd)
            cut(button, w, p);
        else
            zel_TableSheetDialog_paging_cpp::place(button, p, w);
        button->repaintNow();
        p += w - 1;
    }
    while (m_hiddenAfter.count() != 0) {
        VControl* button = m_hiddenAfter.at(m_hiddenAfter.count() - 1);
        const int w = button->frame().width;
        if (p + w - 1 < kRowEnd) {
            zel_TableSheetDialog_paging_cpp::place(button, p, w);
            button->show();
            m_hiddenAfter.removeAt(m_hiddenAfter.count() - 1);
            m_visible.append(button);
            p += w - 1;
            continue;
        }
        if (kRowEnd - p > 8) {
            cut(button, w, p);
            button->show();
            m_hiddenAfter.removeAt(m_hiddenAfter.count() - 1);
            m_visible.append(button);
        }
        break;
    }
    updateControls();
}

// ===== shared by the sheet dialogs ================================================================

void zel_SheetDialogs::removeDeleted(vc_Collection<zel_PropertyObject>& objects,
                                     const vc_Collection<vc_DeleteAction>& deletes)
{
    if (deletes.count() == 0 || objects.count() == 0)
        return;
    std::unordered_map<const zel_PropertyObject*, std::vector<const vc_DeleteAction*>> byAddress;
    for (std::uint32_t d = 0; d < deletes.count(); ++d)
        if (const vc_DeleteAction* action = deletes.at(d))
            byAddress[action->keptAddress()].push_back(action);
    std::uint32_t kept = 0;
    const std::uint32_t count = objects.count();
    for (std::uint32_t i = 0; i < count; ++i) {
        zel_PropertyObject* object = objects.at(i);
        bool deleted = false;
        if (object != nullptr) {
            const auto found = byAddress.find(object);
            if (found != byAddress.end())
                for (const vc_DeleteAction* action : found->second)
                    if (action->isObject(object)) {
                        deleted = true;
                        break;
                    }
        }
        if (!deleted)
            objects.replaceAt(kept++, object);
    }
    while (objects.count() > kept)
        objects.removeAt(objects.count() - 1);
}

void zel_SheetDialogs::columnStateRule(zel_TableView& view, int& remembered)
{
    const int shown = view.verticalScrollBarShown() ? 1 : 0;
    if (shown == remembered)
        view.fitColumnWidths(true);
    remembered = shown;
}

std::unique_ptr<VPopupMenu> zel_SheetDialogs::buildPopup(VWindow* dialog, zel_TableView& view,
                                                         std::function<void()> toggleFavourite)
{
    zel_PropertyObject* object = view.currentObject();
    if (object == nullptr)
        return nullptr;
    auto menu = std::make_unique<VPopupMenu>();
    if (zel_InfoManager* mainView = giu_GuiContext::instance().mainView())
        mainView->fillPopupMenu(dialog, menu.get(), object);
    const bool readOnly = ow_KernelState::instance().isReadOnly();
    if (object->is_persistent()) {
        const vc_String label =
            giu_MenuDescriptionSteps::entryLabel(vc_String(L"TEXT_DELETE"), vc_String(object->type().asChar()));
        VMenuItem* item = menu->addItem(label.wstr(), [&view](VMenuItem&) { view.deleteSelectedObjects(); });
        item->enable(!readOnly);
    }
    if (toggleFavourite) {
        std::wstring favour;
        if (propertyText(object, L"P_FAVOR", favour)) {
            const bool marked = favour == L"*";
            menu->addSeparator();
            VMenuItem* item =
                menu->addItem(zel_LangInterface::langStr(marked ? L"TEXT_DELFAVOR" : L"TEXT_ADDFAVOR").wstr(),
                              [toggleFavourite](VMenuItem&) { toggleFavourite(); });
            // The mark is written into the shared database: not in a
            // read-only session.
            item->enable(!readOnly);
        }
    }
    return menu;
}
