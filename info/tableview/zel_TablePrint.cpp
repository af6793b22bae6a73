#include "zel_TablePrint.h"

#include "giu_GuiContext.h"
#include "kit.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "win_path.h"
#include "win_process.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_UcTokenString.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

namespace zel_TablePrint_cpp {

// The language text of key with each "%s" replaced by the next argument.
std::wstring text(const wchar_t* key, std::initializer_list<std::wstring> args = {})
{
    std::wstring result = zel_LangInterface::langStr(key).wstr();
    std::size_t from = 0;
    for (const std::wstring& arg : args) {
        const std::size_t at = result.find(L"%s", from);
        if (at == std::wstring::npos)
            break;
        result.replace(at, 2, arg);
        from = at + arg.size();
    }
    return result;
}

// A box of the main view with the language text of key, the arguments in
// place of its "%s"; without a main view (a table outside the program's
// windows) the error manager reports the text.
template <class... A>
void tell(bool error, const wchar_t* key, const A&... args)
{
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView()) {
        const std::wstring format = zel_LangInterface::langStr(key).wstr();
        if (error)
            view->errorBoxCaption(nullptr, format.c_str(), zel_MessageArgs::of(args...));
        else
            view->infoBox(nullptr, format.c_str(), zel_MessageArgs::of(args...));
        return;
    }
    zel_ReportScope scope(false);
    if (scope)
        scope->report(zel_UcString(text(key, {std::wstring(args)...}).c_str()));
}

// A page number as the user typed it: digits only, from 1; 0 when it is none.
int pageNumber(const std::wstring& typed)
{
    std::wstring digits = typed;
    digits.erase(std::remove_if(digits.begin(), digits.end(), [](wchar_t c) { return std::iswspace(c) != 0; }),
                 digits.end());
    if (digits.empty() || digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return 0;
    return std::stoi(digits);
}

// What a program wrote, on one line and short enough for a box.
std::wstring answerOf(const std::string& output)
{
    std::wstring answer;
    for (char c : output) {
        if (answer.size() >= 400)
            break;
        const unsigned char u = static_cast<unsigned char>(c);
        answer += (u == '\n' || u == '\r' || u == '\t') ? L' ' : wchar_t(u);
    }
    while (!answer.empty() && answer.back() == L' ')
        answer.pop_back();
    return answer;
}

// Only what a print program needs of our environment, with the settings of
// CUPS and the user's default printer.
win::ProcessOptions printOptions()
{
    win::ProcessOptions options;
    options.captureOutput = true;
    options.captureErrors = true;
    // A program stopped for taking too long takes what it started with it.
    options.newProcessGroup = true;
    options.environment = win::MinimalEnvironment({L"CUPS_*", L"PRINTER", L"LPDEST"});
    return options;
}

}  // namespace zel_TablePrint_cpp

// ===== the dialog =====

V_CLASS_DEFINE(zel_TablePrintDialog, zel_InfoObject)

zel_TablePrintDialog::zel_TablePrintDialog() : zel_InfoObject(nullptr) {}

zel_TablePrintDialog::zel_TablePrintDialog(VWindow* owner, const std::vector<std::wstring>& queues,
                                           const std::wstring& file)
    : zel_InfoObject(owner), m_queues(queues)
{
    loadDialog(vc_String(L"igprint.vrf"), vc_String(L"TablePrint"));
    if (!isLoaded())
        return;
    m_printers = kit_cast<VListBox>(findControl(vc_String(L"printers")));
    m_file = kit_cast<VEditLine>(findControl(vc_String(L"pdffile")));
    m_allPages = kit_cast<VCheckBox>(findControl(vc_String(L"allpages")));
    m_fromPage = kit_cast<VEditLine>(findControl(vc_String(L"frompage")));
    m_toPage = kit_cast<VEditLine>(findControl(vc_String(L"topage")));
    m_landscape = kit_cast<VCheckBox>(findControl(vc_String(L"landscape")));
    if (m_printers != nullptr) {
        std::vector<std::vector<std::wstring>> rows{{zel_TablePrint_cpp::text(L"TEXT_TABLEPRINT_PDFFILE")}};
        for (const std::wstring& queue : m_queues)
            rows.push_back({queue});
        m_printers->setRows({zel_TablePrint_cpp::text(L"TEXT_TABLEPRINT_PRINTERCOLUMN")}, {320}, rows);
        m_printers->setChosenRow(0);
    }
    if (m_file != nullptr)
        m_file->setText(file);
    if (m_allPages != nullptr) {
        m_allPages->setChecked(true);
        m_allPages->uponClick([this] { showPageRange(); });
    }
    if (m_fromPage != nullptr)
        m_fromPage->setText(L"1");
    if (m_toPage != nullptr)
        m_toPage->setText(L"1");
    bindStandardControls(nullptr);
    showPageRange();
}

