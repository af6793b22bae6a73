// Stand-in: the menu rights of the user management. An entry that a rights
// test guards stays disabled until the rights exist.
#include "giu_UserManagement.h"

bool giu_UserManagement::isMenuAllowed(const wchar_t*)
{
    return false;
}
