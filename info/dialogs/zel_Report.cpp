#include "zel_Report.h"

#include "ProcessRunner.h"
#include "giu_Environment.h"
#include "kit.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_FileWriter.h"
#include "vc_Settings.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

V_CLASS_DEFINE(zel_Report, zel_InfoObject)

namespace zel_Report_cpp {

constexpr int kMeasuredLines = 100;

// The error manager's report of a caught error, with the unit and line.
void reportCaught(int line)
{
    std::unique_ptr<zel_ErrorManager> made;
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (errors == nullptr) {
        made = std::make_unique<zel_ErrorManager>();
        errors = made.get();
    }
    const std::wstring text =
        zel_LangInterface::langStr(L"ERROR_IN_CATCH").wstr() + L"  ( IREPORT / " + std::to_wstring(line) + L" )";
    errors->writeErrorFile(text.c_str());
}

}  // namespace zel_Report_cpp

zel_Report::zel_Report() : zel_InfoObject(nullptr)
{
    reset();
}

zel_Report::zel_Report(VWindow* owner) : zel_InfoObject(owner)
{
    reset();
}

zel_Report::~zel_Report() = default;

// ===== buttons =====

void zel_Report::bindReportButtons()
{
    bindStandardControls(nullptr);
    m_thirdButton = findControl(vc_String(L"lispbuttonthird"));
    const auto bind = [this](const wchar_t* name, void (zel_Report::*handler)()) {
        if (auto* button = kit_cast<VButton>(findControl(vc_String(name))))
            button->uponClick([this, handler] { (this->*handler)(); });
    };
    bind(L"lispbuttonthird", &zel_Report::yesToAllPressed);
    bind(L"okallbutton", &zel_Report::yesToAllPressed);
    bind(L"nobutton", &zel_Report::noPressed);
    bind(L"noallbutton", &zel_Report::noToAllPressed);
    setResizable(true);
    struct Rule {
        const wchar_t* name;
        int left, top, width, height;
    };
    static const Rule rules[] = {
        {L"lispbuttonthird", 100, 100, 0, 0}, {L"okallbutton", 100, 100, 0, 0},  {L"nobutton", 100, 100, 0, 0},
        {L"noallbutton", 100, 0, 0, 0},       {L"message", 0, 0, 100, 100},      {L"errorlist", 0, 0, 100, 100},
        {L"delerrorlist", 100, 0, 0, 0},      {L"messageshade", 0, 0, 100, 100}, {L"innermessageshade", 0, 0, 100, 100},
    };
    for (const Rule& rule : rules)
        if (VWindow* control = findControl(vc_String(rule.name)))
            addResizeRule(control, rule.left, rule.top, rule.width, rule.height);
}

void zel_Report::endWith(Result result)
{
    close();
    setAccepted(0);
    setCancelledState(0);
    m_result = result;
}

void zel_Report::yesToAllPressed()
{
    endWith(YesToAll);
}

void zel_Report::noPressed()
{
    endWith(No);
}

void zel_Report::noToAllPressed()
{
    endWith(NoToAll);
}

void zel_Report::okPressed()
{
    m_result = Ok;
    zel_InfoObject::okPressed();
}

void zel_Report::cancelPressed()
{
    m_result = Cancel;
    close();
}

bool zel_Report::isDefault(VWindow* button)
{
    return button != nullptr && (button->style() & ui::style::DefaultButton) != 0;
}

void zel_Report::markDefault(VWindow* button, bool on)
{
    if (button == nullptr)
        return;
    const std::uint32_t style = button->style();
    button->setStyle(on ? style | ui::style::DefaultButton : style & ~ui::style::DefaultButton);
    if (on)
        button->setFocus();
}

int zel_Report::defaultAction()
{
    if (isDefault(okButton()))
        okPressed();
    else if (isDefault(cancelButton()))
        cancelPressed();
    else if (isDefault(m_thirdButton))
        yesToAllPressed();
    return 1;
}

