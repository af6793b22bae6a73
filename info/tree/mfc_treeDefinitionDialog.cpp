// The tree-definition editor (see the header).
#include "mfc_treeDefinitionDialog.h"

#include "giu_GuiContext.h"
#include "kit.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Split.h"
#include "vc_Text.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_TreeFormatFile.h"
#include "zel_UcTokenString.h"

#include <algorithm>
#include <cstdint>

V_CLASS_DEFINE(mfc_TreeDefinitionDialog, zel_InfoObject)

namespace mfc_treeDefinitionDialog_cpp {

// The link kinds a file names and the language keys of their texts.
struct LinkKind {
    const wchar_t* word;
    const wchar_t* key;
};
constexpr LinkKind kLinkKinds[] = {
    {L"PROJECT", L"TEXT_TREEDEF_LINK_PROJECT"},     {L"DOCUMENT", L"TEXT_TREEDEF_LINK_DOCUMENT"},
    {L"COMPOSITE", L"TEXT_TREEDEF_LINK_COMPOSITE"}, {L"STRUCTURE", L"TEXT_TREEDEF_LINK_STRUCTURE"},
    {L"GRAPHIC", L"TEXT_TREEDEF_LINK_GRAPHIC"},     {L"CONNECTED", L"TEXT_TREEDEF_LINK_CONNECTED"}};

std::wstring langText(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// The text a stored name shows: the language text of its session name.
std::wstring shownText(const std::wstring& stored)
{
    return langText(zel_TreeFormatFile::shownName(stored).c_str());
}

// A link kind as the user reads or types it: the file's word, or its text
// in any letter case; null for neither.
const LinkKind* linkKindOf(const std::wstring& text)
{
    for (const LinkKind& kind : kLinkKinds)
        if (text == kind.word || vc_upper(text) == vc_upper(langText(kind.key)))
            return &kind;
    return nullptr;
}

// The link kinds of a text, each known one as the mapping gives it, joined
// by the separator; a word that is no link kind stays as it is.
std::wstring mappedLinkKinds(const std::wstring& text, const wchar_t* separator,
                             std::wstring (*mapped)(const LinkKind& kind))
{
    std::wstring joined;
    for (const std::wstring& piece : vc_split(text, L',')) {
        const std::wstring kind = vc_trimmed(piece, L" \t");
        if (kind.empty())
            continue;
        const LinkKind* known = linkKindOf(kind);
        joined += (joined.empty() ? L"" : separator) + (known != nullptr ? mapped(*known) : kind);
    }
    return joined;
}

// The link kinds of word 2 by their texts, separated by ", ".
std::wstring shownLinkKinds(const std::wstring& word)
{
    return mappedLinkKinds(word, L", ", [](const LinkKind& kind) { return langText(kind.key); });
}

// The link kinds of the field as the file keeps them: their words,
// separated by ",".
std::wstring storedLinkKinds(const std::wstring& text)
{
    return mappedLinkKinds(text, L",", [](const LinkKind& kind) { return std::wstring(kind.word); });
}

std::wstring word(const std::vector<std::wstring>& words, std::size_t index)
{
    return index < words.size() ? words[index] : std::wstring();
}

// What the last field shows of word 5: the part after word 4 and ",".
std::wstring addedTypes(const std::vector<std::wstring>& words)
{
    const std::wstring fifth = word(words, 5);
    const std::wstring front = word(words, 4) + L",";
    return fifth.compare(0, front.size(), front) == 0 ? fifth.substr(front.size()) : fifth;
}

// A file name of the definition's name: letters, digits, "-" and "_" only,
// so that no name reaches outside the folder or changes the extension.
std::wstring fileStem(const std::wstring& name)
{
    std::wstring stem;
    for (wchar_t c : zel_TreeFormatFile::shownName(name)) {
        const bool plain =
            (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' || c == L'_';
        stem += plain ? c : L'_';
        if (stem.size() >= 60)
            break;
    }
    return stem.empty() ? std::wstring(L"tree") : stem;
}

}  // namespace mfc_treeDefinitionDialog_cpp

namespace mtdd = mfc_treeDefinitionDialog_cpp;

const wchar_t* const mfc_TreeDefinitionDialog::kFieldNames[mfc_TreeDefinitionDialog::kFields] = {
    L"defname", L"deflinks", L"defroots", L"deftypes", L"defaddedtypes"};

mfc_TreeDefinitionDialog::mfc_TreeDefinitionDialog() : zel_InfoObject(nullptr) {}

mfc_TreeDefinitionDialog::mfc_TreeDefinitionDialog(VWindow* owner, const std::wstring& caption)
    : zel_InfoObject(owner), m_caption(caption)
{
    loadDialog(vc_String(L"igtreedef.vrf"), vc_String(L"TreeDefinitions"));
    if (!isLoaded())
        return;
    if (!caption.empty())
        setText(caption);
    m_list = kit_cast<VListBox>(findControl(vc_String(L"definitions")));
    for (int i = 0; i < kFields; ++i)
        m_fields[i] = kit_cast<VEditLine>(findControl(vc_String(kFieldNames[i])));
    if (m_list != nullptr)
        m_list->uponRowChosen([this] { onRowChosen(); });
    if (auto* button = kit_cast<VPushButton>(findControl(vc_String(L"addbutton"))))
        button->uponClick([this] { onAdd(); });
    if (auto* button = kit_cast<VPushButton>(findControl(vc_String(L"changebutton"))))
        button->uponClick([this] { onChange(); });
    if (auto* button = kit_cast<VPushButton>(findControl(vc_String(L"removebutton"))))
        button->uponClick([this] { onRemove(); });
    if (auto* button = kit_cast<VPushButton>(findControl(vc_String(L"linkablebutton"))))
        button->uponClick([this] { onLinkableTypes(); });
    bindStandardControls(nullptr);
    readFiles();
}

void mfc_TreeDefinitionDialog::readFiles()
{
    m_entries.clear();
    for (const vc_String& path : vc_Environment::getTdfFiles()) {
        std::wstring refusal;
        const std::wstring text = zel_TreeFormatFile::read(path, &refusal);
        // A file left out of the list is named to the user, once.
        if (!refusal.empty() && m_toldFiles.insert(path.wstr()).second)
            m_refusals.push_back(refusal);
        if (text.empty())
            continue;
        m_entries.push_back(Entry{path, vc_split(text, L';'), false, false});
    }
    // The definitions the session uses that no file holds (the program's
    // own, used while the configuration has none) are listed too; they are
    // written into files of their own when the user first saves, so that
    // reading the files again keeps them.
    vc_Collection<zel_UcTokenString>& used = giu_GuiContext::instance().treeDefinitions();
    for (std::uint32_t i = 0; i < used.count(); ++i) {
        const zel_UcTokenString* definition = used.at(i);
        if (definition == nullptr || definition->wordNumber() == 0)
            continue;
        std::vector<std::wstring> words = vc_split(std::wstring(definition->asWChar()), L';');
        // Empty words at the end beyond the second type list read back the same without them.
        while (words.size() > 5 && words.back().empty())
            words.pop_back();
        bool inFile = false;
        for (const Entry& entry : m_entries)
            inFile = inFile || zel_TreeFormatFile::shownName(mtdd::word(entry.words, 0)) == mtdd::word(words, 0);
        if (!inFile && words.size() >= 2 && words[1] == L"SUB")
            m_entries.push_back(Entry{vc_String(), std::move(words), true, false});
    }
}

int mfc_TreeDefinitionDialog::run(zel_UcString& name)
{
    if (!isLoaded())
        return 1;
    int first = -1;
    const std::wstring wanted = name.asWChar();
    for (std::size_t i = 0; i < m_entries.size() && first < 0 && !wanted.empty(); ++i)
        if (zel_TreeFormatFile::shownName(mtdd::word(m_entries[i].words, 0)) == wanted)
            first = int(i);
    fillList(first);
    showEntry(first);
    for (const std::wstring& refusal : m_refusals)
        VReport::show(this, m_caption.empty() ? mtdd::langText(L"TITLE_TREEDEF") : m_caption, refusal);
    m_refusals.clear();
    showModal();
    if (!wasAccepted())
        return 1;
    if (m_current >= 0 && !m_entries[std::size_t(m_current)].removed)
        name =
            zel_UcString(zel_TreeFormatFile::shownName(mtdd::word(m_entries[std::size_t(m_current)].words, 0)).c_str());
    return 0;
}

void mfc_TreeDefinitionDialog::fillList(int entry)
{
    m_rows.clear();
    std::vector<std::vector<std::wstring>> rows;
    int chosen = -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].removed)
            continue;
        if (int(i) == entry)
            chosen = int(m_rows.size());
        m_rows.push_back(int(i));
        rows.push_back({mtdd::shownText(mtdd::word(m_entries[i].words, 0))});
    }
    if (m_list == nullptr)
        return;
    m_list->setRows({mtdd::langText(L"TEXT_TREEDEF_NAME")}, {280}, std::move(rows));
    m_list->setChosenRow(chosen);
}

