// The settings table (vc_Settings.h) and the readers of each kind (vc_Setting.h).
#include "vc_Settings.h"

#include "vc_Environment.h"

#include "win_path.h"

#include <cerrno>
#include <cwchar>
#include <string>

namespace {

std::wstring trimmedUpper(const vc_String& text)
{
    const std::wstring& value = text.wstr();
    const wchar_t* blanks = L" \t\r\n";
    const size_t first = value.find_first_not_of(blanks);
    if (first == std::wstring::npos)
        return {};
    std::wstring t = value.substr(first, value.find_last_not_of(blanks) - first + 1);
    for (wchar_t& c : t)
        c = win::UpperCaseChar(c);
    return t;
}

// A whole decimal number, nothing else; false for any other text.
bool wholeNumber(const std::wstring& text, long& value)
{
    if (text.empty())
        return false;
    errno = 0;
    wchar_t* end = nullptr;
    const long parsed = std::wcstol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != L'\0' || errno == ERANGE)
        return false;
    value = parsed;
    return true;
}

}  // namespace

vc_String vc_Setting::text() const
{
    if (m_section != nullptr && *m_section != L'\0')
        return vc_Environment::getEntry(vc_String(m_section), vc_String(m_key));
    return vc_Environment::getEnvironment(vc_String(m_key));
}

bool vc_OnOffSetting::reads(const vc_String& text) const
{
    switch (m_rule) {
    case vc_OnOffRule::ExactlyOn:
        return text.wstr() == L"ON";
    case vc_OnOffRule::ExactlyOne:
        return text.wstr() == L"1";
    case vc_OnOffRule::UnlessExactlyZero:
        return text.wstr() != L"0";
    case vc_OnOffRule::Switch:
        break;
    }
    const std::wstring t = trimmedUpper(text);
    if (t == L"ON" || t == L"YES")
        return true;
    if (t == L"OFF" || t == L"NO")
        return false;
    long number = 0;
    if (wholeNumber(t, number))
        return number != 0;
    return m_defaultOn;
}

long vc_NumberSetting::reads(const vc_String& text) const
{
    const std::wstring t = trimmedUpper(text);
    long value = 0;
    if (t == L"ON")
        value = 1;
    else if (t == L"OFF")
        value = 0;
    else if (!wholeNumber(t, value))
        return m_default;
    if (value < m_minimum)
        return m_default;
    if (value > m_maximum)
        return m_above == MaximumAbove ? m_maximum : m_default;
    return value;
}

vc_String vc_TextSetting::read() const
{
    vc_String value = text();
    return value.isEmpty() ? vc_String(defaultText()) : value;
}

bool vc_TextSetting::is(const wchar_t* value) const
{
    return text().wstr() == value;
}

