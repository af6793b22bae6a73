// The help line at the bottom of an information dialog, the status text it
// keeps showing, the progress helpers and the message helpers.
#include "zel_InfoObject.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_StepLine.h"
#include "zel_UcString.h"
#include "zel_WaitDialog.h"

namespace {

constexpr int kStatusPeriodMs = 100;
constexpr int kMessageLimit = 200;

// The registered error manager; null when none is (hints and error-file
// lines then fall away).
zel_ErrorManager* registeredErrorManager()
{
    return ow_GlobalContext::instance().errorManager();
}

// The error manager's current hint; the language text of "H_NOHINT" when
// there is no manager or it has no hint, so that the hint state never shows
// an empty box.
vc_String currentHint()
{
    zel_ErrorManager* manager = registeredErrorManager();
    const wchar_t* hint = manager != nullptr ? manager->hintText() : nullptr;
    if (hint == nullptr || *hint == 0)
        return zel_LangInterface::langStr(L"H_NOHINT");
    return vc_String(hint);
}

VFrame hintFrameOf(const VFrame& help)
{
    return VFrame{help.x + 20, help.y, help.width - 40, help.height};
}

}  // namespace

void zel_InfoObject::makeHelpLine()
{
    m_helpControl = findControl(L"help");
    if (m_helpControl == nullptr)
        return;
    m_helpControl->setFont(m_dialogFont.get());
    m_helpControl->setBackground(giu_faceBrush);
    m_helpControl->uponMouseEnter([this](bool buttonHeld) { showHint(buttonHeld); });

    const VFrame help = m_helpControl->frame();
    m_helpLine = new VEditLine(help, this, 0);
    m_helpLine->setBackground(giu_faceBrush);
    m_helpLine->setReadOnly(true);
    m_helpLine->hide();
    m_helpLine->uponRightButton([this] { showHintMenu(); });
    m_helpLine->uponLeftButton([this] { showHint(false); });

    m_hintBox = new VTextBox(hintFrameOf(help), this, 0);
    m_hintBox->setFont(m_dialogFont.get());
    m_hintBox->setBackground(giu_faceBrush);
    m_hintBox->setText(currentHint().wstr());
    m_hintBox->hide();
}

int zel_InfoObject::showStatus(const std::wstring& text)
{
    if (m_helpControl == nullptr)
        return 0;
    m_helpControl->setText(text);
    showPlain();
    return 1;
}

void zel_InfoObject::showPlain()
{
    if (m_hintBox != nullptr)
        m_hintBox->hide();
    if (m_helpControl != nullptr) {
        m_helpControl->show();
        m_helpControl->raise();
    }
}

void zel_InfoObject::showHint(bool refresh)
{
    if (m_helpControl == nullptr)
        return;
    m_helpControl->hide();
    if (m_helpLine == nullptr || m_warningBitmap == nullptr)
        return;
    const VFrame help = m_helpControl->frame();
    m_helpLine->move(help);
    m_hintBox->move(hintFrameOf(help));
    m_helpLine->raise();
    m_helpLine->show();
    m_helpLine->drawBitmap(*m_warningBitmap, 1, 0);
    m_helpLine->drawBitmap(*m_warningBitmap, help.width - 18, 0);
    m_hintBox->raise();
    if (refresh)
        m_hintBox->setText(currentHint().wstr());
    m_hintBox->show();
}

void zel_InfoObject::setHintText(const vc_String& text)
{
    if (m_hintBox == nullptr)
        return;
    m_hintBox->setText(text.wstr());
    showHint(false);
}

void zel_InfoObject::showHintMenu()
{
    VPopupMenu menu;
    menu.addItem(zel_LangInterface::langStr(L"MENU_HINTLIST").wstr(), [](VMenuItem&) {
        if (zel_ErrorManager* manager = registeredErrorManager())
            manager->showHintList();
    });
    const auto [x, y] = core().cursorPosition();
    menu.track(this, x, y);
}

void zel_InfoObject::setStatus(const vc_String& text)
{
    m_statusText = text;
    m_statusActive = 1;
    m_statusTimer.start(kStatusPeriodMs);
}

void zel_InfoObject::clearStatus()
{
    m_statusText = zel_LangInterface::langStr(L"TEXT_READY");
    m_statusActive = 0;
    m_statusTimer.stop();
}

int zel_InfoObject::reportError(const std::wstring& text)
{
    if (zel_ErrorManager* manager = registeredErrorManager())
        manager->writeErrorFile(text.c_str());
    return 1;
}

// ===== progress =====

void zel_InfoObject::startProgress()
{
    if (m_waitDialog == nullptr) {
        m_waitDialog = new zel_WaitDialog(giu_GuiContext::instance().dialogParent());
        m_waitDialog->open();
    }
    progress(1, L"Starte ...");
}

bool zel_InfoObject::progress(int step, const vc_String& text)
{
    if (m_waitDialog != nullptr) {
        m_waitDialog->setProgress(step, text);
        m_waitDialog->restorePlacement(true);
    }
    return m_cancelled == 0;
}

void zel_InfoObject::endProgress()
{
    progress(15, zel_LangInterface::langStr(L"TEXT_READY"));
    delete m_waitDialog;
    m_waitDialog = nullptr;
}

// ===== messages =====

// A message the user reads is shown whole: a path or a list in it is not
// cut off in the middle.
vc_String zel_InfoObject::formatted(const wchar_t* format, va_list args)
{
    vc_String text;
    if (format != nullptr)
        text.formatV(format, args);
    return text;
}

int zel_InfoObject::informationBox(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const vc_String text = formatted(format, args);
    va_end(args);
    return VReport::show(this, L"Information", text.wstr(), ui::kMessageBoxOk);
}

void zel_InfoObject::errorFileMessage(int, int, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    vc_String text = formatted(format, args);
    va_end(args);
    // A line of the error file keeps its length.
    if (text.length() > kMessageLimit)
        text = text.left(kMessageLimit);
    if (zel_ErrorManager* manager = registeredErrorManager())
        manager->writeErrorFile(text.asWChar());
}

int zel_InfoObject::infoMessage(const wchar_t* caption, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const vc_String text = formatted(format, args);
    va_end(args);
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    return view != nullptr ? view->infoBox(caption, text.asWChar()) : 0;
}

bool zel_InfoObject::askYesNo(const wchar_t* caption, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const vc_String text = formatted(format, args);
    va_end(args);
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    return view != nullptr && view->askYesNo(false, caption, text.asWChar());
}

vc_String zel_InfoObject::askText(bool& confirmed, const wchar_t* caption, const wchar_t* defaultText,
                                  const wchar_t* format, ...)
{
    confirmed = false;
    va_list args;
    va_start(args, format);
    const vc_String text = formatted(format, args);
    va_end(args);
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return vc_String();
    const zel_UcString answer = view->askText(confirmed, caption, defaultText, text.asWChar());
    return vc_String(answer.asWChar());
}