void zel_Report::setDefaultButton(bool ok)
{
    markDefault(ok ? cancelButton() : okButton(), false);
    markDefault(ok ? okButton() : cancelButton(), true);
}

void zel_Report::makeThirdButtonDefault()
{
    markDefault(cancelButton(), false);
    markDefault(okButton(), false);
    markDefault(m_thirdButton, true);
}

// ===== the two forms =====

bool zel_Report::showWarningList(const wchar_t* text, const std::function<void()>& prepare)
{
    loadDialog(vc_String(L"igendlgd.vrf"), vc_String(L"Warninglist"));
    bindReportButtons();
    if (auto* clear = kit_cast<VButton>(findControl(vc_String(L"delerrorlist"))))
        clear->uponClick([this] { clearErrorList(); });
    if (auto* print = kit_cast<VButton>(printRtfButton()))
        print->uponClick([this] { printErrorList(); });
    VWindow* list = findControl(vc_String(L"errorlist"));
    if (list != nullptr)
        list->setText(text != nullptr ? text : L"");
    setDefaultButton(true);
    if (prepare)
        prepare();
    fitToText(text, list);
    showModal();
    return wasAccepted() != 0;
}

void zel_Report::hideControls(std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* name : names) {
        if (VWindow* control = findControl(vc_String(name))) {
            control->disable();
            control->hide();
        }
    }
}

void zel_Report::showNotice(const wchar_t* text, const wchar_t* caption)
{
    // A notice is acknowledged, not answered: the list's answers and its
    // emptying are no choices here; opening it in the editor stays.
    showWarningList(text, [this, caption] {
        hideControls({L"cancelbutton", L"okallbutton", L"nobutton", L"noallbutton", L"delerrorlist"});
        if (caption != nullptr && *caption != 0)
            setText(caption);
    });
}

zel_Report::Result zel_Report::showQuestion(const wchar_t* text, const wchar_t* caption, bool withCancel,
                                            bool noIsDefault)
{
    showWarningList(text, [this, caption, withCancel, noIsDefault] {
        hideControls({L"okallbutton", L"noallbutton", L"delerrorlist"});
        if (!withCancel)
            hideControls({L"cancelbutton"});
        if (VWindow* ok = okButton())
            ok->setText(zel_LangInterface::langStr(L"BUTTON_YES").wstr());
        if (VWindow* no = findControl(vc_String(L"nobutton")); no != nullptr && noIsDefault) {
            markDefault(okButton(), false);
            markDefault(no, true);
        }
        if (caption != nullptr && *caption != 0)
            setText(caption);
    });
    return result() == Ok || result() == No ? static_cast<Result>(result()) : Cancel;
}

bool zel_Report::needsMoreRoom(const wchar_t* text)
{
    if (text == nullptr)
        return false;
    int lines = 1;
    int characters = 0;
    for (const wchar_t* at = text; *at != 0; ++at) {
        if (*at == L'\n')
            ++lines;
        else if (*at != L'\r')
            ++characters;
        if (lines > kBoxLines || characters > kBoxCharacters)
            return true;
    }
    return false;
}

void zel_Report::showInformation(const wchar_t* text)
{
    if (loadedDialog() == nullptr || isHidden()) {
        loadDialog(vc_String(L"igendlga.vrf"), vc_String(L"Information"));
        bindReportButtons();
    }
    VWindow* message = findControl(vc_String(L"message"));
    if (message != nullptr)
        message->setText(text != nullptr ? text : L"");
    for (VWindow* button : {cancelButton(), okButton(), helpButton(), static_cast<VWindow*>(helpLine())}) {
        if (button != nullptr) {
            button->disable();
            button->hide();
        }
    }
    fitToText(text, message);
    if (loadedDialog() != nullptr)
        show();
    pumpMessages();
}

void zel_Report::pumpMessages()
{
    ui::Core::instance().processMessages();
}

