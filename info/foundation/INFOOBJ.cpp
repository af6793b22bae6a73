// The information object: loading a layout, finding controls, the standard
// controls, modal runs and their end.
#include "zel_InfoObject.h"

#include "giu_Environment.h"
#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "ui_Core.h"
#include "vc_Settings.h"
#include "vc_TokenString.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_HelpFile.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_SldView.h"
#include "zel_StepLine.h"
#include "zel_String.h"
#include "zel_TableView.h"
#include "zel_TreeView.h"
#include "zel_WaitDialog.h"
#include "zel_XCadEvent.h"

V_CLASS_DEFINE(zel_InfoObject, zel_Dialog)

namespace {

// The centre of the last closed information dialog, shared by all of them.
int g_lastCentreX = 0;
int g_lastCentreY = 0;

// A report of the layer's own that names what went wrong; to the error file.
void reportToErrorFile(const std::wstring& text)
{
    zel_ReportScope scope;
    if (scope)
        scope->writeErrorFile(text.c_str());
}

}  // namespace

zel_InfoObject::zel_InfoObject()
{
    initialise();
}

zel_InfoObject::zel_InfoObject(VWindow* owner)
{
    initialise();
    m_owner = owner;
}

zel_InfoObject::~zel_InfoObject()
{
    m_statusTimer.stop();
    m_tabOrders.clear();
    m_bitmaps.clear();
    m_ownedObjects.clear();
    delete m_waitDialog;
    m_waitDialog = nullptr;
    // The controls go with the window; the font they show goes after them.
    while (!childWindows().empty())
        delete childWindows().back();
    m_dialogFont.reset();
    m_warningBitmap.reset();
}

void zel_InfoObject::initialise()
{
    VNotifier::instance().setResourceFolder(win::JoinPath(giu_vrfPath().wstr(), L"bitmaps"));
    VWindow* focused = VNotifier::instance().focusedWindow();
    m_previousActiveWindow = focused ? focused->topLevelWindow() : nullptr;
    m_dialogFont = std::make_unique<VFont>(giu_uiFont().wstr(), 8);
    auto warning = std::make_unique<VBitMap>(L"SYSWARNING");
    if (warning->isLoaded())
        m_warningBitmap = std::move(warning);
    m_statusTimer.setHandler([this] {
        if (m_statusActive == 1)
            showStatus(m_statusText.wstr());
    });
    m_currentSheet = -1;
    m_sheetButtons.fill(nullptr);
    m_accepted = 1;
    m_cancelled = 0;
}

std::pair<int, int> zel_InfoObject::lastCentre()
{
    return {g_lastCentreX, g_lastCentreY};
}

void zel_InfoObject::setLastCentre(int x, int y)
{
    g_lastCentreX = x;
    g_lastCentreY = y;
}

// ===== loading =====

void zel_InfoObject::loadDialog(const vc_String& file, const vc_String& name)
{
    VRscArchiver archiver(giu_layoutFilePath(file.wstr()));
    if (archiver.open(VRscArchiver::kRead)) {
        m_loadedDialog = archiver.readInto(this, name.wstr(), nullptr, m_owner, 1);
        archiver.close();
    }
    // A missing file or layout is not reported here (showModal says that
    // nothing is loaded); a broken file is, with its line.
    if (!archiver.error().empty())
        reportToErrorFile(archiver.error());
    if (m_loadedDialog == nullptr)
        return;

    m_loadedDialog->setBackground(giu_faceBrush);

    // The caption: the language text of the dialog tag's "text" item.
    const vc_String tag(m_loadedDialog->name());
    const vc_TokenString words(tag, L";");
    for (int i = 0; i < words.wordNumber(); ++i) {
        const vc_TokenString item(words.word(i), L":");
        if (item.word(0) == vc_String(L"text"))
            setText(zel_LangInterface::langStr(item.word(1)).wstr());
    }
    correctFrame(tag);
    bindTags();
    VNotifier::instance().endBusy();
}

void zel_InfoObject::correctFrame(const vc_String& tag)
{
    const ui::Metrics& metrics = core().metrics();
    VFrame outer = frame();
    // A diagram host from release 15 on frames the dialogs itself: the layout always grows by the frame
    // there, whatever the older sizing switch says.
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    const bool hostFrames = host != nullptr && host->hostKind() == 1 && host->hostRelease() >= 15.0;
    const bool keepSize = !hostFrames && settings::OldCppDlgSize.text().toUpper() == vc_String(L"ON");
    if (!keepSize && (style() & (ui::style::SizingBorder | ui::style::ModalFrame)) != 0) {
        outer.width += 2 * (metrics.frameX + metrics.borderX);
        outer.height += 2 * (metrics.frameY + metrics.borderY);
    }
    const vc_TokenString words(tag, L";");
    if (metrics.captionButton != 18 && words.wordNumber() > 1)
        outer.height += metrics.captionButton - 18;
    move(outer);
}

