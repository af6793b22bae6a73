#include "gi_KonfigExport.h"

#include "kit.h"
#include "kit_Menu.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_TypeManager.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_ValueCollection.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_PropertyObject.h"
#include "zel_WorldObject.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

V_CLASS_DEFINE(gi_KonfigExport, zel_InfoObject)

namespace gi_KonfigExport_cpp {

const wchar_t* const kLineEnd = L"\r\n";

vc_String langText(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

// The file name of a path without its folder and extension.
std::wstring baseNameOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos && dot > 0)
        name.resize(dot);
    return name;
}

std::wstring filePathOf(zel_PropertyObject* object)
{
    auto* document = dynamic_cast<ow_Document*>(object);
    if (document == nullptr)
        return std::wstring();
    zel_UcString path;
    document->getFilePath(path);
    return path.asWChar();
}

// Copies source into the folder under the name: into a new file beside
// the target first, which then takes the target's place (a link there is
// replaced, not followed). A name that is no plain file name, and anything
// but a regular file or a link at the target, are refused. errno tells why
// it failed.
bool copyInto(const std::wstring& folder, const std::wstring& source, const std::wstring& name)
{
    if (!ow_FileUtil::isValidFileName(vc_String(name.c_str())) || name == L"." || name == L"..") {
        errno = EINVAL;
        return false;
    }
    if (!win::DirectoryExists(folder)) {
        errno = ENOENT;
        return false;
    }
    const std::wstring target = win::JoinPath(folder, name);
    const std::string os = win::ToOsPath(target);
    struct stat info {};
    if (::lstat(os.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (!win::FileExists(source)) {
        errno = ENOENT;
        return false;
    }
    static std::atomic<unsigned> counter{0};
    const std::wstring part =
        target + L"." + std::to_wstring(::getpid()) + L"-" + std::to_wstring(counter++) + L".part";
    if (!win::CopyFile(source, part, true) || !win::MoveFile(part, target, true)) {
        const int error = errno != 0 ? errno : EIO;
        win::DeleteFile(part);
        errno = error;
        return false;
    }
    return true;
}

}  // namespace gi_KonfigExport_cpp

namespace gke = gi_KonfigExport_cpp;

gi_KonfigExport::gi_KonfigExport() : zel_InfoObject(nullptr)
{
    initMembers();
}

gi_KonfigExport::gi_KonfigExport(VWindow* owner) : zel_InfoObject(owner)
{
    initMembers();
}

gi_KonfigExport::~gi_KonfigExport() = default;

void gi_KonfigExport::initMembers()
{
    setObject(nullptr);
    objects = nullptr;
    firstShow = true;
    problem = forceRevision = drawingMode = noReportRevision = false;
    exportPath = settings::RevisionExportPath.text();
    if (!exportPath.isEmpty())
        ow_FileUtil::createDirectoryPath(exportPath);
    reportUtil.setOwner(this);
    reportUtil.ownerReportHandler = [this](VMenuItem& item) { onReportChosen(item); };
}

void gi_KonfigExport::takeObject(zel_PropertyObject* chosen)
{
    setObject(chosen);
    drawingMode = chosen != nullptr && chosen->kindCode() == 5;
    exportName = vc_String();
    if (chosen != nullptr)
        exportName = chosen->getPropertyValue(drawingMode ? L"SC_DOCNAMEA" : L"SC_FULLCODE");
    // The drawing's own file unless the caller named another one.
    if (drawingMode && drawingFile.isEmpty())
        drawingFile = vc_String(gke::filePathOf(chosen).c_str());
}

void gi_KonfigExport::open(zel_PropertyObject* chosen, vc_SSPCollection<zel_PropertyObject>* revised, bool force,
                           const zel_UcTokenString& texts, bool noRevision)
{
    objects = revised;
    forceRevision = force;
    revisionTexts = std::wstring(texts.asWChar());
    noReportRevision = noRevision;
    takeObject(chosen);
    loadDialog(vc_String(L"igendlgf.vrf"), vc_String(L"CheckKonfigExport"));
    if (!loadedDialog())
        return;
    setUpControls();
    showModal();
}

bool gi_KonfigExport::exportWithoutDialog(zel_PropertyObject* chosen, zel_PropertyObject* report,
                                          const vc_String& reportFile)
{
    forceRevision = false;
    takeObject(chosen);
    if (drawingMode) {
        if (!copyToExport(drawingFile, L".dwg", L"KONFIG_FILECOPY_ERROR_DRAWING"))
            return false;
        return writeMetaReport(chosen);
    }
    if (!copyToExport(reportFile, L".rtf", L"KONFIG_FILECOPY_ERROR_REPORT"))
        return false;
    return writeMetaReport(report);
}

vc_String gi_KonfigExport::exportTarget() const
{
    return vc_String((exportPath.wstr() + L"\\" + exportName.wstr()).c_str());
}

vc_String gi_KonfigExport::entryText(zel_PropertyObject* report)
{
    std::wstring line = report->getPropertyValue(L"P_name").wstr();
    return vc_String((line + L" (" + gke::filePathOf(report) + L")").c_str());
}

void gi_KonfigExport::setEnabled(const wchar_t* name, bool enabled)
{
    if (VWindow* control = findControl(vc_String(name)))
        enabled ? control->enable() : control->disable();
}

void gi_KonfigExport::setUpControls()
{
    reportList = kit_cast<VListBox>(findControl(vc_String(L"reportlistExport")));
    statusText = findControl(vc_String(L"statustext"));
    auto* create = kit_cast<VButton>(findControl(vc_String(L"createreport")));
    zel_PropertyObject* chosen = object();
    vc_String chosenEntry;
    if (drawingMode) {
        setEnabled(L"createreport", false);
        if (reportList)
            reportList->disable();
        setEnabled(L"okbutton", true);
    } else {
        if (create)
            create->uponClick([this] { onCreateReport(); });
        reports.clear();
        zel_PropertyObject* project = chosen != nullptr ? chosen->project() : nullptr;
        if (project != nullptr && project->typeManager() != nullptr) {
            const o_2b reportType = project->typeManager()->typeNumber(zel_String("ZEL-REPO"));
            vc_SSPCollection<zel_PropertyObject> below;
            chosen->collectSubObjectSet(below, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, zel_TypeNumberList(),
                                        zel_TypeNumberList(), 0);
            for (std::uint32_t i = 0; i < below.count(); ++i)
                if (below.at(i) != nullptr && below.at(i) != chosen && below.at(i)->typeNumber() == reportType)
                    reports.append(below.at(i));
        }
        std::vector<std::vector<std::wstring>> rows;
        for (std::uint32_t i = 0; i < reports.count(); ++i)
            rows.push_back({entryText(reports.at(i)).wstr()});
        const bool some = !rows.empty();
        if (reportList) {
            reportList->setRows({L""}, {0}, rows);
            if (some)
                reportList->setChosenRow(0);
            some ? reportList->enable() : reportList->disable();
        }
        if (some)
            chosenEntry = entryText(reports.at(0));
        setEnabled(L"createreport", !some || noReportRevision);
        setEnabled(L"okbutton", some);
    }

    problem = false;
    std::wstring status = gke::langText(L"KONFIG_EXPORT_NAME").wstr() + L": ";
    if (!exportName.isEmpty()) {
        status += exportName.wstr();
    } else {
        status += gke::langText(drawingMode ? L"KONFIG_NO_NAME_CAD" : L"KONFIG_NO_NAME").wstr();
        problem = true;
    }
    status += gke::kLineEnd;
    if (!drawingMode) {
        status += gke::langText(L"KONFIG_REPORT_NAME").wstr() + L": ";
        if (reportList != nullptr && reportList->chosenRow() >= 0 && !chosenEntry.isEmpty()) {
            status += chosenEntry.wstr();
        } else {
            status += gke::langText(L"KONFIG_NO_REPORT").wstr();
            problem = true;
        }
        status += gke::kLineEnd;
    }
    status += gke::langText(L"KONFIG_EXPORT_DIR").wstr() + L": " + exportPath.wstr();
    if (ow_FileUtil::folderStatus(exportPath) != 1) {
        status += gke::kLineEnd + gke::langText(L"KONFIG_NO_EXPORT_DIR").wstr();
        problem = true;
    }
    status += gke::kLineEnd;
    if (statusText)
        statusText->setText(status);
    setEnabled(L"okbutton", !problem);
    if (firstShow) {
        bindStandardControls(chosen);
        firstShow = false;
    }
}

void gi_KonfigExport::onCreateReport()
{
    if (!reportMenu) {
        // The title entry, then the templates' entries on the menu itself.
        reportMenu = std::make_unique<VPopupMenu>();
        VMenuItem* title = reportMenu->addItem(gke::langText(L"MENU_REPORTS").wstr(), nullptr);
        title->setHelp(gke::langText(L"MENUHELP_REPORTS").wstr());
        title->enable(false);
        reportMenu->addSeparator();
        reportUtil.fillReportMenu(object(), reportMenu.get());
    }
    const auto [x, y] = ui::Core::instance().cursorPosition();
    reportMenu->track(this, x, y);
}

void gi_KonfigExport::onReportChosen(VMenuItem& item)
{
    // The export folder of the configuration stays as it is while the
    // report is made: other readers of the configuration see it unchanged.
    try {
        reportUtil.createReport(&item);
    } catch (...) {
    }
    setUpControls();
}

void gi_KonfigExport::appendStatus(const vc_String& line)
{
    if (statusText)
        statusText->setText(statusText->text() + gke::kLineEnd + line.wstr());
}

bool gi_KonfigExport::copyToExport(const vc_String& source, const wchar_t* suffix, const wchar_t* messageKey)
{
    std::wstring name = exportName.wstr();
    if (name.empty())
        name = gke::baseNameOf(source.wstr());
    const std::wstring folder = win::ToNativePath(exportPath.wstr());
    errno = 0;
    if (!folder.empty() && gke::copyInto(folder, win::ToNativePath(source.wstr()), name + suffix))
        return true;
    const int error = errno != 0 ? errno : EACCES;
    appendStatus(
        vc_String((gke::langText(messageKey).wstr() + gke::kLineEnd + vc_String(std::strerror(error)).wstr()).c_str()));
    return false;
}

bool gi_KonfigExport::writeMetaReport(zel_PropertyObject* metaObject)
{
    const vc_String templateFile(
        (vc_Environment::globalCfgPath().wstr() + L"\\" +
         (drawingMode ? settings::MetaReportDrawing : settings::MetaReportObject).text().wstr())
            .c_str());
    giu_ReportUtil metaUtil;
    vc_String written;
    zel_PropertyObject* report = nullptr;
    // The report engine makes an empty report of a template that is not
    // there: that is no meta report.
    if (metaObject != nullptr && win::FileExists(win::PathOnDiskNoCase(win::ToNativePath(templateFile.wstr()))))
        report = metaUtil.createReportFromTemplate(metaObject, nullptr, vc_String(L"TEMP"), templateFile, written, true,
                                                   false, false, false, false, 1);
    if (report == nullptr) {
        appendStatus(gke::langText(L"KONFIG_METAREPORT_ERROR"));
        return false;
    }
    const bool copied =
        copyToExport(written, drawingMode ? L".dwg.c2meta" : L".rtf.c2meta", L"KONFIG_FILECOPY_ERROR_META");
    zel_ObjectDeleter deleter(true);
    deleter.setOptions(false, false, false);
    vc_Collection<zel_PropertyObject> one;
    one.append(report);
    deleter.deleteObjects(one, 0, false, false, false);
    win::DeleteFile(win::ToNativePath(written.wstr()));
    return copied;
}

void gi_KonfigExport::okPressed()
{
    zel_PropertyObject* meta = object();
    if (drawingMode) {
        if (!copyToExport(drawingFile, L".dwg", L"KONFIG_FILECOPY_ERROR_DRAWING"))
            return;
    } else {
        if (reportList == nullptr || reportList->chosenRow() < 0 ||
            static_cast<std::uint32_t>(reportList->chosenRow()) >= reports.count())
            return;
        const vc_String chosenEntry = entryText(reports.at(static_cast<std::uint32_t>(reportList->chosenRow())));
        zel_PropertyObject* report = nullptr;
        for (std::uint32_t i = 0; i < reports.count() && report == nullptr; ++i)
            if (entryText(reports.at(i)) == chosenEntry)
                report = reports.at(i);
        if (report == nullptr)
            return;
        const bool revisedNow = objects != nullptr && objects->contains(report) != nullptr;
        if (!revisedNow && !noReportRevision) {
            const zel_UcTokenString texts(revisionTexts.c_str(), L"|");
            if (auto* world = dynamic_cast<zel_WorldObject*>(report))
                world->revisions(true, forceRevision, &texts, false, false, false, false);
            else
                report->revisions(true, forceRevision, texts);
        }
        if (!copyToExport(vc_String(gke::filePathOf(report).c_str()), L".rtf", L"KONFIG_FILECOPY_ERROR_REPORT"))
            return;
        meta = report;
    }
    if (writeMetaReport(meta))
        zel_InfoObject::okPressed();
}
