#pragma once
// owu_ObjectTranslator: translates texts from one language into another
// through dictionary files, and the property values of plant objects through
// a translation configuration. It collects what it could not translate: a
// log of the texts, and on destruction the "New_Words" and
// "Missing_Translations" tables; the dictionary entries without translation
// are then marked "#$#" in the first dictionary file, so that they are
// handed to the translators only once.
//
// Made for one operation, kept by an owner, or embedded; used on one thread.
// Translators share nothing in memory; a dictionary file that several
// translators (of this or other processes) mark is rewritten under a file
// lock, read anew under it, and replaced whole, so no one loses another's
// marks or a translation a user typed in meanwhile.

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "vc_sortColl.h"

#include <map>
#include <utility>
#include <vector>

class vc_SortedStringDictionary;
class zel_Project;
class zel_PropertyObject;
class zel_TokenString;

class owu_ObjectTranslator {
public:
    // The result of the last dictionary look-up.
    enum TranslationStatus {
        NoLookup = -1,
        NotInDictionary = 1,
        EmptyTranslation = 2,
        AlreadyReported = 3,  // the translation is the mark "#$#"
        Translated = 4,
    };

    // The mark of an entry whose missing translation was reported already.
    static const wchar_t* const kReportedMark;

    owu_ObjectTranslator(zel_PropertyObject* object, int withSubObjects, bool overwrite);
    owu_ObjectTranslator();
    virtual ~owu_ObjectTranslator();
    owu_ObjectTranslator(const owu_ObjectTranslator&) = delete;
    owu_ObjectTranslator& operator=(const owu_ObjectTranslator&) = delete;

    // Takes effect once (until resetInitialised): the dictionary paths are
    // the words of dictionaryFiles, in order. Always 1.
    int initialise(const vc_TokenString& dictionaryFiles, const vc_String& configurationFile,
                   const vc_String& sourceLanguage, const vc_String& targetLanguage);
    // Switches the multi-language mode on (a language) or off (null).
    void setOutputLanguage(const wchar_t* language);
    void setConfigurationFile(const vc_String& path);
    void setObject(zel_PropertyObject* object) { m_object = object; }
    void setRetranslation(bool overwrite, bool refreshLanguageProperties);
    void useReportDictionaryLog();
    bool isInitialised() const { return m_initialised; }
    void resetInitialised() { m_initialised = false; }

    // The translation of one text for the current language pair, or empty;
    // sets lastStatus. With logMissing an untranslated text goes to the log.
    vc_String translate(const vc_String& text, bool logMissing);
    int lastStatus() const { return m_lastStatus; }
    // Notes a text that the last look-up did not translate: it goes to the
    // log and, by lastStatus, to the new words (not in any dictionary) or the
    // missing translations (an empty translation); a text already reported
    // ("#$#") only to the log.
    void collectUntranslated(const vc_String& text);

    // The object (with withSubObjects its structure and composite sub
    // objects), then the log; false without an object.
    bool translateObjectTree();
    // The object alone, then the log; false without an object or when the
    // configuration file cannot be read.
    bool translateObject();
    // The property that receives the translation of a property.
    vc_String translatedPropertyName(const vc_String& typeCode, const vc_String& propertyName);
    // The log of untranslated texts (always 1), and its showing: through the
    // program that the setting TRANSLATION_LOG_VIEWER names, started with the log's
    // path as its one argument; without such a setting nothing is started and
    // the log's path is reported.
    int writeLog();
    void showLog();
    const vc_String& logFile() const { return m_logFile; }

    // The source language in capitals, and the target language in capitals
    // (the output language when one is set).
    void fileLanguages(vc_String& source, vc_String& target) const;
    // Marks the entries of missingTranslations "#$#" in the first dictionary
    // file; infoTexts gets, under an entry's list position, its comment in
    // the source language and in English.
    void markMissingTranslations(std::map<int, std::pair<vc_String, vc_String>>& infoTexts);
    vc_String firstDictionaryFile() const;
    vc_TokenString dictionaryHeader() const;

    // The project's dictionary ("DICTIONARYFILE", below the global
    // configuration folder), or empty when the project has none or its value
    // leads out of that folder (by "..", an absolute path or a link).
    static vc_String projectDictionaryFile(zel_Project* project);
    // initialise with the project's dictionary and translation configuration
    // (both confined as below), "LANGUAGE" as source and "LANGUAGE2" as
    // target; an owner that is no project gives no files.
    int initialiseForProject(zel_PropertyObject* owner);
    // The project's translation configuration ("CTSFILE"), confined like the
    // dictionary; empty for an owner that is no project.
    static vc_String configurationFileOf(zel_PropertyObject* owner);
    // The project's translation configuration ("CTSFILE"), confined as the
    // dictionary is; empty when it has none or it leads out of the folder.
    static vc_String projectConfigurationFile(zel_Project* project);
    // path confined to the global configuration folder, in the letter case
    // it has on disk; empty when it lies outside.
    static vc_String confinedDictionaryFile(const vc_String& path);