zel_TablePrintDialog::~zel_TablePrintDialog() = default;

void zel_TablePrintDialog::showPageRange()
{
    const bool range = m_allPages != nullptr && !m_allPages->isChecked();
    for (VEditLine* line : {m_fromPage, m_toPage}) {
        if (line == nullptr)
            continue;
        if (range)
            line->enable();
        else
            line->disable();
    }
}

bool zel_TablePrintDialog::readChoice()
{
    using zel_TablePrint_cpp::tell;
    zel_TablePrintChoice choice;
    const int row = m_printers != nullptr ? m_printers->chosenRow() : 0;
    if (row > 0 && static_cast<std::size_t>(row) <= m_queues.size())
        choice.queue = m_queues[static_cast<std::size_t>(row - 1)];
    choice.file = m_file != nullptr ? m_file->text() : std::wstring();
    choice.allPages = m_allPages == nullptr || m_allPages->isChecked();
    choice.landscape = m_landscape != nullptr && m_landscape->isChecked();
    if (!choice.allPages) {
        choice.fromPage = zel_TablePrint_cpp::pageNumber(m_fromPage != nullptr ? m_fromPage->text() : L"");
        choice.toPage = zel_TablePrint_cpp::pageNumber(m_toPage != nullptr ? m_toPage->text() : L"");
        if (choice.fromPage < 1 || choice.toPage < choice.fromPage) {
            tell(true, L"ERROR_TABLEPRINT_PAGES");
            return false;
        }
    }
    if (choice.queue.empty() && choice.file.empty()) {
        tell(true, L"ERROR_TABLEPRINT_NOFILE");
        return false;
    }
    m_choice = choice;
    return true;
}

void zel_TablePrintDialog::okPressed()
{
    if (!readChoice())
        return;
    zel_InfoObject::okPressed();
}

bool zel_TablePrintDialog::choose(zel_TablePrintChoice& choice)
{
    if (!isLoaded())
        return false;
    showModal();
    if (wasAccepted() == 0)
        return false;
    choice = m_choice;
    return true;
}

// ===== the printer =====

zel_TablePrintService::zel_TablePrintService(PdfWriter writer) : m_writer(std::move(writer)) {}

std::uint32_t zel_TablePrintService::timeLimit()
{
    return static_cast<std::uint32_t>(settings::PrintTimeout.read()) * 1000U;
}

std::wstring zel_TablePrintService::defaultFile()
{
    // Without a home there is no folder of the user's own to propose: a
    // fixed name in the shared temporary folder could be anyone's file or
    // link. The user names the file then.
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home != '/')
        return {};
    return vc_wide(home) + L"/voskare_table.pdf";
}

