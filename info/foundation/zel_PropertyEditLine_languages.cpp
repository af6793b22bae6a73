// The property edit line's language texts: F2 picks a text of the project's
// dictionary with its second-language counterpart, the memo panel gets the
// dictionary and the languages, and a list-from-file property opens its
// value list. Installed at start-up, so that the line itself needs nothing
// of the language variants.
#include "zel_FileEditLine.h"
#include "zel_LanguageTexts.h"
#include "zel_Property.h"
#include "zel_PropertyEditLine.h"
#include "zel_PropertyObject.h"
#include "zel_PropertyValueBox.h"
#include "zel_UcString.h"

namespace zel_PropertyEditLine_languages_cpp {

// The line as the edit F2 works on: its text panel, value box or its own
// field holds the entry.
class LineEdit : public zel_LanguageTexts::Edit {
public:
    explicit LineEdit(zel_PropertyEditLine& line) : m_line(line) {}

    zel_PropertyObject* object() override { return m_line.object(); }
    vc_String propertyName() override { return m_line.propertyName(); }
    vc_String currentText() override
    {
        if (zel_FileEditLine* panel = m_line.textPanel()) {
            vc_String text;
            panel->getText(text);
            return text;
        }
        if (zel_PropertyValueBox* box = m_line.valueBox())
            return vc_String(box->text().c_str());
        return vc_String(m_line.text().c_str());
    }
    void setEntry(const vc_String& text) override
    {
        if (zel_FileEditLine* panel = m_line.textPanel()) {
            panel->setText(text);
        } else if (zel_PropertyValueBox* box = m_line.valueBox()) {
            if (box->isEditable())
                box->setShownText(text.wstr());
        } else {
            m_line.setText(text.wstr());
        }
    }
    void commit() override { m_line.commitValue(); }
    void setPendingKey(int key) override { m_line.setPendingKey(key); }
    void focusLost() override { m_line.focusLost(); }

private:
    zel_PropertyEditLine& m_line;
};

}  // namespace zel_PropertyEditLine_languages_cpp

void zel_PropertyEditLine::installLanguageHooks()
{
    LanguageHooks hooks;
    hooks.chooseText = [](zel_PropertyEditLine& line) {
        zel_PropertyEditLine_languages_cpp::LineEdit edit(line);
        zel_LanguageTexts::chooseText(edit);
    };
    hooks.fillTextContext = [](zel_PropertyEditLine& line, zel_FileEditLine& panel) {
        const zel_TextChoice choice = zel_LanguageTexts::choiceFor(zel_LanguageTexts::projectOf(line.object()));
        panel.setMemoContext(choice.dictionaryFile, choice.userName, choice.firstLanguage, choice.secondLanguage,
                             choice.dictionaryReadOnly);
    };
    hooks.openListFromFile = [](zel_PropertyEditLine& line, zel_FileEditLine& panel) {
        zel_PropertyObject* object = line.object();
        if (object == nullptr)
            return;
        zel_Property* value = object->getProperty(zel_UcString(line.propertyName()));
        if (value == nullptr)
            return;
        // The panel takes a copy of its own for an object that is no table
        // line; a table line's value is the line's and stays with it.
        panel.bindProperty(value, object);
        if (panel.ownsProperty())
            object->deleteProperty(value);
        panel.chooseFromList();
    };
    setLanguageHooks(std::move(hooks));
}