void zel_Report::fitToText(const wchar_t* text, VWindow* control)
{
    if (text == nullptr || control == nullptr)
        return;
    const std::wstring all(text);
    const std::wstring face = giu_uiFont().wstr();
    ui::Core& core = ui::Core::instance();
    int widest = 0;
    int height = 0;
    std::size_t start = 0;
    for (int line = 0; line < zel_Report_cpp::kMeasuredLines && start <= all.size(); ++line) {
        const std::size_t end = std::min(all.find(L'\n', start), all.size());
        const ui::Size size = core.textExtent(all.substr(start, end - start), face, 8);
        widest = std::max(widest, size.width);
        height += size.height;
        start = end + 1;
    }
    const VFrame box = control->frame();
    int growWidth = std::max(0, widest + 20 - box.width);
    int growHeight = std::max(0, height - box.height);
    VFrame dialog = frame();
    const std::vector<ui::Rect>& screens = core.screens();
    const ui::Rect screen = screens.empty() ? ui::Rect{0, 0, 1280, 800} : screens.front();
    const int usableHeight = screen.height - int(screen.height / 100.0 * 10);
    if (dialog.width + growWidth > screen.width)
        growWidth = std::max(0, screen.width - dialog.width);
    if (dialog.height + growHeight > usableHeight)
        growHeight = std::max(0, usableHeight - dialog.height);
    dialog.x -= growWidth / 2;
    dialog.y -= growHeight / 2;
    dialog.width += growWidth;
    dialog.height += growHeight;
    move(dialog);
}

// ===== the list's buttons =====

void zel_Report::clearErrorList()
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->clearErrorList();
    if (VWindow* list = findControl(vc_String(L"errorlist")))
        list->setText(L"");
}

vc_String zel_Report::errorListPath()
{
    return vc_String(win::JoinPath(vc_Environment::tempPath().wstr(), L"err.txt"));
}

void zel_Report::printErrorList()
{
    VWindow* list = findControl(vc_String(L"errorlist"));
    const vc_String path = errorListPath();
    // The user pressed the button: a list that cannot be opened is said in
    // a box over the list, or nothing would seem to happen.
    const auto tell = [this](const wchar_t* key) {
        VReport::show(this, L"ERROR!", zel_LangInterface::langStr(key).wstr());
    };
    vc_FileWriter file;
    if (!file.openReplacing(path, false)) {
        tell(L"ERROR_FILEOPEN");
        return;
    }
    file.writeLine(vc_String(list != nullptr ? list->text() : std::wstring()));
    if (!file.close()) {
        tell(L"ERROR_FILEOPEN");
        return;
    }
    const vc_String editor = settings::TextFileEditor.text();
    ProcessRunner runner;
    if (editor.isEmpty() ||
        !runner.runExternalProgram(std::vector<std::wstring>{editor.wstr(), win::ToNativePath(path.wstr())})) {
        reportError(zel_LangInterface::langStr(L"ERROR_NONOTEPAD").wstr());
        tell(L"ERROR_NONOTEPAD");
    }
}

// ===== the formatter =====

void zel_Report::formatText(const wchar_t* format, va_list* args, zel_UcString& out)
{
    if (format == nullptr)
        return;
    std::wstring text;
    if (args == nullptr) {
        text = format;
    } else {
        for (const wchar_t* at = format; *at != 0; ++at) {
            if (*at != L'%') {
                text += *at;
                continue;
            }
            const wchar_t kind = at[1];
            if (kind == 0)
                break;
            ++at;
            if (kind == L'd') {
                text += std::to_wstring(va_arg(*args, std::int32_t));
            } else if (kind == L's') {
                const wchar_t* value = va_arg(*args, const wchar_t*);
                if (value == nullptr) {
                    zel_Report_cpp::reportCaught(__LINE__);
                    continue;
                }
                text += shownMessageArgument(value);
            }
        }
    }
    out += zel_UcString(text.c_str());
}

void zel_Report::formatTextOf(zel_UcString& out, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    formatText(format, &args, out);
    va_end(args);
}