    // What the translator has collected (read by the tables and the tests).
    const vc_Collection<vc_String>& undefinedTexts() const { return m_undefinedTexts; }
    const vc_SortCollection<vc_String>& newWords() const { return m_newWords; }
    const vc_SortCollection<vc_String>& missingTranslations() const { return m_missingTranslations; }
    const vc_Collection<vc_String>& dictionaryFiles() const { return m_dictionaryFiles; }
    const vc_String& sourceLanguage() const { return m_sourceLanguage; }
    const vc_String& targetLanguage() const { return m_targetLanguage; }
    const vc_String& outputLanguage() const { return m_outputLanguage; }
    const vc_String& languagePairKey() const { return m_languagePairKey; }
    const vc_String& configurationFile() const { return m_configurationFile; }
    bool isMultiLanguage() const { return m_multiLanguage; }

    // Adds the texts to the table file name ("New_Words" or
    // "Missing_Translations") of the project's "_Translations" folder.
    void writeTranslationTable(const vc_String& name, const vc_Collection<vc_String>& texts,
                               const std::map<int, std::pair<vc_String, vc_String>>* infoTexts);

    // A translation table in memory: its rows, the header row first, each a
    // list of cells.
    using TableRow = std::vector<vc_String>;
    using TableRows = std::vector<TableRow>;
    // The file of a table for the current languages: "<name>_<SOURCE>_<TARGET>.xml"
    // in the project's "_Translations" folder; empty when the name would lead
    // out of that folder (a language naming a folder, "..", or the folder
    // itself a link leading out of the project folder).
    vc_String translationTableFile(const vc_String& name) const;
    // Writes the rows as a SpreadsheetML workbook (the folder is made when
    // missing). Whole or not at all: a failed write leaves the old file, and
    // a path that is a link or not a regular file is not written. False when
    // nothing was written.
    static bool writeSpreadsheet(const vc_String& path, const TableRows& rows);
    // The rows of a SpreadsheetML workbook's first table; none for a file
    // that is missing, unreadable, a link, of another program, or whose table
    // counts fewer than two rows or columns.
    static void readSpreadsheet(const vc_String& path, TableRows& rows);
    // Inserts the row by its first cell (exact comparison) among the rows
    // from first up to end; the position of insertion, or minus the position
    // of a row with an equal first cell (the row is then not inserted).
    static int insertRowSorted(const TableRow& row, TableRows& rows, int first, int end);
    static void clearRows(TableRows& rows) { rows.clear(); }
    // Merges the translated rows of a table (source text, translation,
    // comment in the source language, comment in English; the header row
    // first) into the first dictionary file: an entry of the source text
    // takes the translation and the comments, a text without one becomes a
    // new entry in the order of the first column. The old dictionary is kept
    // beside it as ".bak". False without a dictionary, when it cannot be read
    // or lacks one of the four columns, or when it could not be rewritten.
    bool mergeTranslationTable(const TableRows& table);
    // The row whose cell of the column is the text among rows in ascending
    // order of that column (binary search, code units compared; rows out of
    // that order are searched one by one); position: the row's, or where the
    // search ended. Null when there is none.
    static TableRow* findRow(TableRows& rows, const std::wstring& text, int column, int& position);

private:
    void reset();
    // Reads "MultilanguageDict.cfg" when its lines are not cached.
    void readDictionaryConfiguration();
    // Reads the translation configuration when its lines are not cached;
    // false when it cannot be opened.
    bool readConfiguration();
    void loadDictionary(vc_SortedStringDictionary& dictionary);
    void addSorted(vc_SortCollection<vc_String>& list, const vc_String& text);
    // The folder of this user's translation logs.
    static vc_String logFolder();

    // The object translation proper.
    int translateTree();
    int translateProperties(zel_PropertyObject* object);
    void translateProperty(zel_PropertyObject* object, const vc_TokenString& line);

    zel_PropertyObject* m_object = nullptr;
    vc_Collection<vc_String> m_dictionaryFiles;
    vc_Collection<vc_TokenString> m_configurationLines;
    vc_Collection<vc_TokenString> m_dictionaryConfiguration;
    vc_Collection<vc_String> m_undefinedTexts;
    std::map<vc_String, vc_SortedStringDictionary*> m_dictionaries;
    vc_String m_languagePairKey;
    vc_String m_configurationFile;
    int m_withSubObjects = 0;
    int m_articleFlag = 0;
    vc_String m_sourceLanguage;
    vc_String m_targetLanguage;
    vc_String m_outputLanguage;
    bool m_multiLanguage = false;
    bool m_overwrite = false;
    bool m_refreshLanguageProperties = false;
    bool m_initialised = false;
    bool m_reportDictionaryLog = false;
    vc_String m_logFile;
    int m_lastStatus = NoLookup;
    vc_SortCollection<vc_String> m_newWords;
    vc_SortCollection<vc_String> m_missingTranslations;
};
