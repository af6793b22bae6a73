#include "zel_GlobalValues.h"

#include "zel_Float.h"
#include "zel_Point.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_Vector.h"

namespace {

// One object, so that the instances are built in this order and destroyed in
// the reverse one.
struct Instances {
    zel_TokenString multiLanguageGroups{"PGR_MULTILANGPROPS", ","};
    zel_UcString changeOrderNumber;
    zel_UcString contextWideText;
    zel_String contextNarrowText;
    zel_String emptyString;
    zel_UcString emptyUcString;
    zel_String applicationName{"notdefined"};
    zel_Float largeNumber{1e37};
    zel_Float hugeNumber{1e38};
    zel_Float minusOne{-1.0};
    zel_Float zero{0.0};
    zel_Float one{1.0};
    zel_UcString hostCommand;
    zel_TokenString documentTypes{
        "Project,CadDrawing,ZEL-RDOC,ZEL-REPO,VCS-DGRP,VCS-REVI,VCS-TITL,VCS-IPTD,VCS-IAMD,VCS-IPND,VCS-IDWD", ","};
    zel_Point farPoint{1000000.0, 1000000.0, 0.0};
    zel_Point origin{0.0, 0.0, 0.0};
    zel_Vector nullVector{0.0, 0.0, 0.0};
    zel_Point lowerLeftPlaceholder{-1e10, -1e10, 0.0};
    zel_UcString centreLineTexts[7];
    zel_String scaleText{"1:100"};
    zel_String unitText{"m"};
    zel_String plantTypes{
        "ZEL-SAPD;ZEL-CABI;ZEL-HWCO;ZEL-MOTR;ZEL-DRIV;ZEL-BEAM;ZEL-CLMN;ZEL-FOND;ZEL-HEAT;ZEL-LPRT;ZEL-MCHI;"
        "ZEL-MEQI;ZEL-MCON;ZEL-MPRT;ZEL-AGIT;ZEL-CHIM;ZEL-CMPR;ZEL-CNTR;ZEL-CONV;ZEL-CTWR;ZEL-DRYR;ZEL-FAST;"
        "ZEL-HEXC;ZEL-MWAY;ZEL-PARC;ZEL-PBND;ZEL-PBRD;ZEL-PCAP;ZEL-PCMP;ZEL-PCON;ZEL-PCOP;ZEL-PCRO;ZEL-PELT;"
        "ZEL-PEQI;ZEL-PFIT;ZEL-PFLG;ZEL-PFLT;ZEL-PGSK;ZEL-PHOS;ZEL-PIPE;ZEL-PJNT;ZEL-PNIP;ZEL-POLT;ZEL-PPLG;"
        "ZEL-PRED;ZEL-PSAD;ZEL-PSCK;ZEL-PSCR;ZEL-PSIL;ZEL-PTEE;ZEL-PUMP;ZEL-PVL3;ZEL-PVL4;ZEL-PVLE;ZEL-PVLS;"
        "ZEL-PVLM;ZEL-PYTE;ZEL-STEA;ZEL-STOR;ZEL-STRN;ZEL-TANK;ZEL-TBDY;ZEL-TCAP;ZEL-TEQI;ZEL-THEC;ZEL-TINS;"
        "ZEL-TSUP;ZEL-WEIG;ZEL-SWIT;ZEL-TRCV;ZEL-LOAD;VCS-FUNT;VCS-ENGH;VCS-INMH;VCS-INEH;VCS-COMH"};
    zel_TokenString emptyWordList{"", ";"};
};

// Built together on the first read. Not during static initialisation: the
// points' constructors run the change protocol, which reaches the global
// context and the environment, and those need not be built yet then.
Instances& instances()
{
    static Instances values;
    return values;
}

}  // namespace

zel_TokenString& zel_GlobalValues::multiLanguageGroups()
{
    return instances().multiLanguageGroups;
}
zel_UcString& zel_GlobalValues::changeOrderNumber()
{
    return instances().changeOrderNumber;
}
zel_UcString& zel_GlobalValues::contextWideText()
{
    return instances().contextWideText;
}
zel_String& zel_GlobalValues::contextNarrowText()
{
    return instances().contextNarrowText;
}
const zel_String& zel_GlobalValues::emptyString()
{
    return instances().emptyString;
}
const zel_UcString& zel_GlobalValues::emptyUcString()
{
    return instances().emptyUcString;
}
zel_String& zel_GlobalValues::applicationName()
{
    return instances().applicationName;
}
const zel_Float& zel_GlobalValues::largeNumber()
{
    return instances().largeNumber;
}
const zel_Float& zel_GlobalValues::hugeNumber()
{
    return instances().hugeNumber;
}
const zel_Float& zel_GlobalValues::minusOne()
{
    return instances().minusOne;
}
const zel_Float& zel_GlobalValues::zero()
{
    return instances().zero;
}
const zel_Float& zel_GlobalValues::one()
{
    return instances().one;
}
zel_UcString& zel_GlobalValues::hostCommand()
{
    return instances().hostCommand;
}
const zel_TokenString& zel_GlobalValues::documentTypes()
{
    return instances().documentTypes;
}
const zel_Point& zel_GlobalValues::farPoint()
{
    return instances().farPoint;
}
const zel_Point& zel_GlobalValues::origin()
{
    return instances().origin;
}
const zel_Vector& zel_GlobalValues::nullVector()
{
    return instances().nullVector;
}
const zel_Point& zel_GlobalValues::lowerLeftPlaceholder()
{
    return instances().lowerLeftPlaceholder;
}

zel_UcString& zel_GlobalValues::centreLineText(int index)
{
    if (index < 0 || index > 6)
        index = 6;
    return instances().centreLineTexts[index];
}

const zel_String& zel_GlobalValues::scaleText()
{
    return instances().scaleText;
}
const zel_String& zel_GlobalValues::unitText()
{
    return instances().unitText;
}
const zel_String& zel_GlobalValues::plantTypes()
{
    return instances().plantTypes;
}
const zel_TokenString& zel_GlobalValues::emptyWordList()
{
    return instances().emptyWordList;
}