VWindow* zel_InfoObject::findControl(const vc_String& name)
{
    if (m_loadedDialog == nullptr)
        return nullptr;
    VWindow* control = m_loadedDialog->findWindow(name.wstr());
    if (control == nullptr)
        return nullptr;
    setControlBackground(control);
    if (auto* button = kit_cast<VButton>(control)) {
        const int key = accelKey(button->text());
        if (key != 0)
            addAccelerator(key, button);
    }
    return control;
}

void zel_InfoObject::setControlBackground(VWindow* control)
{
    if (control->isKindOf(VListBox::classRecord()) || control->isKindOf(VEditBox::classRecord())) {
        const auto* box = kit_cast<VEditBox>(control);
        control->setBackground(box != nullptr && box->isReadOnly() ? giu_faceBrush : giu_whiteBrush);
    } else if (auto* stepLine = kit_cast<zel_StepLine>(control)) {
        stepLine->setBackground(giu_whiteBrush);
    } else {
        control->setBackground(giu_faceBrush);
    }
    // Views that paint their own content are white. A background does not
    // move a window in the kit's stacking order, so its place stays.
    if (control->isKindOf(zel_SldView::classRecord()) || control->isKindOf(VUserControl::classRecord()) ||
        control->isKindOf(zel_TreeView::classRecord()))
        control->setBackground(giu_whiteBrush);
}

int zel_InfoObject::accelKey(const vc_String& text)
{
    const int at = text.find(L'&');
    if (at < 0 || at + 1 >= text.length())
        return 0;
    return static_cast<int>(text.charAt(at + 1)) | ui::kKeyFlagAlt;
}

// ===== standard controls =====

void zel_InfoObject::bindStandardControls(zel_PropertyObject* object)
{
    m_object = object;
    m_okButton = findControl(L"okbutton");
    m_cancelButton = findControl(L"cancelbutton");
    m_helpButton = findControl(L"helpbutton");
    if (auto* button = kit_cast<VButton>(m_okButton))
        button->uponClick([this] { okPressed(); });
    if (auto* button = kit_cast<VButton>(m_cancelButton))
        button->uponClick([this] { cancelPressed(); });
    if (auto* button = kit_cast<VButton>(m_helpButton))
        button->uponClick([this] { helpPressed(); });
    m_printRtfButton = findControl(L"printrtffile");
    if (auto* button = kit_cast<VButton>(m_printRtfButton))
        button->setPressedState(false);

    makeHelpLine();

    const VIcon icon(giu_GuiContext::instance().iconName().wstr());
    if (icon.hasHandle())
        setIcon(icon);

    m_accepted = 0;
    m_cancelled = 0;

    // Where the last information dialog was closed, else over the parent.
    const VFrame own = frame();
    int centreX = g_lastCentreX;
    int centreY = g_lastCentreY;
    if (centreX == 0 && centreY == 0) {
        VWindow* parent = parentWindow();
        if (parent != nullptr) {
            const VFrame area = parent->topLevelWindow()->frame();
            centreX = area.x + area.width / 2;
            centreY = area.y + area.height / 2;
        } else {
            const ui::Rect screen = core().workArea();
            centreX = screen.x + screen.width / 2;
            centreY = screen.y + screen.height / 2;
        }
        g_lastCentreX = centreX;
        g_lastCentreY = centreY;
    }
    const ui::Rect screen = core().workArea();
    if (centreX != 0 && centreY != 0) {
        int top = centreY - own.height / 2;
        if (top < 1)
            top = 0;
        move(VFrame{centreX - own.width / 2, top, own.width, own.height});
    } else if (own.width / 2 < screen.width / 2 && own.height / 2 < screen.height / 2) {
        move(VFrame{screen.x + (screen.width - own.width) / 2, screen.y + (screen.height - own.height) / 2, own.width,
                    own.height});
    }

    fillControls();

    addResizeRule(m_helpButton, 100, 0, 0, 0);
    addResizeRule(m_cancelButton, 100, 100, 0, 0);
    addResizeRule(m_okButton, 100, 100, 0, 0);
    addResizeRule(m_printRtfButton, 100, 0, 0, 0);
    addResizeRule(m_helpControl, 0, 100, 0, 0);
    addResizeRule(m_helpLine, 0, 100, 100, 0);
    addResizeRule(m_hintBox, 0, 100, 100, 0);
    addResizeRule(findControl(L"voskareshade"), 0, 100, 100, 0);
    addResizeRule(findControl(L"innerinfoshade"), 0, 100, 100, 0);
    addResizeRule(findControl(L"outerinfoshade"), 0, 100, 100, 0);
    addResizeRule(findControl(L"dialogshade"), 0, 0, 100, 100);
}

void zel_InfoObject::setListHeight(VWindow* window)
{
    if (window == nullptr)
        return;
    VFrame at = window->frame();
    at.height = 300;
    window->move(at);
}

void zel_InfoObject::makeTopmost(VWindow* window)
{
    if (window != nullptr)
        window->raise();
}

VWindow* zel_InfoObject::setControlHelp(const vc_String& name, const vc_String& text)
{
    VWindow* control = findControl(name);
    if (control != nullptr)
        control->setStatusText(text.wstr());
    return control;
}