void mfc_TreeDefinitionDialog::showEntry(int entry)
{
    m_current = entry;
    std::vector<std::wstring> texts(kFields);
    if (entry >= 0)
        texts = shownFields(m_entries[std::size_t(entry)].words);
    for (int i = 0; i < kFields; ++i)
        if (m_fields[i] != nullptr)
            m_fields[i]->setText(texts[std::size_t(i)]);
}

std::vector<std::wstring> mfc_TreeDefinitionDialog::fieldTexts() const
{
    std::vector<std::wstring> texts;
    for (VEditLine* field : m_fields)
        texts.push_back(field != nullptr ? vc_trimmed(field->text(), L" \t") : std::wstring());
    return texts;
}

std::vector<std::wstring> mfc_TreeDefinitionDialog::shownFields(const std::vector<std::wstring>& words)
{
    return {mtdd::shownText(mtdd::word(words, 0)), mtdd::shownLinkKinds(mtdd::word(words, 2)), mtdd::word(words, 3),
            mtdd::word(words, 4), mtdd::addedTypes(words)};
}

std::vector<std::wstring> mfc_TreeDefinitionDialog::unknownLinkKinds(const std::wstring& text)
{
    std::vector<std::wstring> unknown;
    for (const std::wstring& piece : vc_split(text, L',')) {
        const std::wstring kind = vc_trimmed(piece, L" \t");
        if (!kind.empty() && mtdd::linkKindOf(kind) == nullptr)
            unknown.push_back(kind);
    }
    return unknown;
}

