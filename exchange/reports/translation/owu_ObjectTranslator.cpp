#include "owu_ObjectTranslator.h"

#include "owu_DictionaryText.h"

#include "ow_FileUtil.h"
#include "vc_Environment.h"
#include "vc_SortedStringDictionary.h"
#include "vc_Split.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_FileReader.h"
#include "zel_Project.h"
#include "zel_UcString.h"

#include <unordered_map>

namespace owu_ObjectTranslator_cpp {

// The entry a dictionary holds when its files gave none for a language pair,
// so that the files are not read again for that pair.
const wchar_t* const kDummyEntry = L"InternalDummyEntry";

// A path as the files on disk have it: "\" turned into "/", drives mapped,
// and the letter case of the file found on disk.
std::wstring onDisk(const vc_String& path)
{
    return win::PathOnDiskNoCase(win::ToNativePath(path.wstr()));
}

// The lines of a ";"-separated configuration file, comment lines skipped;
// false when it cannot be opened.
bool readTokenLines(const vc_String& path, vc_Collection<vc_TokenString>& lines, bool dropStarLines)
{
    zel_FileReader reader{zel_UcString(onDisk(path).c_str())};
    if (!reader.isOpen())
        return false;
    while (!reader.eof()) {
        const zel_UcString line(reader.readLine());
        if (zel_FileReader::isCommentLine(line))
            continue;
        const vc_String text(line.asWChar());
        if (dropStarLines && text.left(2) == L"*;")
            continue;
        lines.append(new vc_TokenString(text, vc_String(L";")));
    }
    return true;
}

vc_String cellOf(const std::vector<std::wstring>& cells, int column)
{
    return column >= 0 && static_cast<std::size_t>(column) < cells.size() ? vc_String(cells[column]) : vc_String();
}

// The upper-cased header words of a dictionary.
std::vector<std::wstring> headerWords(const vc_String& line)
{
    vc_String upper(line);
    upper.toUpper();
    return vc_split(upper.wstr(), L';');
}

// Where a dictionary's header puts the two languages and the info texts of
// the source language and of English; -1 for a column it does not have.
struct DictionaryColumns {
    int source = -1;
    int target = -1;
    int sourceInfo = -1;
    int englishInfo = -1;
};

DictionaryColumns dictionaryColumns(const std::vector<std::wstring>& header, const vc_String& source,
                                    const vc_String& target)
{
    DictionaryColumns columns;
    const std::wstring sourceInfo = L"INFO_" + source.wstr();
    for (std::size_t i = 0; i < header.size(); ++i) {
        const int column = static_cast<int>(i);
        if (header[i] == source.wstr())
            columns.source = column;
        else if (header[i] == target.wstr())
            columns.target = column;
        else if (header[i] == sourceInfo)
            columns.sourceInfo = column;
        else if (header[i] == L"INFO_ENGLISH")
            columns.englishInfo = column;
    }
    return columns;
}

}  // namespace owu_ObjectTranslator_cpp

namespace translator_cpp = owu_ObjectTranslator_cpp;

const wchar_t* const owu_ObjectTranslator::kReportedMark = L"#$#";

// --- life cycle ------------------------------------------------------------------------------------

owu_ObjectTranslator::owu_ObjectTranslator(zel_PropertyObject* object, int withSubObjects, bool overwrite)
{
    reset();
    m_object = object;
    m_withSubObjects = withSubObjects;
    m_overwrite = overwrite;
}

owu_ObjectTranslator::owu_ObjectTranslator()
{
    reset();
}

owu_ObjectTranslator::~owu_ObjectTranslator()
{
    if (m_newWords.count() != 0) {
        writeTranslationTable(vc_String(L"New_Words"), m_newWords, nullptr);
        m_newWords.clearAndDestroy();
    }
    if (m_missingTranslations.count() != 0) {
        std::map<int, std::pair<vc_String, vc_String>> infoTexts;
        markMissingTranslations(infoTexts);
        writeTranslationTable(vc_String(L"Missing_Translations"), m_missingTranslations, &infoTexts);
        m_missingTranslations.clearAndDestroy();
    }
    m_configurationLines.clearAndDestroy();
    m_dictionaryFiles.clearAndDestroy();
    m_undefinedTexts.clearAndDestroy();
    m_dictionaryConfiguration.clearAndDestroy();
    for (auto& [key, dictionary] : m_dictionaries)
        delete dictionary;
    m_dictionaries.clear();
}

