#pragma once
// zel_FileEditLine: an edit field with a small "..." button beside it. The
// button chooses a file (mode 0), edits the text in the memo editor (1) or
// the date dialog (2); in mode 3 the field is read-only and the button
// picks a row of a value list. The multi-line form (style bit 0x80) shows
// "\r\n" line ends and gives its callers "\n".

#include "kit.h"
#include "vc_String.h"

#include <memory>
#include <string>

class zel_EditLine;

class zel_FileEditLine : public VControl {
public:
    static constexpr std::uint32_t kMultiLine = 0x80;

    // The dialogs the button opens; answer false when the user cancelled.
    // None installed: the button changes nothing.
    class Dialogs {
    public:
        virtual ~Dialogs() = default;
        virtual bool chooseFile(VWindow* parent, const std::wstring& title, std::wstring& path) = 0;
        virtual bool editMemo(std::wstring& text, const zel_FileEditLine& context) = 0;
        virtual bool editDate(std::wstring& text) = 0;
    };
    static void setDialogs(std::shared_ptr<Dialogs> dialogs);

    zel_FileEditLine(const VFrame& frame, VWindow* parent, std::uint32_t style);
    ~zel_FileEditLine() override;

    void setMode(int mode);
    int mode() const { return m_buttonMode; }
    bool isMultiLine() const { return (style() & kMultiLine) != 0; }

    // Texts with "\n" line ends.
    void setText(const vc_String& text);
    int getText(vc_String& text) const;
    void setEditFont(VFont* font);
    void setBackgroundBrush(VBrush* brush);
    void setTextColour(int colourNumber);
    void setHelpText(const vc_String& text);

    void setMemoContext(const vc_String& dictionaryFile, const vc_String& userName, const vc_String& firstLanguage,
                        const vc_String& secondLanguage, int dictionaryReadOnly);
    const vc_String& dictionaryFile() const { return m_dictionaryFile; }
    const vc_String& memoUserName() const { return m_memoUserName; }
    const vc_String& firstLanguage() const { return m_firstLanguage; }
    const vc_String& secondLanguage() const { return m_secondLanguage; }
    int dictionaryReadOnly() const { return m_dictionaryReadOnly; }

    zel_EditLine* editField() const { return m_editField; }
    VPushButton* browseButton() const { return m_browseButton; }

    // The button's actions.
    void chooseFile();
    void editMemo();
    void editDate();

private:
    void buildChildren();
    void setFieldText(const std::wstring& text);

    VPushButton* m_browseButton = nullptr;
    zel_EditLine* m_editField = nullptr;
    int m_buttonMode = 0;
    vc_String m_dictionaryFile;
    vc_String m_memoUserName;
    vc_String m_firstLanguage;
    vc_String m_secondLanguage;
    int m_dictionaryReadOnly = 0;
};
