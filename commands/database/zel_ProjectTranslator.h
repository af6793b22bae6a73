#pragma once
// zel_ProjectTranslator: translates the texts of an object, and optionally
// of the objects below it, from one language into another with the
// dictionaries (".dic") and translation configurations (".cts") of the
// global configuration folder. Step 1 gathers the files, step 2 presets the
// choices (from the current project, else from the user's last run), shows
// the translation dialog and remembers the choices per user, step 3 hands
// the work to owu_ObjectTranslator and opens the log of what stayed
// untranslated when the user asked for it. With a list of project
// languages the translator's multi-language mode writes the language
// properties of each of them in turn. Choices it cannot translate with (a
// dictionary or configuration that cannot be read or lies outside the
// configuration folder, languages the dictionary lacks) are reported and
// nothing is translated.
//
// Built for one object, run once, destroyed by its caller; nothing is
// stored when the dialog is cancelled.

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_Command.h"
#include "zel_UcString.h"

#include <vector>

class zel_PropertyObject;

class zel_ProjectTranslator : public zel_Command {
public:
    // The per-user values of the last run.
    static const wchar_t* const kSubObjectsValue;
    static const wchar_t* const kShowErrorLogValue;
    static const wchar_t* const kDictionaryValue;
    static const wchar_t* const kConfigurationValue;
    static const wchar_t* const kLanguageFromValue;
    static const wchar_t* const kLanguageToValue;

    explicit zel_ProjectTranslator(zel_PropertyObject* object);
    ~zel_ProjectTranslator() override;
    zel_ProjectTranslator(const zel_ProjectTranslator&) = delete;
    zel_ProjectTranslator& operator=(const zel_ProjectTranslator&) = delete;

    int step() override;

    // The presets of a run: from the current project when there is one,
    // else from the per-user values (their relative names made full paths
    // below the configuration folder); all five empty first.
    void readPresets(vc_String& dictionary, vc_String& configuration, vc_String& sourceLanguage,
                     vc_String& targetLanguage, vc_String& languageList) const;
    // The files with the extension (without regard to case) in the folder
    // and all its subfolders, full paths in name order; links to folders
    // are not followed.
    static void listFiles(const vc_String& folder, const wchar_t* extension, vc_Collection<zel_UcString>& files);
    // The language columns of the dictionaries' header lines, in their
    // order of first appearance; files that cannot be read give none.
    static vc_TokenString languagesOf(const vc_Collection<zel_UcString>& dictionaries);
    // The path without the configuration folder and the separator after it;
    // a path that does not begin with the folder is given as it is.
    static vc_String relativeName(const vc_String& path);
    // The language columns of one dictionary header line.
    static vc_TokenString headerLanguages(const vc_String& header);

    // What the run gathered and chose (read by the tests).
    const vc_Collection<zel_UcString>& dictionaryFiles() const { return m_dictionaryFiles; }
    const vc_Collection<zel_UcString>& configurationFiles() const { return m_configurationFiles; }
    const vc_TokenString& dictionaryList() const { return m_dictionaryList; }
    const vc_String& configurationPath() const { return m_configurationPath; }
    const vc_String& sourceLanguage() const { return m_sourceLanguage; }
    const vc_String& targetLanguage() const { return m_targetLanguage; }
    const vc_String& languageList() const { return m_languageList; }
    int subObjects() const { return m_subObjects; }
    bool overwrite() const { return m_overwrite; }
    bool showErrorLog() const { return m_showErrorLog; }
    // The translator ran and answered success.
    bool translated() const { return m_translated; }

private:
    int gatherFiles();
    int choose();
    int translate();
    // The chosen dictionary opens and lies in the configuration folder, so
    // does a chosen configuration, and its header names both languages,
    // which differ; each failure is reported.
    bool checkChoices() const;
    // The languages of the language list that the texts are translated
    // into, one run each: every word but the source language, once; none
    // without a list (the ordinary translation into the target language).
    std::vector<vc_String> outputLanguages() const;

    zel_PropertyObject* m_object = nullptr;
    vc_Collection<zel_UcString> m_dictionaryFiles;
    vc_Collection<zel_UcString> m_configurationFiles;
    vc_TokenString m_dictionaryList{vc_String(), vc_String(L",")};
    vc_String m_configurationPath;
    int m_subObjects = 1;
    bool m_overwrite = false;
    bool m_showErrorLog = false;
    bool m_translated = false;
    vc_String m_sourceLanguage;
    vc_String m_targetLanguage;
    vc_String m_languageList;
};
