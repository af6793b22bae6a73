#pragma once

#include <string>

// The per-user values section of the benchmark's names and loop interval.
inline constexpr wchar_t kBenchSettings[] = L"VSKRBench";
// The source unit the benchmark's error reports name.
inline constexpr char kBenchSourceUnit[] = "VskrBenchDlg";

// The object-type codes whose objects the benchmark extracts, in the order
// the extraction receives them. The demo-database generator makes objects of
// these types (and of a few others, which the extraction must pass over).

inline constexpr const char* kBenchTypeCodes[] = {
    "ZEL-ACAB", "ZEL-STRT", "ZEL-DRIV", "ZEL-PVL3", "ZEL-PVLE", "ZEL-PVLS", "ZEL-PVLM", "ZEL-PVL4", "ZEL-POLT",
    "VCS-VOSR", "VCS-VOSC", "ZEL-BATT", "ZEL-SWIT", "ZEL-TANK", "ZEL-MONI", "ZEL-PARC", "VCS-VARR", "VCS-VARC",
    "ZEL-PBRD", "ZEL-PSCK", "ZEL-PBND", "ZEL-PC",   "VCS-VCPR", "VCS-VCPC", "VCS-VDFR", "VCS-VDFC", "ZEL-DETC",
    "ZEL-PGSK", "ZEL-PEQI", "ZEL-PERI", "ZEL-FURN", "ZEL-SCAB", "ZEL-GRND", "ZEL-TORC", "ZEL-VEHI", "ZEL-FICP",
    "ZEL-FISC", "ZEL-CCAB", "ZEL-STRN", "ZEL-PFLG", "VCS-VHOS", "ZEL-CONV", "ZEL-PRSS", "ZEL-FOND", "VCS-SARC",
    "ZEL-GENR", "ZEL-RECT", "ZEL-SEMI", "ZEL-HWCO", "ZEL-HEAT", "ZEL-HTCB", "ZEL-HPAD", "ZEL-ISWT", "ZEL-ECAB",
    "ZEL-CHIM", "VCS-VSGR", "VCS-VSGC", "ZEL-KKSG", "ZEL-PART", "ZEL-COAX", "ZEL-COMP", "ZEL-PCMP", "ZEL-CAPA",
    "ZEL-PCRO", "ZEL-CTWR", "ZEL-PCON", "ZEL-STOR", "ZEL-PSWT", "ZEL-CBRK", "ZEL-CPRO", "ZEL-ILLU", "ZEL-PLNT",
    "VCS-VSAD", "VCS-VOUT", "VCS-VGRT", "VCS-VCMP", "ZEL-MCHI", "ZEL-MCON", "ZEL-MEQI", "ZEL-SIGN", "ZEL-SENS",
    "ZEL-INDI", "ZEL-MEAS", "ZEL-TRCV", "ZEL-MCLI", "ZEL-MPRT", "ZEL-LPRT", "ZEL-MOTR", "ZEL-MPRO", "ZEL-MREL",
    "ZEL-PCOP", "ZEL-PNIP", "ZEL-PRCS", "ZEL-PUMP", "ZEL-PRED", "ZEL-DEVC", "ZEL-PIPE", "ZEL-FAST", "ZEL-PCAP",
    "ZEL-AGIT", "VCS-VSDP", "ZEL-PSAD", "ZEL-CLMN", "ZEL-PSIL", "ZEL-CABI", "ZEL-COLL", "ZEL-PHOS", "ZEL-PFLT",
    "ZEL-PSCR", "ZEL-PELT", "ZEL-RLAY", "ZEL-ENDD", "ZEL-PWLD", "ZEL-FUSE", "ZEL-VTRN", "ZEL-INDU", "ZEL-BEAM",
    "ZEL-SOCK", "ZEL-PLUG", "ZEL-MCAB", "ZEL-PPLG", "ZEL-CTRN", "ZEL-TREL", "ZEL-TRNS", "ZEL-DRYR", "VCS-VTSP",
    "VCS-VTSD", "ZEL-PTEE", "VCS-VATR", "VCS-VNTR", "VCS-VTRS", "ZEL-VARI", "ZEL-UPSB", "ZEL-LOAD", "ZEL-STEA",
    "ZEL-CMPR", "ZEL-PJNT", "ZEL-WEIG", "ZEL-HEXC", "ZEL-RESI", "VCS-VXSP", "VCS-VXSD", "ZEL-PYTE", "VCS-VYTR",
    "VCS-VYTC", "ZEL-LDST", "ZEL-CNTR", "ZEL-COMM", "QBR-SSUP"};

// The object spec of the benchmark's extraction: every object below
// the project over project, structure and composite links, starting at the
// objects of the types above.
inline std::string benchObjectSpec()
{
    std::string spec = "Everything;SUB;PROJECT,STRUCTURE,COMPOSITE;;";
    bool first = true;
    for (const char* code : kBenchTypeCodes) {
        if (!first)
            spec += ',';
        spec += code;
        first = false;
    }
    return spec;
}
