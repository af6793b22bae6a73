#include "ui_Script.h"

#include "ui_Core.h"

#include <utility>

namespace ui {

namespace {

// The control of the topmost modal dialog; a step that cannot find it fails.
Handle controlOfTopDialog(Core& core, int controlId, const std::string& step)
{
    const Handle dialog = core.topModal();
    const Handle control = core.dialogItem(dialog, controlId);
    if (control == 0)
        throw ScriptError(step + ": the topmost dialog has no control " + std::to_string(controlId));
    return control;
}

}  // namespace

Script& Script::then(std::function<void()> action, std::string what)
{
    Step step;
    step.kind = StepKind::Action;
    step.action = std::move(action);
    step.what = std::move(what);
    m_steps.push_back(std::move(step));
    return *this;
}

Script& Script::waitUntil(std::function<bool()> condition, std::chrono::milliseconds limit, std::string what)
{
    Step step;
    step.kind = StepKind::WaitUntil;
    step.condition = std::move(condition);
    step.limit = limit;
    step.what = std::move(what);
    m_steps.push_back(std::move(step));
    return *this;
}

Script& Script::answer(int result)
{
    Step step;
    step.kind = StepKind::Answer;
    step.answer = result;
    step.what = "answer " + std::to_string(result);
    m_steps.push_back(std::move(step));
    return *this;
}

Script& Script::answerText(int result, std::wstring text)
{
    Step step;
    step.kind = StepKind::Answer;
    step.answer = result;
    step.text = std::move(text);
    step.what = "answer " + std::to_string(result) + " with a text";
    m_steps.push_back(std::move(step));
    return *this;
}

Script& Script::answerChecked(int result)
{
    Step step;
    step.kind = StepKind::Answer;
    step.answer = result;
    step.checked = true;
    step.what = "answer " + std::to_string(result) + " with the check box ticked";
    m_steps.push_back(std::move(step));
    return *this;
}

Script& Script::click(int controlId)
{
    Core& core = m_core;
    return then(
        [&core, controlId] {
            const std::string what = "click " + std::to_string(controlId);
            if (!core.click(controlOfTopDialog(core, controlId, what)))
                throw ScriptError(what + ": the control does not take the click");
        },
        "click " + std::to_string(controlId));
}

Script& Script::type(int controlId, const std::wstring& text)
{
    Core& core = m_core;
    return then(
        [&core, controlId, text] {
            const std::string what = "type into " + std::to_string(controlId);
            if (!core.type(controlOfTopDialog(core, controlId, what), text))
                throw ScriptError(what + ": the control does not take the text");
        },
        "type into " + std::to_string(controlId));
}

Script& Script::close()
{
    Core& core = m_core;
    return then(
        [&core] {
            if (!core.requestClose(core.topModal()))
                throw ScriptError("close: no dialog takes the request");
        },
        "close");
}

Script& Script::chooseSystemMenuItem(int commandId)
{
    Core& core = m_core;
    return then(
        [&core, commandId] {
            if (!core.chooseSystemMenuItem(core.topModal(), commandId))
                throw ScriptError("system menu item " + std::to_string(commandId) + " is not there");
        },
        "system menu item " + std::to_string(commandId));
}

Script& Script::advance(std::chrono::milliseconds time)
{
    Core& core = m_core;
    return then([&core, time] { core.advance(time); }, "advance " + std::to_string(time.count()) + " ms");
}

Script::Step Script::take()
{
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    return step;
}

}  // namespace ui
