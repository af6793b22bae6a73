#pragma once
// The settings the system reads from the suite's configuration, each declared
// once: key, kind, default and, where a setting keeps a reading rule of its
// own, that rule. docs/configuration.md documents every entry, with its
// section where it has one (a test holds the two together). Add a setting
// here and to settings::all() in vc_Settings.cpp, never by its key where it
// is used.
//
// Unless an entry says otherwise, a setting is looked up in the chosen
// environment section, then [GLOBAL], then the process environment, and an
// on/off setting reads by vc_OnOffRule::Switch.

#include "vc_Setting.h"

#include <span>

namespace settings {

using Rule = vc_OnOffRule;
using N = vc_NumberSetting;

// ===== The base library's own settings =====
inline constexpr vc_TextSetting DefaultDomain{L"DEFAULT_DOMAIN", L"DEFAULT", vc_SettingKind::Text, L"GLOBAL"};
inline constexpr vc_PathSetting RootPath{L"ROOT_PATH"};
inline constexpr vc_PathSetting GlobalCfgPath{L"GLOBAL_CFG_PATH"};
inline constexpr vc_PathSetting ConfigPath{L"CONFIG_PATH"};
inline constexpr vc_PathSetting DefaultPath{L"DEFAULT_PATH"};
inline constexpr vc_PathSetting PrjPath{L"PRJ_PATH"};
inline constexpr vc_PathSetting TempPath{L"TEMP_PATH"};
inline constexpr vc_PathSetting ReportPath{L"REPORT_PATH"};
inline constexpr vc_PathSetting ObjectRtfPath{L"OBJECTRTF_PATH"};
inline constexpr vc_PathSetting BibPath{L"BIB_PATH"};
inline constexpr vc_PathSetting CatalogPath{L"CATALOG_PATH"};
inline constexpr vc_PathSetting SchemaFile{L"SCHEMA_FILE"};
inline constexpr vc_PathSetting LayerTable{L"LAYER_TABLE"};
inline constexpr vc_TextSetting Language{L"LANGUAGE", L"ENGLISH"};
inline constexpr N MultiUser{L"MULTIUSER", 0, L"0", 0, 2};
inline constexpr vc_TextSetting SysDb{L"SYS_DB"};
inline constexpr vc_TextSetting ArtDb{L"ART_DB"};
inline constexpr vc_TextSetting DefDb{L"DEF_DB"};
inline constexpr vc_TextSetting DefaultHost{L"DEFAULT_HOST"};
// "IMPERIAL", exactly, selects imperial units; any other text is metric.
inline constexpr vc_TextSetting UnitSystem{L"UNIT_SYSTEM"};
inline constexpr N ReleaseSysObjects{L"RELEASE_SYS_OBJECTS", 0, L"0", INT_MIN, INT_MAX};
inline constexpr N FastReleaseObjectCount{L"FAST_RELEASE_OBJECT_COUNT", 0, L"0", INT_MIN, INT_MAX};
inline constexpr N SplitTypeMasters{L"SPLIT_TYPEMASTERS", 0, L"0", INT_MIN, INT_MAX};
inline constexpr vc_OnOffSetting ReleaseObjectsDuringReport{L"RELEASE_OBJECTS_DURING_REPORT"};
inline constexpr vc_OnOffSetting ChangeKelvornCalculateToEditable{L"CHANGE_KELVORN_CALCULATE_TO_EDITABLE"};
inline constexpr vc_OnOffSetting CalcAlways{L"CALC_ALWAYS"};
inline constexpr vc_OnOffSetting CalcOnDemand{L"CALC_ON_DEMAND"};
inline constexpr vc_OnOffSetting Tarnel{L"TARNEL"};
inline constexpr vc_OnOffSetting RefreshOnReport{L"REFRESH_ON_REPORT"};
inline constexpr vc_OnOffSetting ViewstringOnDemand{L"VIEWSTRING_ON_DEMAND"};
inline constexpr vc_OnOffSetting CvcActive{L"CVC_ACTIVE"};
inline constexpr vc_TextSetting DbaAccount{L"DBA_ACCOUNT", L"voskare"};
inline constexpr vc_PathSetting DbaPasswordFile{L"DBA_PASSWORD_FILE"};
// Read only through vc_Environment::dbaPassword, which knows where it may come from.
inline constexpr vc_TextSetting DbaPassword{L"DBA_PASSWORD"};
inline constexpr vc_ProgramSetting DwgViewer{L"DWG_VIEWER"};

// ===== Databases and their tools =====
inline constexpr vc_PathSetting DbToolsPath{L"DB_TOOLS_PATH"};
inline constexpr vc_TextSetting VersantDbidNode{L"VERSANT_DBID_NODE"};
inline constexpr vc_PathSetting VersantDbid{L"VERSANT_DBID"};
inline constexpr vc_PathSetting VersantDb{L"VERSANT_DB"};
// Heap sizes in MB; 0 or no number: the default.
inline constexpr N VersantFeHeapSize{L"VERSANT_FE_HEAP_SIZE", 10, L"10", INT_MIN, INT_MAX};
inline constexpr N VersantFeHeapSizeMax{L"VERSANT_FE_HEAP_SIZE_MAX", 1000, L"1000", INT_MIN, INT_MAX};
inline constexpr N VersantFeHeapSizeIncrement{L"VERSANT_FE_HEAP_SIZE_INCREMENT", 10, L"10", INT_MIN, INT_MAX};
inline constexpr vc_TextSetting VersantVolSize{L"VERSANT_VOLSIZE", L"2047"};
inline constexpr vc_TextSetting VersantLockWaitTimeout{L"VERSANT_LOCK_WAIT_TIMEOUT", L"5"};
inline constexpr vc_TextSetting VersantDbTimeout{L"VERSANT_DB_TIMEOUT", L"180"};
inline constexpr vc_TextSetting VersantMaxPageBuffs{L"VERSANT_MAX_PAGE_BUFFS", L"8192"};
inline constexpr vc_TextSetting VersantLlogBufSize{L"VERSANT_LLOG_BUF_SIZE"};
inline constexpr vc_TextSetting VersantPlogBufSize{L"VERSANT_PLOG_BUF_SIZE"};
inline constexpr vc_TextSetting VersantSyslog{L"VERSANT_SYSLOG"};
inline constexpr vc_TextSetting VersantVstreamSize{L"VERSANT_VSTREAM_SIZE"};
inline constexpr vc_OnOffSetting UseInternalIps{L"USE_INTERNAL_IPS", false, Rule::ExactlyOn};
inline constexpr N PingTimeout{L"PING_TIMEOUT", 3, L"3", 1, 3599};
inline constexpr vc_OnOffSetting ClipboardInArtDb{L"CLIPBOARD_IN_ARTDB", true, Rule::UnlessExactlyOff};
inline constexpr vc_OnOffSetting ThreadLog{L"THREAD_LOG", false, Rule::ExactlyOn};
inline constexpr vc_OnOffSetting ThreadIdlePrioCheckContinuous{L"THREAD_IDLEPRIO_CHECKCONTINUOUS", false,
                                                               Rule::ExactlyOn};
inline constexpr vc_OnOffSetting ThreadIdlePrioMultiUserCommit{L"THREAD_IDLEPRIO_MULTIUSERCOMMIT", false,
                                                               Rule::ExactlyOn};
inline constexpr vc_OnOffSetting AskDbUpdate{L"ASK_DB_UPDATE"};
inline constexpr vc_PathSetting WriteUpdateInfo{L"WRITE_UPDATE_INFO"};
inline constexpr vc_TextSetting SystreeRefreshIterations{L"SYSTREE_REFRESH_ITERATIONS"};
inline constexpr vc_OnOffSetting DefExtInitLikePrjDbInit{L"DEFEXTINITLIKEPRJDBINIT", false, Rule::ExactlyOne};
inline constexpr vc_OnOffSetting GraphicPurgeSlow{L"GRAPHIC_PURGE_SLOW", false, Rule::ExactlyOne};
inline constexpr vc_OnOffSetting UseVcopydb{L"USE_VCOPYDB", false, Rule::ExactlyOne};
inline constexpr vc_OnOffSetting AutoDbCreation{L"AUTO_DB_CREATION", false, Rule::ExactlyOne};
inline constexpr vc_TextSetting RecycleBinFolder{L"RecycleBinFolder"};
inline constexpr vc_PathSetting MainInitFolder{L"MAIN_INIT_FOLDER"};
inline constexpr vc_TextSetting ErpClearOrderInfo{L"ERP_CLEAR_ORDERINFO"};
inline constexpr vc_OnOffSetting ShowObjectEditorOnNew{L"SHOW_OBJECTEDITOR_ON_NEW", false, Rule::ExactlyOn};
inline constexpr vc_OnOffSetting LoadProjectDefaults{L"LoadProjectDefaults", false, Rule::ExactlyOne};
inline constexpr vc_ProgramSetting KovelProgram{L"KOVEL_PROGRAM"};
inline constexpr vc_ProgramSetting ProjectManagerProgram{L"PROJECT_MANAGER_PROGRAM"};
inline constexpr vc_ProgramSetting PrjXmlBatchAfterImport{L"PRJ_XML_BATCH_AFTER_IMPORT"};
inline constexpr vc_PathSetting PatPath{L"PAT_PATH"};
// Database archiving, in the INI section [QBR_ARCHIVE].
inline constexpr vc_PathSetting ArchivPath{L"ArchivPath", nullptr, L"QBR_ARCHIVE"};
inline constexpr vc_TextSetting ArchivFolder{L"ArchivFolder", L"Zum Archivieren", vc_SettingKind::Text, L"QBR_ARCHIVE"};
inline constexpr N UnzipMaxSizeMb{L"UnzipMaxSizeMB", 4096, L"4096", 1, 1L << 24, N::MaximumAbove, L"QBR_ARCHIVE"};
inline constexpr N UnzipMaxRatio{L"UnzipMaxRatio", 100, L"100", 1, 1L << 20, N::MaximumAbove, L"QBR_ARCHIVE"};
inline constexpr vc_TextSetting ArchiveRecycleBinFolder{L"RecycleBinFolder", nullptr, vc_SettingKind::Text,
                                                        L"QBR_ARCHIVE"};
// A date with its parts separated by ".".
inline constexpr vc_TextSetting LastModelChange{L"LastModelChange", nullptr, vc_SettingKind::Text, L"QBR_ARCHIVE"};
inline constexpr vc_OnOffSetting YokEnv{L"YOK_ENV", false, Rule::ExactlyOne, L"QBR_ARCHIVE"};
// The other archive's settings, in [ARCHIVIERUNG] (without YOK_ENV).
inline constexpr vc_TextSetting ArchiveBatchAskForProject{L"BatchAskForProject", nullptr, vc_SettingKind::Text,
                                                          L"ARCHIVIERUNG"};
inline constexpr vc_TextSetting OtherArchivFolder{L"ArchivFolder", nullptr, vc_SettingKind::Text, L"ARCHIVIERUNG"};
inline constexpr vc_TextSetting OtherRecycleBinFolder{L"RecycleBinFolder", nullptr, vc_SettingKind::Text,
                                                      L"ARCHIVIERUNG"};
inline constexpr vc_PathSetting OtherArchivePath{L"Path", nullptr, L"ARCHIVIERUNG"};
inline constexpr vc_TextSetting OtherLastChange{L"LastChange", nullptr, vc_SettingKind::Text, L"ARCHIVIERUNG"};

// ===== The ERP exchange, in the INI section [SAP-INITIALISIERUNG] =====
// The keys the ERP commands' parameter files name are read by those names.
inline constexpr vc_OnOffSetting SapOn{L"SAP", false, Rule::ExactlyOn, L"SAP-INITIALISIERUNG"};
inline constexpr vc_TextSetting SapLogin{L"SAP_LOGIN", nullptr, vc_SettingKind::Text, L"SAP-INITIALISIERUNG"};
// Scrambled; read only through the ERP interface, which unscrambles it.
inline constexpr vc_TextSetting SapPwd{L"SAP_PWD", nullptr, vc_SettingKind::Text, L"SAP-INITIALISIERUNG"};
inline constexpr vc_TextSetting SapSystem{L"SAP_SYSTEM", nullptr, vc_SettingKind::Text, L"SAP-INITIALISIERUNG"};
inline constexpr vc_PathSetting SapDefaultPath{L"SAP_DEFAULT_PATH", nullptr, L"SAP-INITIALISIERUNG"};
inline constexpr vc_OnOffSetting SapUpdateAtOpen{L"SAP_UPDTATOPEN", false, Rule::ExactlyOn, L"SAP-INITIALISIERUNG"};
inline constexpr vc_OnOffSetting SapFastUpdate{L"SAP_FASTUPDATE", true, Rule::UnlessExactlyOff, L"SAP-INITIALISIERUNG"};
inline constexpr vc_PathSetting ErpObservation{L"OBSERVATION", nullptr, L"SAP-INITIALISIERUNG"};
inline constexpr vc_OnOffSetting UseChangeManager{L"USE_CHANGE_MANAGER", false, Rule::OneBlanksDropped,
                                                  L"SAP-INITIALISIERUNG"};
inline constexpr vc_OnOffSetting ErpUnicodeExchange{L"ERP_UNICODE_EXCHANGE", false, Rule::ExactlyOne,
                                                    L"SAP-INITIALISIERUNG"};
inline constexpr vc_ProgramSetting MovexBridgeProgram{L"MOVEX_BRIDGE_PROGRAM", nullptr, L"SAP-INITIALISIERUNG"};
// Milliseconds; read by their leading digits (ErpWaitDisplay::bridgeWaitLimit,
// the PDV-A wait), none or 0 giving the default, more than their 32-bit
// waits hold counting as the longest.
inline constexpr N BridgeWaitTime{L"BRIDGE_WAIT_TIME",   600000, L"600000", 1, 0xFFFFFFFEL, N::MaximumAbove,
                                  L"SAP-INITIALISIERUNG"};
inline constexpr N PdvaWaitTime{L"WAITTIME", 1000, L"1000", 1, 0xFFFFFFFFL, N::MaximumAbove, L"SAP-INITIALISIERUNG"};
inline constexpr vc_ProgramSetting PdvaInterpreter{L"PDVA_INTERPRETER", L"/bin/sh", L"SAP-INITIALISIERUNG"};
inline constexpr vc_PathSetting PdvaCommandFile{L"PDVA_COMMAND_FILE", L"Voskare2Pdva.cmd", L"SAP-INITIALISIERUNG"};
// The material-side runs' assignment, default and configuration tables, when
// a run's parameter file names none.
inline constexpr vc_PathSetting SapAssignFile{L"SAP_ASSIGN_FILE", nullptr, L"SAP-INITIALISIERUNG"};
inline constexpr vc_PathSetting SapDefaultFile{L"SAP_DEFAULT_FILE", nullptr, L"SAP-INITIALISIERUNG"};
inline constexpr vc_PathSetting SapConfigFile{L"SAP_KONFIG_FILE", nullptr, L"SAP-INITIALISIERUNG"};
// The command after which cancelled objects are purged, and the condition
// an object must meet to be purged.
inline constexpr vc_TextSetting CancellationAutoPurge{L"CANCELLATION_AUTO_PURGE", nullptr, vc_SettingKind::Text,
                                                      L"SAP-INITIALISIERUNG"};
inline constexpr vc_TextSetting CancellationConfirmed{L"CANCELLATION_CONFIRMED", nullptr, vc_SettingKind::Text,
                                                      L"SAP-INITIALISIERUNG"};
// Purchase requisitions: each is offered when its command is named (any text).
inline constexpr vc_TextSetting SapBanfMatAnl{L"SAP_BANF_MAT_ANL", nullptr, vc_SettingKind::Text,
                                              L"SAP-INITIALISIERUNG"};
inline constexpr vc_TextSetting SapBanfLoe{L"SAP_BANF_LOE", nullptr, vc_SettingKind::Text, L"SAP-INITIALISIERUNG"};
inline constexpr vc_TextSetting SapBanfAnlCs{L"SAP_BANF_ANL_CS", nullptr, vc_SettingKind::Text, L"SAP-INITIALISIERUNG"};
inline constexpr vc_TextSetting SapBanfAnlNcs{L"SAP_BANF_ANL_NCS", nullptr, vc_SettingKind::Text,
                                              L"SAP-INITIALISIERUNG"};

// ===== Login =====
inline constexpr vc_TextSetting AdminInitialPasswordHash{L"ADMIN_INITIAL_PASSWORD_HASH"};
inline constexpr vc_TextSetting LockfreePasswordHash{L"LOCKFREE_PASSWORD_HASH"};

// ===== Objects, projects and the update manager =====
// On only for exactly "ON".
inline constexpr vc_OnOffSetting Quintar{L"QUINTAR", false, Rule::ExactlyOn};
// -1: never query; 0 counts as the default (the project's own rule).
inline constexpr N SelectOnWoCount{L"SELECT_ON_WOCOUNT", 45000, L"45000"};
inline constexpr vc_OnOffSetting SelectOnWoCountSkip{L"SELECT_ON_WOCOUNT_SKIP", false, Rule::ExactlyYes};
inline constexpr vc_OnOffSetting AvoidDbQuery{L"AVOID_DB_QUERY", false, Rule::ExactlyOn};
// Read into an int: more counts as the most an int holds, as its number did.
inline constexpr N ChgActionOptimizeCount{
    L"CHGACTION_OPTIMIZE_COUNT", 1000000, L"1000000", LONG_MIN, INT_MAX, N::MaximumAbove};
inline constexpr vc_OnOffSetting CommitBeforeUpdate{L"COMMIT_BEFORE_UPDATE", true, Rule::UnlessExactlyOff};
inline constexpr vc_OnOffSetting UpdateAfterAddWorldObject{L"UPDATE_AFTER_ADDWORLDOBJECT", false, Rule::ExactlyOn};
inline constexpr vc_OnOffSetting MultiUserUpdate{L"MULTIUSER_UPDATE", false, Rule::OnAnyCase};
inline constexpr vc_OnOffSetting StackdumpKernelDestructors{L"STACKDUMP_KERNEL_DESTRUCTORS", false, Rule::ExactlyOn};
inline constexpr vc_OnOffSetting UseCalcMgrStackOverflowCheck{L"USE_CALCMGR_STACKOVERFLOW_CHECK", false,
                                                              Rule::ExactlyOn};
inline constexpr vc_OnOffSetting PasteContainer{L"PASTECONTAINER", false, Rule::ExactlyOn};
inline constexpr vc_OnOffSetting ShowMultiLangProps{L"SHOW_MULTILANGPROPS", false, Rule::ExactlyOne};
inline constexpr vc_TextSetting MultiLangPgr{L"MULTILANG_PGR"};
inline constexpr vc_TextSetting ListFromFileProp{L"LISTFROMFILEPROP", L"LISTFROMFILEDIR"};
inline constexpr vc_OnOffSetting CopyAllDocPropsOnRevi{L"COPY_ALL_DOC_PROPS_ON_REVI", false, Rule::ExactlyOn};
inline constexpr vc_OnOffSetting CheckMajorPlntAttach{L"CHECK_MAJOR_PLNT_ATTACH", false, Rule::ExactlyOn};
inline constexpr vc_OnOffSetting AssemblyRuleWithoutStructureLinks{L"ASSEMBLY_RULE_WITHOUT_STRUCTURE_LINKS", false,
                                                                   Rule::ExactlyOne};
inline constexpr vc_OnOffSetting CheckIfAlreadyConnected{L"CHECK_IF_ALREADY_CONNECTED", true, Rule::UnlessExactlyOff};
inline constexpr vc_OnOffSetting CpAutoLock{L"CP_AutoLock", false, Rule::ExactlyOne};
inline constexpr vc_OnOffSetting PlFromToRecalc{L"PL_FROMTO_RECALC", false, Rule::ExactlyOne};
inline constexpr vc_OnOffSetting LmcResetCalcPropsOnGraphicChange{L"LMC_RESET_CALCPROPS_ON_GRAPHIC_CHANGE", true,
                                                                  Rule::UnlessExactlyOff};
inline constexpr vc_TextSetting NomSizeMappingTargetObjects{L"NOMSIZEMAPPING_TARGET_OBJECTS"};
inline constexpr vc_TextSetting WaySearchMaxIterations{L"WAYSEARCH_MAX_ITERATIONS"};
inline constexpr N PathSearchMaxRoutes{L"PATHSEARCH_MAX_ROUTES", 1000, L"1000"};
inline constexpr N PathSearchMaxSteps{L"PATHSEARCH_MAX_STEPS", 2000000, L"2000000"};
inline constexpr vc_TextSetting AddMergedChildsToCs{L"ADD_MERGED_CHILDS_TO_CS"};
inline constexpr vc_PathSetting UserBib{L"USER_BIB"};

// ===== Piping and the centre-line overlay =====
inline constexpr vc_PathSetting CatalogFile{L"CATALOG_FILE"};
inline constexpr N CatalogSelectorRows{L"CATALOG_SELECTOR_ROWS", 500, L"500", 1, 1000000, N::MaximumAbove};
inline constexpr vc_TextSetting ZelUseCatalog{L"ZEL_USECATALOG"};
inline constexpr vc_OnOffSetting IgnoreCpStandard{L"IGNORE_CP_STANDARD", false, Rule::ExactlyOne};
inline constexpr vc_OnOffSetting IgnoreShapeOnPbnd{L"IGNORE_SHAPE_ON_PBND", false, Rule::ExactlyOne};
inline constexpr vc_OnOffSetting ScrewToFlange{L"SCREW_TO_FLANGE", false, Rule::ExactlyOne};
inline constexpr vc_TextSetting SelTypeProp{L"SELTYPE_PROP", L"TYPE"};
inline constexpr vc_OnOffSetting OlSkipEndNodes{L"OL_SKIP_END_NODES", true, Rule::UnlessExactlyZero};
inline constexpr vc_OnOffSetting PrefixWithDn{L"PREFIX_WITH_DN", false, Rule::ExactlyOne};

// ===== Exchange, reports and documents =====
inline constexpr vc_OnOffSetting InitImperial{L"INIT_IMPERIAL", false, Rule::ExactlyOne};
inline constexpr vc_ProgramSetting SapBridgeProgram{L"SAP_BRIDGE_PROGRAM", L"ZeduZuvE.exe"};
inline constexpr vc_OnOffSetting Ado64Com32{L"ADO64_COM32", false, Rule::ExactlyOn};
inline constexpr vc_TextSetting AdoProvider{L"ADO_PROVIDER"};
// Megabytes and a ratio, at most 1048576 (more counts as that).
inline constexpr N XlsxMaxEntryMb{L"XLSX_MAX_ENTRY_MB", 256, L"256", 1, 1048576, N::MaximumAbove};
inline constexpr N XlsxMaxTotalMb{L"XLSX_MAX_TOTAL_MB", 1024, L"1024", 1, 1048576, N::MaximumAbove};
inline constexpr N XlsxMaxRatio{L"XLSX_MAX_RATIO", 100, L"100", 1, 1048576, N::MaximumAbove};
inline constexpr vc_PathSetting DaoAssignFile{L"DAO_ASSIGN_FILE"};
inline constexpr vc_TextSetting CurrentVersion{L"CurrentVersion", L"8.6.0"};
inline constexpr vc_TextSetting DefFileName{L"DEFFILE_NAME"};
inline constexpr vc_OnOffSetting SkipDefectDefFiles{L"SKIP_DEFECT_DEFFILES", false, Rule::ExactlyOne};
inline constexpr vc_OnOffSetting UseExistingFilesInMainDefFiles{L"USE_EXISTING_FILES_IN_MAIN_DEF_FILES", true,
                                                                Rule::UnlessExactlyNo};
inline constexpr vc_OnOffSetting DefFileCatalogs{L"DEFFILE_CATALOGS", false, Rule::ExactlyOne};
inline constexpr vc_OnOffSetting DefFileClean{L"DEFFILE_CLEAN", false, Rule::ExactlyOne};
inline constexpr vc_OnOffSetting RelOrderLikeObj{L"REL_ORDER_LIKE_OBJ", false, Rule::ExactlyOne};
inline constexpr vc_PathSetting ProgramPath{L"PROGRAM_PATH"};
inline constexpr vc_TextSetting ExtensionBitmapFolders{L"EXTENSION_BITMAP_FOLDERS"};
inline constexpr vc_PathSetting VrfPath{L"VRF_PATH"};
inline constexpr vc_TextSetting CadOleName{L"CAD_OLE_NAME", L"AutoCAD.Application"};
inline constexpr vc_TextSetting VisioOleName{L"VISIO_OLE_NAME", L"Visio.Application"};
inline constexpr vc_TextSetting SarvikOleName{L"SARVIK_OLE_NAME", L"Sarvik.Application"};
inline constexpr vc_TextSetting VisioAddinOleName{L"VISIO_ADDIN_OLE_NAME", L"Sarvik.VisioAddIn"};
inline constexpr vc_OnOffSetting ReportContainer{L"REPORTCONTAINER", false, Rule::ExactlyOn};
inline constexpr vc_OnOffSetting LogReportUsage{L"LOG_REPORT_USAGE", false, Rule::ExactlyOn};
inline constexpr vc_TextSetting SfReportXlsDriver{L"SF_REPORTXLSDRIVER"};
inline constexpr vc_TextSetting SfReportRtfDriver{L"SF_REPORTRTFDRIVER"};
inline constexpr vc_ProgramSetting ReportGenerator{L"REPORT_GENERATOR", L"ReportGenerator.exe"};
inline constexpr vc_PathSetting ReportGeneratorWorkingPath{L"WORKING_PATH", nullptr, L"REPORTGENERATOR"};
inline constexpr N DocxMaxPartMb{L"DOCX_MAX_PART_MB", 256, L"256", 1, 999999999};
inline constexpr vc_OnOffSetting UseFullPropNameInReportCache{L"USE_FULL_PROPNAME_IN_REPORTCACHE", true,
                                                              Rule::UnlessExactlyZero};
inline constexpr N ReportInsertFileMaxKb{L"REPORT_INSERTFILE_MAX_KB", 16384, L"16384", 1, (1L << 40) - 1};
inline constexpr vc_OnOffSetting WordReportDisableSpellCheck{L"WORD_REPORT_DISABLE_SPELL_CHECK", false,
                                                             Rule::ExactlyOne};
inline constexpr vc_OnOffSetting WordReportUseClipboard{L"WORD_REPORT_USE_CLIPBOARD", false, Rule::ExactlyOne};
inline constexpr vc_PathSetting ZelExportFile{L"ZEL_EXPORTFILE"};
inline constexpr vc_OnOffSetting ShowNullProperty{L"SHOWNULLPROPERTY", false, Rule::ExactlyOn};
inline constexpr vc_OnOffSetting XlsReportLocalisation{L"XLS_REPORT_LOCALISATION", true, Rule::UnlessExactlyOff};
inline constexpr vc_ProgramSetting TranslationLogViewer{L"TRANSLATION_LOG_VIEWER"};
inline constexpr vc_OnOffSetting ConvertNewlineOnExport{L"CONVERT_NEWLINE_ON_EXPORT", false, Rule::ExactlyOne};
inline constexpr vc_OnOffSetting LmcXmlExportNumericSellistCheck{L"LMC_XML_EXPORT_NUMERIC_SELLIST_CHECK", true,
                                                                 Rule::UnlessExactlyZero};
inline constexpr vc_OnOffSetting ConvertNewlineOnImport{L"CONVERT_NEWLINE_ON_IMPORT", false, Rule::ExactlyOne};
inline constexpr vc_PathSetting RadenoPath{L"RADENO_PATH"};
// Seconds; more than an int holds counts as that (a longer wait would run
// the clock over and end the calculation at once).
inline constexpr N RadenoTimeout{L"RADENO_TIMEOUT", 3600, L"3600", 1, INT_MAX, N::MaximumAbove};
inline constexpr vc_TextSetting DocIdProp{L"DOC_ID_PROP", L"INT_DRAWINGNO"};
inline constexpr vc_OnOffSetting CheckMustFields{L"CHECKMUSTFIELDS", false, Rule::ExactlyOn};
inline constexpr vc_PathSetting ZelPatPath{L"ZEL_PATPATH"};
inline constexpr vc_ProgramSetting ReportPrintProgram{L"REPORT_PRINT_PROGRAM", L"lp"};
inline constexpr vc_ProgramSetting RtfViewer{L"RTF_VIEWER"};
inline constexpr vc_ProgramSetting CsvViewer{L"CSV_VIEWER", L"xdg-open"};
inline constexpr N PrintTimeout{L"PRINT_TIMEOUT", 60, L"60", 1, 3600, N::MaximumAbove};
inline constexpr vc_OnOffSetting HideDeleted{L"HIDE_DELETED", false, Rule::ExactlyOne};
inline constexpr vc_OnOffSetting RgAllowXlsBackground{L"RG_ALLOW_XLS_BACKGROUND", false, Rule::ExactlyOn};

// ===== PDF output, in the INI section [QBR_PDF] =====
inline constexpr vc_TextSetting PdfPsPrinter{L"PDF_PS_PRINTER", nullptr, vc_SettingKind::Text, L"QBR_PDF"};
// "GHOSTSCRIPT" or "GHOSTWRITER", any letter case, select Ghostscript.
inline constexpr vc_TextSetting PdfConverter{L"PDF_CONVERTER", nullptr, vc_SettingKind::Text, L"QBR_PDF"};
// Read first from the chosen environment section (alone), then from here.
inline constexpr vc_PathSetting PdfOutputPath{L"PDF_OUTPUT_PATH", nullptr, L"QBR_PDF"};
inline constexpr vc_TextSetting PdfAcadPrinter{L"PDF_ACAD_PRINTER", nullptr, vc_SettingKind::Text, L"QBR_PDF"};
inline constexpr vc_TextSetting SinglePdfSort{L"SINGLE_PDF_SORT", L"SHEET", vc_SettingKind::Text, L"QBR_PDF"};
inline constexpr vc_TextSetting PdfOutputFileName{L"PDF_OUTPUT_FNAME", nullptr, vc_SettingKind::Text, L"QBR_PDF"};
inline constexpr vc_PathSetting GsDllRoot{L"GS_DLL_ROOT", nullptr, L"QBR_PDF"};
inline constexpr vc_ProgramSetting OfficeProgram{L"OFFICE_PROGRAM", nullptr, L"QBR_PDF"};
// Seconds, at most a day; read by their leading number (owu_Pdf's time
// limits), none, 0 or less giving the default.
inline constexpr N GsTimeout{L"GS_TIMEOUT", 120, L"120", 1, 86400, N::MaximumAbove, L"QBR_PDF"};
inline constexpr N OfficeTimeout{L"OFFICE_TIMEOUT", 120, L"120", 1, 86400, N::MaximumAbove, L"QBR_PDF"};
inline constexpr vc_OnOffSetting ActivatePaperSize{L"ACTIVATE_PAPER_SIZE", false, Rule::ExactlyOne, L"QBR_PDF"};
inline constexpr vc_TextSetting ExcelSheetException{L"EXCEL_SHEET_EXCEPTION", nullptr, vc_SettingKind::Text,
                                                    L"QBR_PDF"};

// ===== The document-management hand-over, in the INI section [DOCUMENTUM] =====
inline constexpr vc_PathSetting DmsImportDir{L"DCMTIMPDIR", nullptr, L"DOCUMENTUM"};
inline constexpr vc_TextSetting DmsUrl{L"DCMTURL", nullptr, vc_SettingKind::Text, L"DOCUMENTUM"};
// The transfer folder; none: "AsBuilt_Transfer" in the temporary folder.
inline constexpr vc_PathSetting DmsTransferDir{L"TempTransferDir", nullptr, L"DOCUMENTUM"};
// Below the global configuration folder.
inline constexpr vc_PathSetting DmsMetaReport{L"METAREPORT", nullptr, L"DOCUMENTUM"};
inline constexpr vc_TextSetting DmsMetaExtension{L"METADATA_EXT", L".meta", vc_SettingKind::Text, L"DOCUMENTUM"};
inline constexpr vc_OnOffSetting DmsKeepTempFolderOnError{L"KEEP_TEMP_FOLDER_ON_ERROR", false, Rule::ExactlyYes,
                                                          L"DOCUMENTUM"};
// ";"-separated databases.
inline constexpr vc_TextSetting ProjectAsBuiltDb{L"ProjektAsBuiltDB", nullptr, vc_SettingKind::Text, L"DOCUMENTUM"};

// ===== The configuration export, in the INI section [REVISION_EXPORT] =====
inline constexpr vc_PathSetting RevisionExportPath{L"EXPORTPATH", nullptr, L"REVISION_EXPORT"};
inline constexpr vc_PathSetting RevisionPdfExportPath{L"PDFEXPORTPATH", nullptr, L"REVISION_EXPORT"};
// Below the global configuration folder.
inline constexpr vc_PathSetting MetaReportObject{L"METAREPORT_OBJECT", nullptr, L"REVISION_EXPORT"};
inline constexpr vc_PathSetting MetaReportDrawing{L"METAREPORT_DRAWING", nullptr, L"REVISION_EXPORT"};

// ===== The isometric export, in the INI section [ISOMET] =====
// 1 offers the export; read by its leading number, as the C library reads one.
inline constexpr N IsometVaz{L"VAZ", 0, L"0", LONG_MIN, LONG_MAX, N::DefaultAbove, L"ISOMET"};
inline constexpr vc_PathSetting IsometOutputPath{L"VAZOutputPath", nullptr, L"ISOMET"};

// ===== Documents and their programs =====
inline constexpr vc_ProgramSetting VoskareOpenProgram{L"VOSKARE_OPEN_PROGRAM", L"xdg-open"};
inline constexpr vc_ProgramSetting DwgEditor{L"DWG_EDITOR"};
inline constexpr vc_TextSetting DwgEditorArgument{L"DWG_EDITOR_ARGUMENT"};
inline constexpr vc_TextSetting ZelPureDwgEditorArgument{L"ZEL_PUREDWGEDITORARGUMENT"};
inline constexpr vc_ProgramSetting VisioEditor{L"VISIO_EDITOR"};
inline constexpr vc_TextSetting Applications{L"APPLICATIONS"};
inline constexpr vc_TextSetting RedApplications{L"RED_APPLICATIONS"};
inline constexpr vc_OnOffSetting SingleReadIn{L"SINGLE_READ_IN", true, Rule::UnlessExactlyOff};
inline constexpr vc_OnOffSetting AddNewVolOnReadIn{L"ADD_NEW_VOL_ON_READIN", true, Rule::UnlessExactlyOff};
inline constexpr vc_OnOffSetting OverwriteRoFile{L"OVERWRITE_RO_FILE", true, Rule::UnlessExactlyOff};
inline constexpr vc_OnOffSetting UniqueRootPath{L"UNIQUE_ROOT_PATH", true, Rule::UnlessExactlyOff};
inline constexpr vc_OnOffSetting RenameDocInCheckout{L"RENAME_DOC_IN_CHECKOUT", false, Rule::ExactlyOne};
inline constexpr vc_OnOffSetting PurgePorOnDwgLoad{L"PURGE_POR_ON_DWGLOAD", true, Rule::UnlessExactlyOff};
inline constexpr vc_OnOffSetting CadAsViewer{L"CAD_AS_VIEWER", false, Rule::ExactlyOne};
inline constexpr vc_TextSetting SheetNameToCheck{L"SHEETNAME_TO_CHECK"};
inline constexpr vc_OnOffSetting BuildOldGraphicPath{L"BUILD_OLD_GRAPHIC_PATH", false, Rule::ExactlyOne};

// ===== Mail, check-out and the network =====
inline constexpr vc_ProgramSetting MailProgram{L"MAIL_PROGRAM"};
inline constexpr vc_PathSetting MailOutbox{L"MAIL_OUTBOX"};
inline constexpr vc_TextSetting DefaultCheckDb{L"DEFAULT_CHECKDB"};
inline constexpr vc_TextSetting DefaultServer{L"DEFAULT_SERVER"};
inline constexpr vc_TextSetting CheckoutServer{L"CHECKOUT_SERVER"};
inline constexpr vc_TextSetting CheckoutServerPort{L"CHECKOUT_SERVER_PORT", L"5019"};
inline constexpr vc_ProgramSetting CheckoutProgram{L"CHECKOUT_PROGRAM"};
inline constexpr vc_ProgramSetting ProtocolEditor{L"PROTOCOL_EDITOR"};
inline constexpr vc_OnOffSetting WorkcopyDetails{L"WORKCOPY_DETAILS", false, Rule::ExactlyOn};

// ===== The user interface =====
inline constexpr vc_OnOffSetting CloseTreeInCad{L"CLOSE_TREE_IN_CAD", false, Rule::ExactlyOn};
inline constexpr vc_OnOffSetting CadCopyAutoOptions{L"CADCOPY_AUTO_OPTIONS", true, Rule::UnlessExactlyZero};
inline constexpr vc_OnOffSetting CadDeleteAutoOptions{L"CADDELETE_AUTO_OPTIONS", true, Rule::UnlessExactlyZero};
inline constexpr vc_OnOffSetting InvokeOldLogicAnalyser{L"INVOKE_OLD_LOGIC_ANALYSER", false, Rule::ExactlyOne};
inline constexpr vc_OnOffSetting TblDlgModalCheck{L"TBLDLG_MODAL_CHECK", false, Rule::ExactlyOne};
inline constexpr vc_OnOffSetting UseLastDrawing{L"USE_LAST_DRAWING", false, Rule::ExactlyOn};
inline constexpr vc_OnOffSetting VisioF5{L"VISIO_F5", true, Rule::UnlessOffAnyCase};
inline constexpr vc_OnOffSetting HlvHistory{L"HLV_HISTORY", false, Rule::ExactlyOn};
inline constexpr vc_ProgramSetting TextFileEditor{L"TEXTFILE_EDITOR"};
inline constexpr vc_TextSetting ViewerModules{L"VIEWER_MODULES"};
inline constexpr vc_TextSetting TRow2TRow{L"TROW2TROW"};
inline constexpr vc_TextSetting OldCppDlgSize{L"OLD_CPPDLG_SIZE"};
inline constexpr vc_TextSetting UiFont{L"UI_FONT"};
inline constexpr vc_TextSetting UiBoldFont{L"UI_BOLD_FONT"};
inline constexpr vc_TextSetting TableFont{L"TABLE_FONT"};
// A point size beyond what an int holds is no size: the default.
inline constexpr N TableFontSize{L"TABLE_FONT_SIZE", 8, L"8", 1, INT_MAX};
inline constexpr vc_OnOffSetting TableFontBold{L"TABLE_FONT_BOLD"};
inline constexpr vc_TextSetting SheetFont{L"SHEET_FONT"};
inline constexpr vc_PathSetting HelpPath{L"HELP_PATH"};
inline constexpr vc_PathSetting HelpFile{L"HELP_FILE"};
inline constexpr vc_OnOffSetting DefObjPreviewCol{L"DEFOBJ_PREVIEW_COL", true, Rule::UnlessExactlyZero};
inline constexpr vc_OnOffSetting SysDebug{L"SYSDEBUG", false, Rule::OnAnyCase};
inline constexpr vc_OnOffSetting UsePartSolution{L"USE_PARTSOLUTION", false, Rule::ExactlyOn};
inline constexpr vc_OnOffSetting ThreeDWarningOnCatalog{L"3D_WARNING_ON_CATALOG", true, Rule::UnlessExactlyOff};
inline constexpr vc_TextSetting LogAttachCatUsage{L"LOG_ATTACH_CAT_USAGE"};
// More than an int holds counts as that, as its number did.
inline constexpr N MaxParentTypes{L"MAX_PARENT_TYPES", 10, L"10", 10, INT_MAX, N::MaximumAbove};
inline constexpr vc_OnOffSetting MenuDesign{L"MENU_DESIGN", false, Rule::ExactlyOn};
inline constexpr vc_OnOffSetting Mhlv{L"MHLV", false, Rule::ExactlyOn};
inline constexpr vc_OnOffSetting TankExport{L"TANKEXPORT", false, Rule::ExactlyOn};
inline constexpr vc_OnOffSetting Vor{L"VOR", false, Rule::ExactlyOn};
inline constexpr vc_OnOffSetting SfShowClipboard{L"SF_SHOWCLIPBOARD", false, Rule::ExactlyOn};
inline constexpr vc_OnOffSetting TreeExpandOnUpdate{L"TREE_EXPAND_ON_UPDATE", true, Rule::UnlessExactlyOff};
inline constexpr vc_OnOffSetting OptimizeTreeUpdate{L"OPTIMIZE_TREE_UPDATE", true, Rule::UnlessExactlyOff};
inline constexpr vc_OnOffSetting DtBackSearch{L"DT_BACKSEARCH", true, Rule::UnlessExactlyOff};
inline constexpr vc_TextSetting Domain{L"DOMAIN"};

// Every entry above, in the order declared.
std::span<const vc_Setting* const> all();

}  // namespace settings
