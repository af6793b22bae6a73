// The steps of the update chain that bring an older database to the
// program's data version.
//
// The data conversions of the steps (narrow texts into wide ones, imperial
// units and formats) are not built yet. Until they are, every step leaves the
// database as it is and answers 0: a database below the program's data
// version is not used, and only databases at the current version connect.

#include "ow_DbVersion.h"

int ow_DbVersion::updateFromVersion0(ow_UpdateReport*)
{
    return 0;
}

int ow_DbVersion::updateToVersion9(ow_UpdateReport*)
{
    return 0;
}

int ow_DbVersion::updateToVersion11(ow_UpdateReport*)
{
    return 0;
}

int ow_DbVersion::updateToVersion14(ow_UpdateReport*)
{
    return 0;
}

int ow_DbVersion::updateToVersion17(ow_UpdateReport*)
{
    return 0;
}

int ow_DbVersion::updateToVersion18(ow_UpdateReport*)
{
    return 0;
}
