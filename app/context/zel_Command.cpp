#include "zel_Command.h"

#include "ow_UtilityContext.h"
#include "zel_XCadEvent.h"

zel_Command::zel_Command(const zel_Command& other) : zel_Object(other), m_interpreter(other.m_interpreter) {}

zel_Command& zel_Command::operator=(const zel_Command& other)
{
    if (this != &other) {
        setChild(nullptr);
        m_parent = nullptr;
        m_interpreter = other.m_interpreter;
    }
    return *this;
}

zel_Command::~zel_Command()
{
    delete m_child; // the child's destructor clears m_child
    if (m_parent && m_parent->m_child == this)
        m_parent->m_child = nullptr;
}

int zel_Command::run()
{
    if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication())
        host->startHostCommand();
    delete m_child;
    m_child = nullptr;
    m_step = 1;
    int result = 0;
    while (result == 0) {
        result = step();
        ++m_step;
    }
    if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication())
        host->endHostCommand();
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
