#include "qbr_AucotecDialogs.h"

#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

namespace qbr_AucotecDialogs_cpp {

qbr_AucotecDialogs* g_installed = nullptr;

}  // namespace qbr_AucotecDialogs_cpp

bool qbr_AucotecDialogs::runSelection(const vc_String& /*title*/, Objects& /*rows*/,
                                      const zel_UcTokenString& /*titles*/, const zel_TokenString& /*columns*/,
                                      int /*mode*/, Objects& /*preselected*/, Objects& /*chosen*/)
{
    return false;
}

qbr_AucotecDialogs& qbr_AucotecDialogs::current()
{
    static qbr_AucotecDialogs withoutUser;
    return qbr_AucotecDialogs_cpp::g_installed ? *qbr_AucotecDialogs_cpp::g_installed : withoutUser;
}

void qbr_AucotecDialogs::install(qbr_AucotecDialogs* dialogs)
{
    qbr_AucotecDialogs_cpp::g_installed = dialogs;
}
