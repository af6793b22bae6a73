// Stand-ins: the customer archiving variant, until its settings are part of
// the system. Not configured, no archive group, no pending request.
#include "owu_QbrArchiv.h"

bool owu_YokArchiv::isConfigured() const
{
    return false;
}

vc_String owu_YokArchiv::archiveFolder() const
{
    return vc_String();
}

bool owu_YokArchiv::isRestorePending() const
{
    return false;
}
