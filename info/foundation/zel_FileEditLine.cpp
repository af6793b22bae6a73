#include "zel_FileEditLine.h"

#include "zel_EditLines.h"
#include "zel_LangInterface.h"
#include "zel_UpdateManagerInfo.h"

namespace zel_FileEditLine_cpp {

std::shared_ptr<zel_FileEditLine::Dialogs>& installedDialogs()
{
    static std::shared_ptr<zel_FileEditLine::Dialogs> dialogs;
    return dialogs;
}

std::wstring replaceAll(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void flushPendingChanges()
{
    if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
        updates->flushPending();
}

}  // namespace zel_FileEditLine_cpp

using namespace zel_FileEditLine_cpp;

void zel_FileEditLine::setDialogs(std::shared_ptr<Dialogs> dialogs)
{
    installedDialogs() = std::move(dialogs);
}

zel_FileEditLine::zel_FileEditLine(const VFrame& frame, VWindow* parent, std::uint32_t style)
{
    create(parent, frame, style | ui::style::Visible);
    buildChildren();
}

zel_FileEditLine::~zel_FileEditLine() = default;

void zel_FileEditLine::buildChildren()
{
    const auto [w, h] = clientSize();
    const int editWidth = isMultiLine() ? w - 30 : int(float(w) * 0.8f);
    m_editField = new zel_EditLine();
    m_editField->create(this, VFrame{0, 0, editWidth, h}, ui::style::Visible);
    m_editField->raise();
    m_browseButton = new VPushButton(VFrame{editWidth + 1, 0, w - editWidth - 1, h}, this);
    m_browseButton->setText(L"...");
    m_browseButton->uponClick([this] { chooseFile(); });
    m_browseButton->raise();
}

void zel_FileEditLine::setMode(int mode)
{
    m_buttonMode = mode;
    switch (mode) {
    case 0:
        m_browseButton->uponClick([this] { chooseFile(); });
        break;
    case 1:
        m_browseButton->uponClick([this] { editMemo(); });
        break;
    case 2:
        m_browseButton->uponClick([this] { editDate(); });
        break;
    case 3:
        // The list chooses the text; the value list dialog is not built here.
        m_browseButton->uponClick([] {});
        m_editField->setReadOnly(true);
        break;
    default:
        break;
    }
}

void zel_FileEditLine::setFieldText(const std::wstring& text)
{
    if (m_editField != nullptr)
        m_editField->setText(text);
}

void zel_FileEditLine::setText(const vc_String& text)
{
    std::wstring shown = text.wstr();
    if (isMultiLine() && shown.find(L"\r\n") == std::wstring::npos)
        shown = replaceAll(shown, L"\n", L"\r\n");
    setFieldText(shown);
}

int zel_FileEditLine::getText(vc_String& text) const
{
    if (m_editField == nullptr)
        return 0;
    std::wstring shown = m_editField->text();
    if (isMultiLine())
        shown = replaceAll(shown, L"\r\n", L"\n");
    text = vc_String(shown.c_str());
    return int(shown.size());
}

void zel_FileEditLine::setEditFont(VFont* font)
{
    if (m_editField != nullptr)
        m_editField->setFont(font);
}

void zel_FileEditLine::setBackgroundBrush(VBrush* brush)
{
    setBackground(brush);
    if (m_editField != nullptr)
        m_editField->setBackground(brush);
}

void zel_FileEditLine::setTextColour(int colourNumber)
{
    if (m_editField != nullptr)
        m_editField->setTextColour(colourNumber);
}

void zel_FileEditLine::setHelpText(const vc_String& text)
{
    setStatusText(text.wstr());
    if (m_editField != nullptr)
        m_editField->setStatusText(text.wstr());
}

void zel_FileEditLine::setMemoContext(const vc_String& dictionaryFile, const vc_String& userName,
                                      const vc_String& firstLanguage, const vc_String& secondLanguage,
                                      int dictionaryReadOnly)
{
    m_dictionaryFile = dictionaryFile;
    m_memoUserName = userName;
    m_firstLanguage = firstLanguage;
    m_secondLanguage = secondLanguage;
    m_dictionaryReadOnly = dictionaryReadOnly;
}

void zel_FileEditLine::chooseFile()
{
    if (m_editField == nullptr || !installedDialogs())
        return;
    std::wstring path = m_editField->text();
    if (path.size() > 260)
        path.resize(260);
    if (installedDialogs()->chooseFile(this, zel_LangInterface::langStr(vc_String(L"TEXT_SELECTDOCUMENT")).wstr(), path))
        setFieldText(path);
}

void zel_FileEditLine::editMemo()
{
    if (m_editField == nullptr || !installedDialogs())
        return;
    vc_String text;
    getText(text);
    std::wstring memo = text.wstr();
    flushPendingChanges();
    if (installedDialogs()->editMemo(memo, *this))
        setText(vc_String(memo.c_str()));
}

void zel_FileEditLine::editDate()
{
    if (m_editField == nullptr || !installedDialogs())
        return;
    std::wstring date = m_editField->text();
    flushPendingChanges();
    if (installedDialogs()->editDate(date))
        setFieldText(date);
}
