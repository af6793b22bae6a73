#include "RevisionReports.h"

namespace RevisionReports_cpp {

RevisionReports* g_installed = nullptr;

}  // namespace RevisionReports_cpp

void RevisionReports::install(RevisionReports* reports)
{
    RevisionReports_cpp::g_installed = reports;
}

RevisionReports* RevisionReports::installed()
{
    return RevisionReports_cpp::g_installed;
}
