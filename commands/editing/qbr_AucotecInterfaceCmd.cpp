#include "qbr_AucotecInterfaceCmd.h"

#include "qbr_AucotecExchange.h"

qbr_AucotecInterfaceCmd::~qbr_AucotecInterfaceCmd() = default;

int qbr_AucotecInterfaceCmd::step()
{
    qbr_AucotecExchange session;
    if (exchangeMode == 0)
        session.importObjects();
    else if (exchangeMode == 1)
        session.exportObjects();
    return 1;
}