namespace settings {

std::span<const vc_Setting* const> all()
{
    static const vc_Setting* const entries[] = {
        &DefaultDomain,
        &RootPath,
        &GlobalCfgPath,
        &ConfigPath,
        &DefaultPath,
        &PrjPath,
        &TempPath,
        &ReportPath,
        &ObjectRtfPath,
        &BibPath,
        &CatalogPath,
        &SchemaFile,
        &LayerTable,
        &Language,
        &MultiUser,
        &SysDb,
        &ArtDb,
        &DefDb,
        &DefaultHost,
        &UnitSystem,
        &ReleaseSysObjects,
        &FastReleaseObjectCount,
        &SplitTypeMasters,
        &ReleaseObjectsDuringReport,
        &ChangeKelvornCalculateToEditable,
        &CalcAlways,
        &CalcOnDemand,
        &Tarnel,
        &RefreshOnReport,
        &ViewstringOnDemand,
        &CvcActive,
        &DbaAccount,
        &DbaPasswordFile,
        &DbaPassword,
        &DwgViewer,
        &DbToolsPath,
        &VersantDbidNode,
        &VersantDbid,
        &VersantDb,
        &VersantFeHeapSize,
        &VersantFeHeapSizeMax,
        &VersantFeHeapSizeIncrement,
        &VersantVolSize,
        &VersantLockWaitTimeout,
        &VersantDbTimeout,
        &VersantMaxPageBuffs,
        &VersantLlogBufSize,
        &VersantPlogBufSize,
        &VersantSyslog,
        &VersantVstreamSize,
        &UseInternalIps,
        &PingTimeout,
        &ClipboardInArtDb,
        &ThreadLog,
        &ThreadIdlePrioCheckContinuous,
        &ThreadIdlePrioMultiUserCommit,
        &AskDbUpdate,
        &WriteUpdateInfo,
        &SystreeRefreshIterations,
        &DefExtInitLikePrjDbInit,
        &GraphicPurgeSlow,
        &UseVcopydb,
        &AutoDbCreation,
        &RecycleBinFolder,
        &MainInitFolder,
        &ErpClearOrderInfo,
        &ShowObjectEditorOnNew,
        &LoadProjectDefaults,
        &KovelProgram,
        &ProjectManagerProgram,
        &PrjXmlBatchAfterImport,
        &PatPath,
        &ArchivPath,
        &ArchivFolder,
        &UnzipMaxSizeMb,
        &UnzipMaxRatio,
        &AdminInitialPasswordHash,
        &LockfreePasswordHash,
        &Quintar,
        &SelectOnWoCount,
        &SelectOnWoCountSkip,
        &AvoidDbQuery,
        &ChgActionOptimizeCount,
        &CommitBeforeUpdate,
        &UpdateAfterAddWorldObject,
        &MultiUserUpdate,
        &StackdumpKernelDestructors,
        &UseCalcMgrStackOverflowCheck,
        &PasteContainer,
        &ShowMultiLangProps,
        &MultiLangPgr,
        &ListFromFileProp,
        &CopyAllDocPropsOnRevi,
        &CheckMajorPlntAttach,
        &AssemblyRuleWithoutStructureLinks,
        &CheckIfAlreadyConnected,
        &CpAutoLock,
        &PlFromToRecalc,
        &LmcResetCalcPropsOnGraphicChange,
        &NomSizeMappingTargetObjects,
        &WaySearchMaxIterations,
        &PathSearchMaxRoutes,
        &PathSearchMaxSteps,
        &AddMergedChildsToCs,
        &UserBib,
        &CatalogFile,
        &CatalogSelectorRows,
        &ZelUseCatalog,
        &IgnoreCpStandard,
        &IgnoreShapeOnPbnd,
        &ScrewToFlange,
        &SelTypeProp,
        &OlSkipEndNodes,
        &PrefixWithDn,
        &InitImperial,
        &SapBridgeProgram,
        &Ado64Com32,
        &AdoProvider,
        &XlsxMaxEntryMb,
        &XlsxMaxTotalMb,
        &XlsxMaxRatio,
        &DaoAssignFile,
        &CurrentVersion,
        &DefFileName,
        &SkipDefectDefFiles,
        &UseExistingFilesInMainDefFiles,
        &DefFileCatalogs,
        &DefFileClean,
        &RelOrderLikeObj,
        &ProgramPath,
        &ExtensionBitmapFolders,
        &VrfPath,
        &CadOleName,
        &VisioOleName,
        &SarvikOleName,
        &VisioAddinOleName,
        &ReportContainer,
        &LogReportUsage,
        &SfReportXlsDriver,
        &SfReportRtfDriver,
        &ReportGenerator,
        &ReportGeneratorWorkingPath,
        &DocxMaxPartMb,
        &UseFullPropNameInReportCache,
        &ReportInsertFileMaxKb,
        &WordReportDisableSpellCheck,
        &WordReportUseClipboard,
        &ZelExportFile,
        &ShowNullProperty,
        &XlsReportLocalisation,
        &TranslationLogViewer,
        &ConvertNewlineOnExport,
        &LmcXmlExportNumericSellistCheck,
        &ConvertNewlineOnImport,
        &RadenoPath,
        &RadenoTimeout,
        &DocIdProp,
        &CheckMustFields,
        &ZelPatPath,
        &ReportPrintProgram,
        &RtfViewer,
        &CsvViewer,
        &PrintTimeout,
        &HideDeleted,
        &RgAllowXlsBackground,
        &VoskareOpenProgram,
        &DwgEditor,
        &DwgEditorArgument,
        &ZelPureDwgEditorArgument,
        &VisioEditor,
        &Applications,
        &RedApplications,
        &SingleReadIn,
        &AddNewVolOnReadIn,
        &OverwriteRoFile,
        &UniqueRootPath,
        &RenameDocInCheckout,
        &PurgePorOnDwgLoad,
        &CadAsViewer,
        &SheetNameToCheck,
        &BuildOldGraphicPath,
        &MailProgram,
        &MailOutbox,
        &DefaultCheckDb,
        &DefaultServer,
        &CheckoutServer,
        &CheckoutServerPort,
        &CheckoutProgram,
        &ProtocolEditor,
        &WorkcopyDetails,
        &CloseTreeInCad,
        &CadCopyAutoOptions,
        &CadDeleteAutoOptions,
        &InvokeOldLogicAnalyser,
        &TblDlgModalCheck,
        &UseLastDrawing,
        &VisioF5,
        &HlvHistory,
        &TextFileEditor,
        &ViewerModules,
        &TRow2TRow,
        &OldCppDlgSize,
        &UiFont,
        &UiBoldFont,
        &TableFont,
        &TableFontSize,
        &TableFontBold,
        &SheetFont,
        &HelpPath,
        &HelpFile,
        &DefObjPreviewCol,
        &SysDebug,
        &UsePartSolution,
        &ThreeDWarningOnCatalog,
        &LogAttachCatUsage,
        &MaxParentTypes,
        &MenuDesign,
        &Mhlv,
        &TankExport,
        &Vor,
        &SfShowClipboard,
        &TreeExpandOnUpdate,
        &OptimizeTreeUpdate,
        &DtBackSearch,
        &Domain,
    };
    return entries;
}

}  // namespace settings
