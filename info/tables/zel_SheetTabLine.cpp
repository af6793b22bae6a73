#include "zel_SheetTabLine.h"

#include "ui_Core.h"
#include "ui_Picture.h"
#include "vc_String.h"
#include "zel_InfoObject.h"
#include "zel_LangInterface.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <memory>
#include <string>

V_CLASS_DEFINE(gi_SheetLine, VControl)

namespace zel_SheetTabLine_cpp {

// The tabs' font: the measured widths decide the tabs' widths.
int titleWidth(const std::wstring& text)
{
    return ui::Core::instance().textExtent(text, L"Helv", 8, true).width;
}

// Only the marker bit: sheet selection hides the window on every sheet.
void showInNoSheet(VWindow* window)
{
    window->setSheetMask(0, 0);
    window->setSheetMask(1, 1u << 31);
}

void moveTo(VWindow* window, int x, int y)
{
    VFrame frame = window->frame();
    frame.x = x;
    frame.y = y;
    window->move(frame);
}

vc_String textOf(const zel_UcString& text)
{
    return vc_String(static_cast<const wchar_t*>(text));
}

vc_String textOf(const zel_String& text)
{
    return vc_String(static_cast<const char*>(text));
}

void bindClick(VControl* control, std::function<void()> handler)
{
    if (auto* button = kit_cast<VButton>(control))
        button->uponClick(std::move(handler));
}

}  // namespace zel_SheetTabLine_cpp

gi_SheetLine::gi_SheetLine() = default;

gi_SheetLine::gi_SheetLine(const VFrame& frame, VWindow* parent, std::uint32_t style, const std::wstring& name)
{
    create(parent, frame, style | ui::style::Visible);
    setName(name);
}

// The attached controls are the dialog's; the tabs go with the line's
// children.
gi_SheetLine::~gi_SheetLine() = default;

void gi_SheetLine::attachControls(VControl* next, VControl* previous, VControl* allSheets, VControl* cutOffMarker)
{
    m_next = next;
    m_previous = previous;
    m_allSheets = allSheets;
    m_cutOffMarker = cutOffMarker;
    zel_SheetTabLine_cpp::bindClick(m_allSheets, [this] { popupAllSheets(); });
    zel_SheetTabLine_cpp::bindClick(m_next, [this] { stepForward(); });
    zel_SheetTabLine_cpp::bindClick(m_previous, [this] { stepBack(); });
    raise();
    for (VControl* control : {m_next, m_previous, m_allSheets, m_cutOffMarker})
        if (control != nullptr)
            control->raise();
}

void gi_SheetLine::deleteButtons()
{
    for (std::uint32_t i = 0; i < m_buttons.count(); ++i)
        delete m_buttons.at(i);
    m_buttons.clear();
}

template <class Text>
void gi_SheetLine::makeButtons(const vc_Collection<Text>& texts, bool translateAll)
{
    deleteButtons();
    for (std::uint32_t i = 0; i < texts.count(); ++i) {
        const Text* title = texts.at(i);
        const vc_String raw = title != nullptr ? zel_SheetTabLine_cpp::textOf(*title) : vc_String();
        const bool keyed = i == 0 && m_firstTitleIsKey;
        const vc_String text = translateAll || keyed ? zel_LangInterface::langStr(raw) : raw;
        auto* button = new zel_SheetButton(VFrame{0, 0, 10, 10}, this, ui::style::Visible, std::wstring());
        button->setText(text.wstr());
        if (keyed)
            button->setHighlighted(1);
        zel_InfoObject::addToAllSheets(button);
        button->show();
        button->setPressNotify(this, &gi_SheetLine::sheetClicked);
        button->setRightPressNotify(this, &gi_SheetLine::sheetRightClicked);
        m_buttons.append(button);
    }
    m_firstVisible = 0;
    m_current = 0;
    selectSheet(0, false, false);
}

void gi_SheetLine::setSheetTitles(const vc_Collection<zel_UcString>& titles)
{
    makeButtons(titles, false);
}

void gi_SheetLine::setSheetKeys(const vc_Collection<zel_String>& keys)
{
    makeButtons(keys, true);
}

int gi_SheetLine::indexOf(const zel_SheetButton* button) const
{
    return m_buttons.indexOf(button);
}

