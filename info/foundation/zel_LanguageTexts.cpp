#include "zel_LanguageTexts.h"
#include "vc_Text.h"
#include "zel_PropertyEditLine.h"

#include "mfc_selectText.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_UserManager.h"
#include "owu_ObjectTranslator.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"
#include "zel_UpdateManagerInfo.h"

#include <utility>

namespace zel_LanguageTexts_cpp {

zel_LanguageTexts::Dialog& installedDialog()
{
    static zel_LanguageTexts::Dialog dialog;
    return dialog;
}

vc_String firstWord(const vc_String& answer)
{
    return vc_TokenString(answer, vc_String(L";")).word(0);
}

// The second word of an answer with two or more words; empty otherwise.
bool secondWord(const vc_String& answer, vc_String& word)
{
    const vc_TokenString words(answer, vc_String(L";"));
    if (words.wordNumber() < 2)
        return false;
    word = words.word(1);
    return true;
}

// Values that the edit line only shows: the property is read-only, fixed by
// its access type, or the property name itself.
bool onlyShown(zel_Property* property, const vc_String& name)
{
    return zel_PropertyEditLine::isFixedAccess(property->accessType()) || property->isReadOnly() ||
           name.wstr() == L"P_propertyname";
}

void flushPendingChanges()
{
    if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
        updates->flushPending();
}

}  // namespace zel_LanguageTexts_cpp

namespace langtexts = zel_LanguageTexts_cpp;

const wchar_t* const zel_LanguageTexts::kCancelled = L"CANCEL_DIALOG";
const wchar_t* const zel_LanguageTexts::kFailed = L"RETURN_FAIL";

void zel_LanguageTexts::setDialog(Dialog dialog)
{
    langtexts::installedDialog() = std::move(dialog);
}

vc_String zel_LanguageTexts::runDialog(const zel_TextChoice& choice)
{
    langtexts::flushPendingChanges();
    if (langtexts::installedDialog())
        return langtexts::installedDialog()(choice);
    return mfc_selectText(choice.dictionaryFile, choice.userName, choice.firstLanguage, choice.secondLanguage,
                          choice.currentText, choice.dictionaryReadOnly);
}

bool zel_LanguageTexts::isCancelOrFailure(const vc_String& answer)
{
    return answer.wstr() == kCancelled || answer.wstr() == kFailed;
}

zel_Project* zel_LanguageTexts::projectOf(zel_PropertyObject* object)
{
    if (object != nullptr)
        if (auto* own = dynamic_cast<zel_Project*>(object->project()))
            return own;
    return dynamic_cast<zel_Project*>(ow_GlobalContext::instance().currentProject());
}

void zel_LanguageTexts::languageInputs(zel_Project* project, vc_String& dictionaryFile, vc_String& firstLanguage,
                                       vc_String& secondLanguage)
{
    dictionaryFile = vc_String();
    firstLanguage = vc_String();
    secondLanguage = vc_String();
    if (project == nullptr)
        return;
    // Kept inside the global configuration folder: a value that leads out
    // of it gives no dictionary.
    dictionaryFile = owu_ObjectTranslator::projectDictionaryFile(project);
    firstLanguage = vc_upper(project->getPropertyValue(L"LANGUAGE"));
    secondLanguage = vc_upper(project->getPropertyValue(L"LANGUAGE2"));
    if (secondLanguage == firstLanguage)
        secondLanguage = vc_String();
}

zel_TextChoice zel_LanguageTexts::choiceFor(zel_Project* project)
{
    zel_TextChoice choice;
    languageInputs(project, choice.dictionaryFile, choice.firstLanguage, choice.secondLanguage);
    choice.userName = vc_Environment::userName();
    ow_UserManager* users = ow_UserManager::instance();
    choice.dictionaryReadOnly = users != nullptr && users->mayEditDictionary() ? 0 : 1;
    return choice;
}

bool zel_LanguageTexts::storeSecondLanguage(zel_PropertyObject* object, const vc_String& propertyName,
                                            const vc_String& text, zel_Project* project)
{
    if (object == nullptr || project == nullptr)
        return false;
    vc_String name = propertyName;
    // A table line stands for the property its "P_helpname" names.
    if (dynamic_cast<zel_TableLine*>(object) != nullptr) {
        zel_OwnedProperty help(object, zel_UcString(L"P_helpname"));
        if (!help)
            return false;
        name = vc_String(help->value().asWChar());
    }
    owu_ObjectTranslator translator;
    translator.setConfigurationFile(owu_ObjectTranslator::projectConfigurationFile(project));
    const vc_String target = translator.translatedPropertyName(vc_String(object->type().asChar()), name);
    if (target.isEmpty() || target == name)
        return false;
    // The edited object itself gets the text, never another row's object.
    return object->setPropertyValue(target, text.wstr().c_str());
}

void zel_LanguageTexts::chooseText(Edit& edit)
{
    zel_PropertyObject* object = edit.object();
    zel_Project* project = projectOf(object);
    if (project == nullptr)
        return;
    zel_TextChoice choice = choiceFor(project);
    choice.currentText = edit.currentText();
    edit.setPendingKey(kF2);
    const vc_String answer = runDialog(choice);
    if (!isCancelOrFailure(answer)) {
        edit.setEntry(langtexts::firstWord(answer));
        edit.commit();
        vc_String second;
        if (langtexts::secondWord(answer, second) && storeSecondLanguage(object, edit.propertyName(), second, project))
            edit.repaintRows();
    }
    edit.setPendingKey(0);
    edit.focusLost();
}

void zel_LanguageTexts::translateProperty(zel_PropertyObject* object, const vc_String& propertyName)
{
    if (object == nullptr || propertyName.isEmpty())
        return;
    // With explicit update locks another user may have changed the object.
    if (vc_Environment::multiUser() == vc_MultiUserUpdate) {
        vc_SSPCollection<zel_PersistentObject> refreshed;
        object->refresh(refreshed);
    }
    zel_OwnedProperty property(object, zel_UcString(propertyName.wstr().c_str()));
    if (!property)
        return;
    zel_Project* project = projectOf(object);
    if (project == nullptr) {
        return;
    }
    zel_TextChoice choice = choiceFor(project);
    if (langtexts::onlyShown(property.get(), propertyName))
        choice.currentText = vc_String(property->formattedValue().asWChar());
    property.reset();
    const vc_String answer = runDialog(choice);
    vc_String second;
    if (!isCancelOrFailure(answer) && langtexts::secondWord(answer, second))
        storeSecondLanguage(object, propertyName, second, project);
}
