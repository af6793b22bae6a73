#include "zel_CmdInterpreter.h"

#include "zel_Command.h"
#include "zel_UcString.h"

std::map<std::string, zel_CmdInterpreter::Factory>& zel_CmdInterpreter::messages()
{
    static std::map<std::string, Factory> table;
    return table;
}

void zel_CmdInterpreter::registerMessage(const std::string& name, Factory factory)
{
    messages()[name] = factory;
}

zel_CmdInterpreter::Factory zel_CmdInterpreter::messageFactory(const std::string& name)
{
    const auto found = messages().find(name);
    return found == messages().end() ? nullptr : found->second;
}

void zel_CmdInterpreter::interpret(const zel_UcString& name)
{
    const std::wstring wide = name.asWChar() ? name.asWChar() : L"";
    if (wide.empty() || wide[0] < L'A' || wide[0] > L'Z')
        return;
    // The names are plain ASCII; a name with another character matches none.
    std::string text;
    for (wchar_t c : wide)
        text += c < 0x80 ? char(c) : '\x7f';
    Factory factory = messageFactory(text);
    if (!factory) {
        reportError(zel_UcString((L"Message <" + wide + L"> not understood!").c_str()));
        return;
    }
    install(factory(this));
}

void zel_CmdInterpreter::install(zel_Command* command)
{
    if (m_child && m_current) {
        zel_Command* innermost = m_current;
        while (innermost->child())
            innermost = innermost->child();
        innermost->setChild(command);
        m_child = false;
        return;
    }
    delete m_current;
    m_current = command;
    if (m_current)
        m_current->run();
    delete m_current;
    m_current = nullptr;
}