std::vector<std::wstring> zel_TablePrintService::queues()
{
    win::ProcessOptions options = zel_TablePrint_cpp::printOptions();
    options.captureErrors = false;
    win::Process lpstat;
    if (!lpstat.Start({L"lpstat", L"-e"}, options))
        return {};
    if (!lpstat.Wait(timeLimit())) {
        lpstat.Kill();
        lpstat.Wait(1000);
        return {};
    }
    std::vector<std::wstring> names;
    if (lpstat.ExitCode() != 0)
        return names;
    std::wstring line;
    const std::wstring output = vc_wide(lpstat.Output());
    for (std::size_t at = 0; at <= output.size(); ++at) {
        if (at == output.size() || output[at] == L'\n') {
            while (!line.empty() && std::iswspace(line.back()) != 0)
                line.pop_back();
            if (!line.empty())
                names.push_back(line);
            line.clear();
        } else {
            line += output[at];
        }
    }
    return names;
}

void zel_TablePrintService::printTable(int rows, int columns, const std::vector<std::wstring>& cells,
                                       const std::wstring& sizes, const std::wstring& title)
{
    zel_TablePrintJob job;
    job.rows = rows;
    job.columns = columns;
    job.cells = cells;
    job.title = title;
    const zel_UcTokenString list(sizes.c_str(), L";");
    for (int i = 0; i < list.wordNumber(); ++i) {
        int size = 0;
        try {
            size = std::stoi(std::wstring(list.word(i).asWChar()));
        } catch (...) {
            size = 0;
        }
        (i < columns ? job.widths : job.heights).push_back(size);
    }
    zel_TablePrintDialog dialog(nullptr, queues(), defaultFile());
    if (!dialog.isLoaded()) {
        zel_TablePrint_cpp::tell(true, L"ERROR_DLGLOAD");
        return;
    }
    zel_TablePrintChoice choice;
    if (dialog.choose(choice))
        print(std::move(job), choice);
}

bool zel_TablePrintService::print(zel_TablePrintJob job, const zel_TablePrintChoice& choice)
{
    using zel_TablePrint_cpp::tell;
    job.landscape = choice.landscape;
    job.firstPage = choice.allPages ? 1 : choice.fromPage;
    job.lastPage = choice.allPages ? 0 : choice.toPage;
    std::wstring file = choice.file;
    if (!choice.queue.empty()) {
        // The temporary file's name as this system's path: the PDF writer,
        // lp and the removal afterwards all name the file made here.
        file = win::ToNativePath(vc_Environment::tempRTFFile(vc_String(L".pdf")).wstr());
        if (file.empty()) {
            tell(true, L"ERROR_TABLEPRINT_FILE", vc_Environment::tempPath().wstr());
            return false;
        }
    }
    const int pages = m_writer ? m_writer(file, job) : -1;
    bool printed = false;
    if (pages < 0)
        tell(true, L"ERROR_TABLEPRINT_FILE", file);
    else if (pages == 0)
        tell(true, L"ERROR_TABLEPRINT_NOPAGE");
    else if (choice.queue.empty())
        printed = true;
    else
        printed = sendToQueue(choice.queue, file);
    if (!choice.queue.empty()) {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(file), ignored);
    }
    if (printed && choice.queue.empty())
        tell(false, L"INFO_TABLEPRINT_WRITTEN", file);
    else if (printed)
        tell(false, L"INFO_TABLEPRINT_SENT", choice.queue);
    return printed;
}

bool zel_TablePrintService::sendToQueue(const std::wstring& queue, const std::wstring& file)
{
    using zel_TablePrint_cpp::tell;
    // The queue's name is an argument of lp, whatever it holds.
    win::Process lp;
    if (!lp.Start({L"lp", L"-d", queue, file}, zel_TablePrint_cpp::printOptions())) {
        tell(true, L"ERROR_TABLEPRINT_NOLP", vc_wide(lp.StartError()));
        return false;
    }
    if (!lp.Wait(timeLimit())) {
        lp.Kill();
        lp.Wait(1000);
        tell(true, L"ERROR_TABLEPRINT_TIMEOUT", queue, std::to_wstring(timeLimit() / 1000));
        return false;
    }
    if (lp.ExitCode() != 0) {
        tell(true, L"ERROR_TABLEPRINT_REFUSED", queue, zel_TablePrint_cpp::answerOf(lp.Output()));
        return false;
    }
    return true;
}