bool mfc_TreeDefinitionDialog::wordsFromFields(int entry, std::vector<std::wstring>& words)
{
    const std::vector<std::wstring> texts = fieldTexts();
    if (texts[0].empty()) {
        message(L"TEXT_TREEDEF_NONAME");
        return false;
    }
    for (const std::wstring& text : texts)
        if (text.find(L';') != std::wstring::npos || (!text.empty() && text[0] == L'#')) {
            message(L"TEXT_TREEDEF_BADTEXT", text);
            return false;
        }
    const std::vector<std::wstring> unknown = unknownLinkKinds(texts[1]);
    if (!unknown.empty()) {
        message(L"TEXT_TREEDEF_BADLINK", unknown.front());
        return false;
    }
    const std::vector<std::wstring> kept =
        entry >= 0 ? m_entries[std::size_t(entry)].words : std::vector<std::wstring>();
    // A name left as it shows keeps its stored form (the language key whose
    // text it is); another text typed is the name itself. Link kinds typed
    // as their texts are kept as the file's words.
    const std::wstring name =
        !kept.empty() && texts[0] == vc_trimmed(mtdd::shownText(kept[0]), L" \t") ? kept[0] : texts[0];
    const std::wstring links =
        !kept.empty() && texts[1] == vc_trimmed(mtdd::shownLinkKinds(mtdd::word(kept, 2)), L" \t")
            ? mtdd::word(kept, 2)
            : mtdd::storedLinkKinds(texts[1]);
    words = {name, L"SUB", links, texts[2], texts[3]};
    if (!texts[4].empty() || kept.size() > 5)
        words.push_back(texts[3] + L"," + texts[4]);
    for (std::size_t i = 6; i < kept.size(); ++i)
        words.push_back(kept[i]);
    return true;
}

void mfc_TreeDefinitionDialog::onRowChosen()
{
    const int row = m_list != nullptr ? m_list->chosenRow() : -1;
    showEntry(row >= 0 && std::size_t(row) < m_rows.size() ? m_rows[std::size_t(row)] : -1);
}

void mfc_TreeDefinitionDialog::onAdd()
{
    std::vector<std::wstring> words;
    if (!wordsFromFields(-1, words))
        return;
    m_entries.push_back(Entry{vc_String(), std::move(words), true, false});
    fillList(int(m_entries.size()) - 1);
    showEntry(int(m_entries.size()) - 1);
}

void mfc_TreeDefinitionDialog::onChange()
{
    if (m_current < 0) {
        message(L"TEXT_TREEDEF_NOSELECTION");
        return;
    }
    std::vector<std::wstring> words;
    if (!wordsFromFields(m_current, words))
        return;
    Entry& entry = m_entries[std::size_t(m_current)];
    if (words != entry.words) {
        entry.words = std::move(words);
        entry.changed = true;
    }
    fillList(m_current);
    showEntry(m_current);
}

void mfc_TreeDefinitionDialog::onRemove()
{
    if (m_current < 0) {
        message(L"TEXT_TREEDEF_NOSELECTION");
        return;
    }
    m_entries[std::size_t(m_current)].removed = true;
    fillList(-1);
    showEntry(-1);
}

