// ui::Core: the modal dialogs and their loops, the message boxes, questions, pop-up menus and
// file choices, the clipboard and the busy state.

#include "ui_Core.h"

#include "ui_Presenter.h"
#include "vc_Text.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace ui {

namespace {

bool offers(const std::vector<MenuItem>& items, int chosen)
{
    for (const MenuItem& item : items) {
        if (item.separator || !item.enabled)
            continue;
        if (item.children.empty() ? item.id == chosen : offers(item.children, chosen))
            return true;
    }
    return false;
}

}  // namespace

// ===== modal dialogs =====

// A dialog can run again while an earlier run of it waits below (its run was
// ended or suspended and a handler of it runs it anew): the innermost run is
// the one its loop, its end and its state refer to.
Core::Modal* Core::modalOf(Handle dialog)
{
    for (auto modal = m_modals.rbegin(); modal != m_modals.rend(); ++modal)
        if (modal->dialog == dialog)
            return &*modal;
    return nullptr;
}

const Core::Modal* Core::modalOf(Handle dialog) const
{
    for (auto modal = m_modals.rbegin(); modal != m_modals.rend(); ++modal)
        if (modal->dialog == dialog)
            return &*modal;
    return nullptr;
}

bool Core::modalDone(Handle dialog) const
{
    const Modal* modal = modalOf(dialog);
    return modal == nullptr || modal->ended || find(dialog) == nullptr;
}

bool Core::isModalEnded(Handle dialog) const
{
    return modalDone(dialog);
}

Handle Core::topModal() const
{
    for (auto modal = m_modals.rbegin(); modal != m_modals.rend(); ++modal)
        if (!modal->suspended)
            return modal->dialog;
    return 0;
}

bool Core::suspendModal(Handle dialog)
{
    if (!isUiThread())
        throw std::logic_error("ui::Core::suspendModal runs on the user-interface thread only");
    Modal* modal = nullptr;
    for (auto at = m_modals.rbegin(); at != m_modals.rend() && modal == nullptr; ++at)
        if (at->dialog == dialog && !at->suspended && !at->ended)
            modal = &*at;
    if (modal == nullptr || find(dialog) == nullptr)
        return false;
    modal->suspended = true;
    show(dialog, false);
    return true;
}

bool Core::resumeModal(Handle dialog)
{
    if (!isUiThread())
        throw std::logic_error("ui::Core::resumeModal runs on the user-interface thread only");
    Modal* modal = nullptr;
    // A run that ended while it was off the stack does not come back.
    for (auto at = m_modals.rbegin(); at != m_modals.rend() && modal == nullptr; ++at)
        if (at->dialog == dialog && at->suspended && !at->ended)
            modal = &*at;
    if (modal == nullptr || find(dialog) == nullptr)
        return false;
    modal->suspended = false;
    show(dialog, true);
    notify(dialog, Change::Shown);
    if (const WindowInfo* window = find(dialog); window != nullptr && window->kit)
        send(dialog, Message{MsgKind::Paint, 0, 0, 0});
    return true;
}

bool Core::isModalSuspended(Handle dialog) const
{
    const Modal* modal = modalOf(dialog);
    return modal != nullptr && modal->suspended;
}

bool Core::endDialog(Handle dialog, int result)
{
    return invoke(dialog, [&] {
        // Suspended runs above the one that ends wait for a return that can
        // no longer come (their loops lie inside its loop): they end with it,
        // as the close box would end them.
        std::vector<Handle> alsoEnded;
        if (Modal* modal = modalOf(dialog)) {
            modal->ended = true;
            modal->result = result;
            for (auto above = m_modals.begin() + (modal - m_modals.data()) + 1; above != m_modals.end(); ++above)
                if (above->suspended && !above->ended) {
                    above->ended = true;
                    above->result = kIdCancel;
                    alsoEnded.push_back(above->dialog);
                }
        }
        show(dialog, false);
        if (Presenter* shown = presenter()) {
            for (auto inner = alsoEnded.rbegin(); inner != alsoEnded.rend(); ++inner)
                shown->modalEnded(*inner);
            shown->modalEnded(dialog);
        }
    });
}

