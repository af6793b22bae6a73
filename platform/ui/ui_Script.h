#pragma once
// The scripted user of the headless core. A modal loop that has nothing to do
// takes the next step: an action (run on the user-interface thread), a wait
// for a condition (the loop carries out queued calls meanwhile), or the
// answer to a message box, a question, a popup menu or a file choice (an
// answer may carry a text: the line entered, the path chosen). A loop that needs a step when none is left, a
// message box without an answer as the next step, and a wait that runs out of
// time all throw ScriptError: a test fails instead of hanging.

#include "ui_Types.h"

#include <chrono>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>

namespace ui {

class Core;

class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& what) : std::runtime_error(what) {}
};

class Script {
public:
    enum class StepKind { Action, WaitUntil, Answer };

    struct Step {
        StepKind kind = StepKind::Action;
        std::function<void()> action;
        std::function<bool()> condition;
        std::chrono::milliseconds limit{0};
        int answer = 0;
        std::wstring text;
        bool checked = false;  // the question's check box ticked
        std::string what;
    };

    explicit Script(Core& core) : m_core(core) {}

    Script& then(std::function<void()> action, std::string what = "action");
    Script& waitUntil(std::function<bool()> condition, std::chrono::milliseconds limit, std::string what);
    Script& answer(int result);
    Script& answerText(int result, std::wstring text);
    // The answer with the question's check box ticked.
    Script& answerChecked(int result);

    // Steps on the topmost modal dialog, looked up when the step runs.
    Script& click(int controlId);
    Script& type(int controlId, const std::wstring& text);
    Script& close();
    Script& chooseSystemMenuItem(int commandId);
    // Moves the virtual clock on, firing the timers that come due.
    Script& advance(std::chrono::milliseconds time);

    bool empty() const { return m_steps.empty(); }
    std::size_t size() const { return m_steps.size(); }
    void clear() { m_steps.clear(); }

    // The next step, taken off the script; empty() must be false.
    Step take();
    const Step& next() const { return m_steps.front(); }

private:
    Core& m_core;
    std::deque<Step> m_steps;
};

}  // namespace ui
