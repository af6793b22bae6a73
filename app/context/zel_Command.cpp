#include "zel_Command.h"

#include "ow_UtilityContext.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

#include <exception>
#include <string>

zel_Command::zel_Command(const zel_Command& other) : zel_Object(other), m_interpreter(other.m_interpreter) {}

zel_Command& zel_Command::operator=(const zel_Command& other)
{
    if (this != &other) {
        setChild(nullptr);
        // The command leaves its parent, which must then neither find it as
        // its child nor delete it: whoever assigns to it keeps it.
        if (m_parent && m_parent->m_child == this)
            m_parent->m_child = nullptr;
        m_parent = nullptr;
        m_interpreter = other.m_interpreter;
    }
    return *this;
}

zel_Command::~zel_Command()
{
    delete m_child;  // the child's destructor clears m_child
    if (m_parent && m_parent->m_child == this)
        m_parent->m_child = nullptr;
}

namespace zel_Command_cpp {
// Tells the attached CAD application (asked again at the end) that the
// command has ended, on every exit of the run: a step that throws must not
// leave the host believing a command is still active.
struct HostCommandBracket {
    HostCommandBracket()
    {
        if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication())
            host->startHostCommand();
    }
    ~HostCommandBracket() noexcept(false)
    {
        // During unwinding a second exception would end the program: the
        // first one is the one the caller is to see.
        zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
        if (!host)
            return;
        if (std::uncaught_exceptions() > m_uncaught) {
            try {
                host->endHostCommand();
            } catch (...) {
            }
        } else {
            host->endHostCommand();
        }
    }
    HostCommandBracket(const HostCommandBracket&) = delete;
    HostCommandBracket& operator=(const HostCommandBracket&) = delete;
    int m_uncaught = std::uncaught_exceptions();
};
}  // namespace zel_Command_cpp

int zel_Command::run()
{
    zel_Command_cpp::HostCommandBracket bracket;
    delete m_child;  // the child's destructor clears m_child
    m_child = nullptr;
    m_step = 1;
    int result = 0;
    while (result == 0) {
        result = step();
        ++m_step;
    }
    return result;
}

int zel_Command::setChild(zel_Command* child)
{
    if (child == m_child)
        return child ? child->run() : 0;
    delete m_child;
    m_child = child;
    if (!child)
        return 0;
    child->setParent(this);
    return child->run();
}

void zel_Command::reportNotCopyable(const char* className)
{
    std::wstring text;
    for (const char* c = className ? className : ""; *c; ++c)
        text += wchar_t(static_cast<unsigned char>(*c));
    text += L" operator= not implemented";
    reportError(zel_UcString(text.c_str()));
}