std::vector<Handle> Core::modalStack() const
{
    std::vector<Handle> stack;
    for (const Modal& modal : m_modals)
        stack.push_back(modal.dialog);
    return stack;
}

int Core::runModal(Handle dialog, bool keep)
{
    if (!isUiThread())
        throw std::logic_error("ui::Core::runModal runs on the user-interface thread only");
    WindowInfo* window = find(dialog);
    if (window == nullptr)
        return -1;
    m_modals.push_back(Modal{dialog, false, -1});

    // Whatever way the loop is left, the dialog goes and leaves the stack.
    struct Leave {
        Core& core;
        Handle dialog;
        bool keep;
        int result = -1;
        ~Leave()
        {
            // Runs end innermost first: this run is the dialog's last entry.
            for (auto modal = core.m_modals.rbegin(); modal != core.m_modals.rend(); ++modal) {
                if (modal->dialog == dialog) {
                    result = modal->result;
                    core.m_modals.erase(std::next(modal).base());
                    break;
                }
            }
            if (!keep)
                core.destroyWindow(dialog);
        }
    };
    int result = -1;
    {
        Leave leave{*this, dialog, keep};
        const std::intptr_t setDefaultFocus = send(dialog, Message{MsgKind::InitDialog, 0, 0, 0});
        if (setDefaultFocus != 0 && isWindow(dialog)) {
            for (Handle child : find(dialog)->children) {
                const WindowInfo* control = find(child);
                if (control != nullptr && (control->style & style::TabStop) != 0 && control->enabled &&
                    control->visible) {
                    setFocus(child);
                    break;
                }
            }
        }
        if (!modalDone(dialog)) {
            show(dialog, true);
            notify(dialog, Change::Shown);
            // A kit window paints as soon as it shows.
            if (const WindowInfo* shownWindow = find(dialog); shownWindow != nullptr && shownWindow->kit)
                send(dialog, Message{MsgKind::Paint, 0, 0, 0});
            if (Presenter* shown = presenter())
                shown->runModalLoop(dialog);
            else
                runScriptedLoop(dialog);
        }
        if (const Modal* modal = modalOf(dialog))
            result = modal->result;
    }
    return result;
}

void Core::runScriptedLoop(Handle dialog)
{
    while (!modalDone(dialog)) {
        if (processMessages() > 0)
            continue;
        if (m_script.empty()) {
            const WindowInfo* window = find(dialog);
            throw ScriptError("the modal dialog \"" + vc_toUtf8(window ? window->text : std::wstring()) +
                              "\" waits for the user, and the script has no step left");
        }
        Script::Step step = m_script.take();
        switch (step.kind) {
        case Script::StepKind::Action:
            step.action();
            break;
        case Script::StepKind::WaitUntil:
            waitUntil(step.condition, step.limit, step.what);
            break;
        case Script::StepKind::Answer:
            throw ScriptError("the script answers a message box or a question, but none is shown");
        }
    }
}

void Core::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit, const std::string& what)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        processMessages();
        if (condition())
            return;
        const auto current = std::chrono::steady_clock::now();
        if (current >= deadline)
            throw ScriptError("waited " + std::to_string(limit.count()) + " ms in vain for " + what);
        // Wakes for queued calls at once; otherwise looks at the condition
        // again in short steps (another thread may make it true by itself).
        std::unique_lock<std::mutex> lock(m_lock);
        m_queueChanged.wait_until(lock, std::min(deadline, current + std::chrono::milliseconds(5)),
                                  [&] { return !m_queue.empty(); });
    }
}