void mfc_TreeDefinitionDialog::onLinkableTypes()
{
    VEditLine* roots = field(2);
    VEditLine* types = field(3);
    if (roots == nullptr || types == nullptr)
        return;
    const std::vector<std::wstring> rootTypes = vc_split(roots->text(), L',');
    const std::wstring root = rootTypes.empty() ? std::wstring() : vc_trimmed(rootTypes.front(), L" \t");
    if (root.empty()) {
        message(L"TEXT_TREEDEF_NOROOTTYPE");
        return;
    }
    // The session's link table (built on the first question, once the
    // object managers are there) gives the types that may lie below it.
    vc_Collection<vc_String> linkable;
    giu_collectLinkableTypes(vc_String(root.c_str()), linkable);
    std::vector<std::wstring> listed;
    for (const std::wstring& piece : vc_split(types->text(), L','))
        if (!vc_trimmed(piece, L" \t").empty())
            listed.push_back(vc_trimmed(piece, L" \t"));
    const std::size_t before = listed.size();
    for (std::uint32_t i = 0; i < linkable.count(); ++i) {
        const std::wstring type = linkable.at(i)->wstr();
        if (std::find(listed.begin(), listed.end(), type) == listed.end())
            listed.push_back(type);
    }
    linkable.clearAndDestroy();
    if (listed.size() == before) {
        message(before == 0 ? L"TEXT_TREEDEF_NOLINKABLE" : L"TEXT_TREEDEF_ALLLINKABLE", root);
        return;
    }
    std::wstring text;
    for (const std::wstring& type : listed)
        text += (text.empty() ? L"" : L",") + type;
    types->setText(text);
}

bool mfc_TreeDefinitionDialog::fieldsPending() const
{
    const std::vector<std::wstring> texts = fieldTexts();
    if (m_current < 0) {
        for (const std::wstring& text : texts)
            if (!text.empty())
                return true;
        return false;
    }
    const std::vector<std::wstring> shown = shownFields(m_entries[std::size_t(m_current)].words);
    for (int i = 0; i < kFields; ++i)
        if (texts[std::size_t(i)] != vc_trimmed(shown[std::size_t(i)], L" \t"))
            return true;
    return false;
}

vc_String mfc_TreeDefinitionDialog::newFilePath(const std::wstring& name) const
{
    vc_String folder = vc_Environment::configPath();
    if (folder.isEmpty())
        folder = vc_Environment::globalCfgPath();
    if (folder.isEmpty())
        return vc_String();
    const std::wstring stem = mtdd::fileStem(name);
    for (int number = 1; number < 1000; ++number) {
        const std::wstring file = stem + (number > 1 ? L"_" + std::to_wstring(number) : std::wstring()) + L".tdf";
        const std::wstring path = win::JoinPath(folder.wstr(), file);
        bool taken = win::PathExists(path);
        for (const Entry& entry : m_entries)
            taken = taken || win::EqualsNoCase(entry.path.wstr(), path);
        if (!taken)
            return vc_String(path);
    }
    return vc_String();
}

bool mfc_TreeDefinitionDialog::writeFiles()
{
    for (Entry& entry : m_entries) {
        if (entry.removed) {
            if (entry.path.isEmpty())
                continue;
            if (win::PathExists(entry.path.wstr()) && !win::DeleteFile(entry.path.wstr())) {
                message(L"TEXT_TREEDEF_NOTREMOVED", entry.path.wstr());
                return false;
            }
            entry.path = vc_String();
            continue;
        }
        if (!entry.changed)
            continue;
        if (entry.path.isEmpty())
            entry.path = newFilePath(mtdd::word(entry.words, 0));
        if (entry.path.isEmpty() || !zel_TreeFormatFile::write(entry.path, entry.words)) {
            message(L"TEXT_TREEDEF_NOTWRITTEN", entry.path.isEmpty() ? mtdd::word(entry.words, 0) : entry.path.wstr());
            return false;
        }
        entry.changed = false;
    }
    return true;
}

void mfc_TreeDefinitionDialog::okPressed()
{
    bool ready = true;
    if (fieldsPending()) {
        const std::size_t before = m_entries.size();
        if (m_current >= 0) {
            std::vector<std::wstring> words;
            ready = wordsFromFields(m_current, words);
            if (ready) {
                m_entries[std::size_t(m_current)].words = std::move(words);
                m_entries[std::size_t(m_current)].changed = true;
            }
        } else {
            onAdd();
            ready = m_entries.size() > before;
        }
    }
    if (!ready || !writeFiles()) {
        // The Enter key marks the dialog accepted before it asks for OK.
        setAccepted(0);
        return;
    }
    zel_InfoObject::okPressed();
}

void mfc_TreeDefinitionDialog::message(const wchar_t* key, const std::wstring& argument)
{
    std::wstring text = mtdd::langText(key);
    const std::wstring::size_type at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, argument);
    VReport::show(this, m_caption.empty() ? mtdd::langText(L"TITLE_TREEDEF") : m_caption, text);
}

int mfc_treeDefinitionDialog(const std::wstring& caption, zel_UcString& name)
{
    mfc_TreeDefinitionDialog dialog(giu_GuiContext::instance().dialogParent(), caption);
    return dialog.run(name);
}