void owu_ObjectTranslator::reset()
{
    m_object = nullptr;
    m_withSubObjects = 0;
    m_articleFlag = 0;
    m_overwrite = false;
    m_refreshLanguageProperties = false;
    m_reportDictionaryLog = false;
    m_multiLanguage = false;
    m_initialised = false;
    m_lastStatus = NoLookup;
    m_logFile = logFolder() + L"/translation.log";
}

int owu_ObjectTranslator::initialise(const vc_TokenString& dictionaryFiles, const vc_String& configurationFile,
                                     const vc_String& sourceLanguage, const vc_String& targetLanguage)
{
    if (m_initialised)
        return 1;
    m_dictionaryFiles.clearAndDestroy();
    const int n = dictionaryFiles.wordNumber();
    for (int i = 0; i < n; ++i)
        m_dictionaryFiles.append(new vc_String(dictionaryFiles.word(i)));
    m_configurationFile = configurationFile;
    m_sourceLanguage = sourceLanguage;
    m_targetLanguage = targetLanguage;
    m_languagePairKey = m_sourceLanguage + L"_" + m_targetLanguage;
    m_initialised = true;
    return 1;
}

void owu_ObjectTranslator::setOutputLanguage(const wchar_t* language)
{
    bool changed = true;
    if (language) {
        const vc_String text(language);
        if (text.compare(m_outputLanguage, 0) != 0)
            m_outputLanguage = text;
        else
            changed = false;
    } else {
        m_outputLanguage.clear();
    }
    m_targetLanguage = m_outputLanguage;
    m_targetLanguage.toUpper();
    m_languagePairKey = m_sourceLanguage + L"_" + m_targetLanguage;
    m_outputLanguage.toLower();
    m_multiLanguage = !m_outputLanguage.isEmpty();
    if (!m_multiLanguage)
        return;
    const vc_String globalFolder = vc_Environment::globalCfgPath();
    m_configurationFile = globalFolder + L"\\Multilanguage.cts";
    readDictionaryConfiguration();
    if (!changed)
        return;
    for (uint32_t i = 0; i < m_dictionaryConfiguration.count(); ++i) {
        const vc_TokenString& line = *m_dictionaryConfiguration.at(i);
        if (line.word(0).compare(m_sourceLanguage, 0) != 0 || line.word(1).compare(m_targetLanguage, 0) != 0)
            continue;
        const vc_String path = globalFolder + L"\\" + line.word(2);
        for (uint32_t k = 0; k < m_dictionaryFiles.count(); ++k)
            if (m_dictionaryFiles.at(k)->compare(path, 0) == 0)
                return;
        m_dictionaryFiles.insertAt(0, new vc_String(path));
        return;
    }
}

void owu_ObjectTranslator::setConfigurationFile(const vc_String& path)
{
    m_configurationFile = path;
    m_configurationLines.clearAndDestroy();
}

void owu_ObjectTranslator::setRetranslation(bool overwrite, bool refreshLanguageProperties)
{
    m_overwrite = overwrite;
    m_refreshLanguageProperties = refreshLanguageProperties;
}

void owu_ObjectTranslator::useReportDictionaryLog()
{
    m_reportDictionaryLog = true;
    m_logFile = logFolder() + L"/ReportDictTranslation.log";
}

void owu_ObjectTranslator::readDictionaryConfiguration()
{
    if (m_dictionaryConfiguration.count() != 0)
        return;
    const vc_String path = vc_Environment::globalCfgPath() + L"\\MultilanguageDict.cfg";
    translator_cpp::readTokenLines(path, m_dictionaryConfiguration, false);
}

bool owu_ObjectTranslator::readConfiguration()
{
    if (m_configurationLines.count() != 0)
        return true;
    return translator_cpp::readTokenLines(m_configurationFile, m_configurationLines, m_multiLanguage);
}

