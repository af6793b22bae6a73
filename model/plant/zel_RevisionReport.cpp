#include "zel_RevisionReport.h"

namespace {

zel_RevisionReport* g_installed = nullptr;

}  // namespace

void zel_RevisionReport::install(zel_RevisionReport* run)
{
    g_installed = run;
}

zel_RevisionReport* zel_RevisionReport::installed()
{
    return g_installed;
}