void gi_SheetLine::layout()
{
    const VFrame frame = this->frame();
    const int available = frame.width - kPagingWidth;
    m_cutOff = false;
    const int count = int(m_buttons.count());
    m_lastVisible = count - 1;
    int x = 0;
    for (int i = 0; i < count; ++i) {
        zel_SheetButton* button = m_buttons.at(std::uint32_t(i));
        if (i < m_firstVisible || i > m_lastVisible) {
            button->hide();
            continue;
        }
        button->show();
        const int w = zel_SheetTabLine_cpp::titleWidth(button->text());
        int width = 0;
        if (x + w + 17 < available) {
            width = w + 18;
        } else {
            width = available - x;
            m_cutOff = true;
            m_lastVisible = i;
        }
        button->move(VFrame{x, 0, width, frame.height});
        x += w + 17;
        button->setSelected(i == m_current ? 1 : 0);
    }
    if (m_cutOffMarker != nullptr) {
        if (m_cutOff) {
            m_cutOffMarker->show();
            zel_SheetTabLine_cpp::moveTo(m_cutOffMarker, frame.x + available - 3, frame.y + 1);
            zel_InfoObject::addToAllSheets(m_cutOffMarker);
        } else {
            m_cutOffMarker->hide();
            zel_SheetTabLine_cpp::showInNoSheet(m_cutOffMarker);
        }
    }
    const int top = frame.y + 1;
    if (m_next != nullptr)
        zel_SheetTabLine_cpp::moveTo(m_next, frame.x + frame.width - 15, top);
    if (m_allSheets != nullptr)
        zel_SheetTabLine_cpp::moveTo(m_allSheets, frame.x + frame.width - 30, top);
    if (m_previous != nullptr)
        zel_SheetTabLine_cpp::moveTo(m_previous, frame.x + frame.width - 45, top);
    invalidate();
}

void gi_SheetLine::selectSheet(int index, bool scrolled, bool notify)
{
    const int count = int(m_buttons.count());
    for (int i = 0; i < count; ++i)
        m_buttons.at(std::uint32_t(i))->setSelected(i == index ? 1 : 0);
    if (index >= 0 && index < count)
        m_current = index;
    if (m_previous != nullptr)
        m_current > 0 ? m_previous->enable() : m_previous->disable();
    if (m_next != nullptr)
        m_current < count - 1 ? m_next->enable() : m_next->disable();
    if (m_cutOffMarker != nullptr)
        m_cutOff ? m_cutOffMarker->show() : m_cutOffMarker->hide();
    layout();
    if (scrolled)
        repaintNow();
    if (index < 0 || !notify)
        return;
    if (m_client != nullptr && m_select)
        m_select(m_current);
}

void gi_SheetLine::sheetClicked(zel_SheetButton* button)
{
    const int i = indexOf(button);
    if (i < 0)
        return;
    if (i >= m_lastVisible && m_cutOff) {
        ++m_firstVisible;
        m_current = i;
        selectSheet(i, true, true);
    } else {
        m_current = i;
        selectSheet(i, false, true);
    }
}

void gi_SheetLine::sheetRightClicked(zel_SheetButton* button)
{
    const int i = indexOf(button);
    if (i >= 0 && m_client != nullptr && m_rightClick)
        m_rightClick(i);
}

void gi_SheetLine::stepForward()
{
    if (m_current >= int(m_buttons.count()) - 1)
        return;
    if (m_current >= m_lastVisible - 1 && m_cutOff) {
        ++m_firstVisible;
        ++m_current;
        selectSheet(m_current, true, true);
    } else {
        ++m_current;
        selectSheet(m_current, false, true);
    }
}

void gi_SheetLine::stepBack()
{
    if (m_current <= 0)
        return;
    if (m_current == m_firstVisible) {
        --m_firstVisible;
        --m_current;
        selectSheet(m_current, true, true);
    } else {
        --m_current;
        selectSheet(m_current, false, true);
    }
}

void gi_SheetLine::popupAllSheets()
{
    VPopupMenu menu;
    for (std::uint32_t i = 0; i < m_buttons.count(); ++i) {
        const std::wstring text = m_buttons.at(i)->text();
        VMenuItem* item = menu.addItem(
            text, [this](VMenuItem& chosen) { sheetChosen(chosen.itemData()); }, int(i));
        item->setHelp(text);
    }
    const auto [x, y] = ui::Core::instance().cursorPosition();
    menu.track(this, x, y);
}

void gi_SheetLine::sheetChosen(int a)
{
    if ((m_firstVisible <= a && a < m_lastVisible) || (a == m_lastVisible && !m_cutOff)) {
        selectSheet(a, false, true);
    } else {
        m_firstVisible = a;
        selectSheet(a, true, true);
    }
}

int gi_SheetLine::paint()
{
    const auto [w, h] = clientSize();
    auto picture = std::make_shared<ui::Picture>();
    picture->width = w;
    picture->height = h;
    picture->fillRect(0, 0, w, h, VColor::rgb(VColor::ButtonFace));
    picture->line(0, h - 1, w - 1, h - 1, VColor::rgb(VColor::White));
    core().setPicture(handle(), picture);
    return 1;
}

int gi_SheetLine::sizeChanged(int, int)
{
    layout();
    return 1;
}