// --- dictionaries ----------------------------------------------------------------------------------

void owu_ObjectTranslator::loadDictionary(vc_SortedStringDictionary& dictionary)
{
    for (uint32_t f = 0; f < m_dictionaryFiles.count(); ++f) {
        owu_DictionaryText text;
        if (!text.read(vc_String(translator_cpp::onDisk(*m_dictionaryFiles.at(f)))) || text.lineCount() == 0)
            continue;
        const std::vector<std::wstring> header = translator_cpp::headerWords(text.line(0));
        m_sourceLanguage.toUpper();
        m_targetLanguage.toUpper();
        int source = -1;
        int target = -1;
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (header[i] == m_sourceLanguage.wstr())
                source = static_cast<int>(i);
            if (header[i] == m_targetLanguage.wstr())
                target = static_cast<int>(i);
        }
        if (source < 0 || target < 0)
            continue;
        // The lines may stand in any order: the dictionary sorts them.
        for (std::size_t i = 1; i < text.lineCount(); ++i) {
            if (owu_DictionaryText::isComment(text.line(i)))
                continue;
            const std::vector<std::wstring> cells = vc_split(text.line(i).wstr(), L';');
            dictionary.add(translator_cpp::cellOf(cells, source), translator_cpp::cellOf(cells, target));
        }
    }
}

vc_String owu_ObjectTranslator::translate(const vc_String& text, bool logMissing)
{
    vc_SortedStringDictionary*& dictionary = m_dictionaries[m_languagePairKey];
    if (!dictionary)
        dictionary = new vc_SortedStringDictionary;
    if (dictionary->count() == 0) {
        loadDictionary(*dictionary);
        if (dictionary->count() == 0)
            dictionary->add(vc_String(translator_cpp::kDummyEntry), vc_String());
    }
    int index = -1;
    const vc_String value = dictionary->getValueAndIndex(text, index);
    if (index < 0)
        m_lastStatus = NotInDictionary;
    else if (value == kReportedMark)
        m_lastStatus = AlreadyReported;
    else if (value.isEmpty())
        m_lastStatus = EmptyTranslation;
    else {
        m_lastStatus = Translated;
        return value;
    }
    if (logMissing)
        m_undefinedTexts.append(new vc_String(text));
    return vc_String();
}

void owu_ObjectTranslator::collectUntranslated(const vc_String& text)
{
    m_undefinedTexts.append(new vc_String(text));
    if (m_lastStatus == NotInDictionary)
        addSorted(m_newWords, text);
    else if (m_lastStatus == EmptyTranslation)
        addSorted(m_missingTranslations, text);
}

void owu_ObjectTranslator::addSorted(vc_SortCollection<vc_String>& list, const vc_String& text)
{
    auto* entry = new vc_String(text);
    if (!list.insertIfAbsent(entry))
        delete entry;
}

void owu_ObjectTranslator::fileLanguages(vc_String& source, vc_String& target) const
{
    source = m_sourceLanguage;
    source.toUpper();
    target = m_outputLanguage.isEmpty() ? m_targetLanguage : m_outputLanguage;
    target.toUpper();
}

vc_String owu_ObjectTranslator::firstDictionaryFile() const
{
    return m_dictionaryFiles.count() ? *m_dictionaryFiles.at(0) : vc_String();
}

vc_TokenString owu_ObjectTranslator::dictionaryHeader() const
{
    owu_DictionaryText text;
    if (m_dictionaryFiles.count() == 0 || !text.read(vc_String(translator_cpp::onDisk(*m_dictionaryFiles.at(0)))))
        return vc_TokenString();
    for (std::size_t i = 0; i < text.lineCount(); ++i) {
        if (owu_DictionaryText::isComment(text.line(i)))
            continue;
        vc_String header(text.line(i));
        header.toUpper();
        return vc_TokenString(header, vc_String(L";"));
    }
    return vc_TokenString();
}

