#include "zel_Command.h"

zel_Command::~zel_Command()
{
    delete m_child;
}

int zel_Command::run()
{
    setChild(nullptr);
    m_step = 1;
    int result = 0;
    while ((result = step()) == 0)
        ++m_step;
    return result;
}

void zel_Command::setChild(zel_Command* child)
{
    if (child == m_child)
        return;
    delete m_child;
    m_child = child;
    if (m_child)
        m_child->setParent(this);
}