VWindow* zel_InfoObject::setControlText(const vc_String& name, const vc_String& text, const vc_String& help)
{
    VWindow* control = setControlHelp(name, help);
    if (control != nullptr && control->isKindOf(VControl::classRecord()))
        control->setText(text.wstr());
    return control;
}

// ===== modal runs =====

int zel_InfoObject::showModal()
{
    if (isEmbedded())
        return 1;
    if (m_loadedDialog == nullptr)
        return VWindow::reportError(zel_LangInterface::langStr(L"ERROR_DLGLOAD").wstr());
    m_accepted = 0;
    m_cancelled = 0;
    restorePlacement(true);
    focusFirstControl();
    return modal();
}

int zel_InfoObject::close()
{
    m_bitmaps.clear();
    m_cancelled = 1;
    m_accepted = 0;
    const VFrame outer = frame();
    g_lastCentreX = outer.x + outer.width / 2;
    g_lastCentreY = outer.y + outer.height / 2;
    return zel_Dialog::close();
}

void zel_InfoObject::okPressed()
{
    if (m_accepted == 0)
        applyValues();
    close();
    m_accepted = 1;
    m_cancelled = 0;
}

void zel_InfoObject::cancelPressed()
{
    close();
}

int zel_InfoObject::defaultAction()
{
    applyValues();
    fillControls();
    // The values were applied once already: the OK protocol closes without
    // applying them a second time.
    m_accepted = 1;
    okPressed();
    return 1;
}

void zel_InfoObject::helpPressed()
{
    zel_HelpFile help(zel_UcString(m_helpFile.wstr().c_str()));
}

void zel_InfoObject::popupMenu(int x, int y, VMenu* menu, bool show)
{
    m_popupMenu = menu;
    if (show)
        if (auto* popup = kit_cast<VPopupMenu>(menu))
            popup->track(this, x, y);
}

void zel_InfoObject::selectObject(zel_PropertyObject*, int) {}

void zel_InfoObject::sheet8Selected() {}

void zel_InfoObject::applyValues() {}

void zel_InfoObject::fillControls() {}

int zel_InfoObject::rightButtonDown(int, int)
{
    return 1;
}

int zel_InfoObject::paint()
{
    return 0;
}

// ===== taking the dialogs off the screen =====

void zel_InfoObject::disableOtherWindows()
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (host == nullptr)
        return;
    if (isEmbedded()) {
        host->beginDialogSuspend();
        host->setDialogSuspended(handle(), true);
        return;
    }
    m_suspendedDialogs.clear();
    ui::Core& kit = ui::Core::instance();
    zel_InfoManager* mainView = giu_GuiContext::instance().mainView();
    const ui::Handle mainHandle = mainView != nullptr ? mainView->handle() : 0;
    // This dialog's run ends (it runs anew when the windows come back); the
    // runs below it stay in their loops, taken off the stack, not ended, so
    // that their callers do not see their dialogs' runs end. Closing the
    // outermost of them ends those in between with it.
    for (ui::Handle top = kit.topModal(); top != 0 && top != mainHandle; top = kit.topModal()) {
        if (!kit.suspendModal(top))
            break;
        if (top == handle() && m_suspendedDialogs.empty())
            kit.endDialog(top, 0);
        const ui::WindowInfo* taken = kit.info(top);
        if (taken != nullptr && !taken->kit && mainView != nullptr) {
            mainView->registerMfcWindow(top, 0);
            const ui::Handle below = kit.topModal();
            const ui::WindowInfo* next = kit.info(below);
            if (next != nullptr && !next->kit && below != mainHandle)
                mainView->registerMfcWindow(below, 5);
        }
        m_suspendedDialogs.push_back(top);
    }
}

int zel_InfoObject::enableOtherWindows()
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (host == nullptr)
        return 0;
    if (isEmbedded()) {
        host->endDialogSuspend();
        return host->setDialogSuspended(handle(), false);
    }
    const std::vector<ui::Handle> taken = std::move(m_suspendedDialogs);
    m_suspendedDialogs.clear();
    ui::Core& kit = ui::Core::instance();
    zel_InfoManager* mainView = giu_GuiContext::instance().mainView();
    // From the outermost back to the one below this dialog (this dialog's
    // own run ended when it was taken off).
    for (std::size_t i = taken.size(); i-- > 0;) {
        if ((i == 0 && taken[i] == handle()) || !kit.isWindow(taken[i]))
            continue;
        const ui::WindowInfo* window = kit.info(taken[i]);
        if (window != nullptr && !window->kit && mainView != nullptr)
            mainView->registerMfcWindow(taken[i], 5);
        kit.resumeModal(taken[i]);
    }
    const bool wasRunning = !taken.empty() && taken.front() == handle();
    const int result = showModal();
    // The run this dialog was taken from answers as the new one, so that its
    // caller goes on with the dialog's last answer.
    if (wasRunning && kit.isModalEnded(handle()))
        kit.endDialog(handle(), result);
    return result;
}