// The first dictionary is shared by everyone who translates with it, and
// users type translations into it: it is changed only under its lock, from
// what it holds now (not from what was read at the first look-up), in any
// order of its lines, and replaced whole. A translation that appeared since
// the look-up is kept; only still empty cells get the mark.
void owu_ObjectTranslator::markMissingTranslations(std::map<int, std::pair<vc_String, vc_String>>& infoTexts)
{
    if (m_dictionaryFiles.count() == 0)
        return;
    vc_String source;
    vc_String target;
    fileLanguages(source, target);
    const std::wstring path = translator_cpp::onDisk(*m_dictionaryFiles.at(0));
    win::ExclusiveFileLock lock;
    if (!lock.Lock(path))
        return;
    owu_DictionaryText text;
    if (!text.read(vc_String(path)))
        return;

    translator_cpp::DictionaryColumns columns;
    if (text.lineCount() != 0)
        columns = translator_cpp::dictionaryColumns(translator_cpp::headerWords(text.line(0)), source, target);
    const int sourceColumn = columns.source;
    const int targetColumn = columns.target;
    const int sourceInfoColumn = columns.sourceInfo;
    const int englishInfoColumn = columns.englishInfo;
    if (sourceColumn >= 0 && targetColumn >= 0) {
        std::unordered_map<std::wstring, int> wanted;
        for (uint32_t i = 0; i < m_missingTranslations.count(); ++i)
            wanted.emplace(m_missingTranslations.at(i)->wstr(), static_cast<int>(i));
        for (std::size_t i = 1; i < text.lineCount(); ++i) {
            if (owu_DictionaryText::isComment(text.line(i)))
                continue;
            std::vector<std::wstring> cells = vc_split(text.line(i).wstr(), L';');
            const auto found = wanted.find(translator_cpp::cellOf(cells, sourceColumn).wstr());
            if (found == wanted.end())
                continue;
            infoTexts.emplace(found->second, std::make_pair(translator_cpp::cellOf(cells, sourceInfoColumn),
                                                            translator_cpp::cellOf(cells, englishInfoColumn)));
            if (cells.size() <= static_cast<std::size_t>(targetColumn))
                cells.resize(targetColumn + 1);
            if (!cells[targetColumn].empty())
                continue;
            cells[targetColumn] = kReportedMark;
            text.setLine(i, owu_DictionaryText::join(cells));
        }
    }
    // The copy of the dictionary as it was before this marking; a link at
    // its place is removed, never written through.
    const vc_String backup(path + L".bak");
    if (ow_FileUtil::isSymbolicLink(backup))
        win::DeleteFile(backup.wstr());
    win::WriteFileAtomically(backup.wstr(), text.original());
    if (text.changed())
        win::WriteFileAtomically(path, text.bytes());
}

owu_ObjectTranslator::TableRow* owu_ObjectTranslator::findRow(TableRows& rows, const std::wstring& text, int column,
                                                              int& position)
{
    auto cell = [&](int at) {
        const TableRow& row = rows[static_cast<std::size_t>(at)];
        return static_cast<std::size_t>(column) < row.size() ? row[column].wstr() : std::wstring();
    };
    position = 0;
    if (column < 0)
        return nullptr;
    int first = 0;
    int end = static_cast<int>(rows.size());
    while (first < end) {
        const int middle = first + (end - first) / 2;
        const int order = cell(middle).compare(text);
        if (order == 0) {
            position = middle;
            return &rows[static_cast<std::size_t>(middle)];
        }
        if (order < 0)
            first = middle + 1;
        else
            end = middle;
    }
    position = first;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (cell(static_cast<int>(i)) == text) {
            position = static_cast<int>(i);
            return &rows[i];
        }
    return nullptr;
}