int Core::messageBox(Handle owner, const std::wstring& text, const std::wstring& caption, std::uint32_t flags)
{
    if (!isUiThread()) {
        int answer = 0;
        if (!invoke(owner, [&] { answer = messageBox(owner, text, caption, flags); }))
            throw std::logic_error("ui::Core::messageBox from another thread needs an owner window");
        return answer;
    }
    MessageBoxRecord record{owner, text, caption, flags, 0};
    if (Presenter* shown = presenter()) {
        record.answer = shown->messageBox(owner, text, caption, flags);
    } else {
        if (m_script.empty() || m_script.next().kind != Script::StepKind::Answer) {
            m_messageBoxes.push_back(record);
            throw ScriptError("the message box \"" + vc_toUtf8(text) +
                              "\" is shown, and the script's next step is not its answer");
        }
        record.answer = m_script.take().answer;
    }
    m_messageBoxes.push_back(record);
    return record.answer;
}

int Core::takeAnswer(const std::string& what, std::wstring* text, bool* checked)
{
    if (m_script.empty() || m_script.next().kind != Script::StepKind::Answer)
        throw ScriptError(what + " is shown, and the script's next step is not its answer");
    Script::Step step = m_script.take();
    if (text != nullptr)
        *text = step.text;
    if (checked != nullptr)
        *checked = step.checked;
    return step.answer;
}

int Core::ask(Handle owner, const Question& question, std::wstring* text, bool* checked)
{
    if (!isUiThread())
        throw std::logic_error("ui::Core::ask runs on the user-interface thread only");
    QuestionRecord record{owner, question, 0, {}, false};
    std::wstring entered = question.initialText;
    bool ticked = false;
    if (Presenter* shown = presenter()) {
        record.answer = shown->ask(owner, question, &entered, &ticked);
    } else {
        try {
            record.answer = takeAnswer("the question \"" + vc_toUtf8(question.text) + "\"", &entered, &ticked);
        } catch (...) {
            m_questions.push_back(record);
            throw;
        }
    }
    // Only a check box the question has can be ticked.
    ticked = ticked && !question.checkText.empty();
    record.text = entered;
    record.checked = ticked;
    m_questions.push_back(record);
    if (text != nullptr)
        *text = entered;
    if (checked != nullptr)
        *checked = ticked;
    return record.answer;
}

int Core::trackPopupMenu(Handle owner, const std::vector<MenuItem>& items, int x, int y)
{
    if (!isUiThread())
        throw std::logic_error("ui::Core::trackPopupMenu runs on the user-interface thread only");
    int chosen = 0;
    if (Presenter* shown = presenter())
        chosen = shown->trackPopupMenu(owner, items, x, y);
    else
        chosen = takeAnswer("a popup menu", nullptr);
    // Only an enabled item of the menu or of an enabled submenu can be chosen.
    return offers(items, chosen) ? chosen : 0;
}

bool Core::chooseFile(Handle owner, const FileChoice& choice, std::wstring& path)
{
    if (!isUiThread())
        throw std::logic_error("ui::Core::chooseFile runs on the user-interface thread only");
    path.clear();
    if (Presenter* shown = presenter())
        return shown->chooseFile(owner, choice, path);
    std::wstring chosen;
    const int answer = takeAnswer("the file dialog \"" + vc_toUtf8(choice.title) + "\"", &chosen);
    if (answer == 0)
        return false;
    path = chosen;
    return true;
}

// On a screen the clipboard is the window system's, so that what the user
// copies reaches other programs and theirs reaches this one.
void Core::setClipboardText(const std::wstring& text)
{
    m_clipboard = text;
    m_hasClipboard = true;
    if (Presenter* shown = presenter())
        shown->putClipboardText(&text);
}

bool Core::clipboardText(std::wstring& text) const
{
    if (Presenter* shown = presenter()) {
        bool has = false;
        if (shown->takeClipboardText(text, has)) {
            if (!has)
                text.clear();
            return has;
        }
    }
    text = m_hasClipboard ? m_clipboard : std::wstring();
    return m_hasClipboard;
}

void Core::clearClipboard()
{
    m_clipboard.clear();
    m_hasClipboard = false;
    if (Presenter* shown = presenter())
        shown->putClipboardText(nullptr);
}

void Core::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    if (Presenter* shown = presenter())
        shown->busyChanged(busy);
}

void Core::catchUp(Handle window, bool takeInput)
{
    if (Presenter* shown = presenter())
        shown->catchUp(window, takeInput);
}

}  // namespace ui
