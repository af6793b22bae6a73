#pragma once
// vc_EnvironmentScope: one configuration variable set to another value for
// the time of a scope, in this process only. vc_Environment::getEnvironment
// answers it before the INI file and the process environment; when the
// scope ends the variable reads as before. Scopes of one name nest (the
// innermost counts); they belong to the thread that runs the operation, but
// every thread sees the value while it is set.

#include "vc_String.h"

class vc_EnvironmentScope {
public:
    vc_EnvironmentScope(const vc_String& name, const vc_String& value);
    ~vc_EnvironmentScope();
    vc_EnvironmentScope(const vc_EnvironmentScope&) = delete;
    vc_EnvironmentScope& operator=(const vc_EnvironmentScope&) = delete;

private:
    std::wstring m_name;
};