// The dictionary is changed under its lock, from what it holds now, and
// replaced whole; its old state stays beside it as ".bak".
bool owu_ObjectTranslator::mergeTranslationTable(const TableRows& table)
{
    if (m_dictionaryFiles.count() == 0)
        return false;
    vc_String source;
    vc_String target;
    fileLanguages(source, target);
    const std::wstring path = translator_cpp::onDisk(*m_dictionaryFiles.at(0));
    win::ExclusiveFileLock lock;
    if (!lock.Lock(path))
        return false;
    owu_DictionaryText text;
    if (!text.read(vc_String(path)) || text.lineCount() == 0)
        return false;

    const std::vector<std::wstring> header = translator_cpp::headerWords(text.line(0));
    const translator_cpp::DictionaryColumns columns = translator_cpp::dictionaryColumns(header, source, target);
    const int sourceColumn = columns.source;
    const int targetColumn = columns.target;
    const int sourceInfoColumn = columns.sourceInfo;
    const int englishInfoColumn = columns.englishInfo;
    if (sourceColumn < 0 || targetColumn < 0 || sourceInfoColumn < 0 || englishInfoColumn < 0)
        return false;
    const std::size_t width = header.size();

    // Every line after the header is a row of width cells, in the order of
    // its first cell behind the first line read; equal first cells keep the
    // order they came in.
    TableRows rows;
    auto insert = [&rows](const TableRow& row) {
        const int at = insertRowSorted(row, rows, 1, static_cast<int>(rows.size()));
        if (at <= 0 && !rows.empty()) {
            int behind = -at + 1;
            while (behind < static_cast<int>(rows.size()) &&
                   rows[static_cast<std::size_t>(behind)].front() == row.front())
                ++behind;
            rows.insert(rows.begin() + behind, row);
        }
    };
    for (std::size_t i = 1; i < text.lineCount(); ++i) {
        TableRow row;
        for (std::wstring& cell : vc_split(text.line(i).wstr(), L';'))
            row.emplace_back(cell);
        if (row.size() < width)
            row.resize(width);
        insert(row);
    }

    auto cellOf = [](const TableRow& row, std::size_t column) {
        return column < row.size() ? row[column] : vc_String();
    };
    for (std::size_t i = 1; i < table.size(); ++i) {
        const TableRow& translated = table[i];
        const vc_String key = cellOf(translated, 0);
        int position = 0;
        TableRow* row = findRow(rows, key.wstr(), sourceColumn, position);
        TableRow made;
        if (row == nullptr) {
            made.resize(width);
            made[static_cast<std::size_t>(sourceColumn)] = key;
            row = &made;
        }
        (*row)[static_cast<std::size_t>(targetColumn)] = cellOf(translated, 1);
        (*row)[static_cast<std::size_t>(sourceInfoColumn)] = cellOf(translated, 2);
        (*row)[static_cast<std::size_t>(englishInfoColumn)] = cellOf(translated, 3);
        if (row == &made)
            insert(made);
    }

    std::vector<vc_String> lines;
    lines.reserve(rows.size());
    for (const TableRow& row : rows) {
        std::vector<std::wstring> cells;
        for (const vc_String& cell : row)
            cells.push_back(cell.wstr());
        lines.push_back(owu_DictionaryText::join(cells));
    }
    text.replaceLines(1, lines);
    // The copy of the dictionary as it was; a link at its place is removed,
    // never written through.
    const vc_String backup(path + L".bak");
    if (ow_FileUtil::isSymbolicLink(backup))
        win::DeleteFile(backup.wstr());
    win::WriteFileAtomically(backup.wstr(), text.original());
    return win::WriteFileAtomically(path, text.bytes());
}

// --- the project's dictionary ----------------------------------------------------------------------

vc_String owu_ObjectTranslator::confinedDictionaryFile(const vc_String& path)
{
    const std::wstring root = win::ToNativePath(vc_Environment::globalCfgPath().wstr());
    if (root.empty() || path.isEmpty())
        return vc_String();
    const std::wstring inside = win::ConfinePath(root, win::ToNativePath(path.wstr()));
    if (inside.empty())
        return vc_String();
    // The file found in another letter case must lie inside as well.
    return vc_String(win::ConfinePath(root, win::PathOnDiskNoCase(inside)));
}

vc_String owu_ObjectTranslator::projectDictionaryFile(zel_Project* project)
{
    if (!project)
        return vc_String();
    const vc_String path = project->dictionaryFilePath();
    return path.isEmpty() ? path : confinedDictionaryFile(path);
}
