#pragma once
// mfc_treeDefinitionDialog: the editor of the tree definitions, over the
// tree-format files of the configuration (zel_TreeFormatFile.h). Layout
// "TreeDefinitions" of "igtreedef.vrf".
//
// The list shows one row per file (the language text of its stored name),
// then one per definition the session uses that no file holds (the
// program's own, written into a file of its own by the first OK); choosing
// a row puts the definition into the fields: the name (word 0, as its
// language text: left as it shows, the stored name stays), the link kinds
// (word 2, by their texts), the types it is the default for (word 3), the
// first type list (word 4) and the types the second list (word 5) adds to
// the first. Word 1 is always "SUB" in a file. "Add" makes
// a new definition of the fields, "Change" puts the fields into the chosen
// one, "Remove" takes the chosen one out; the further words of a file (6
// on) are kept. Fields that were edited but neither added nor changed are
// taken as OK is pressed. "Linkable types" adds to the first type list the
// types that may be linked below the first type the definition is the
// default for (giu_collectLinkableTypes).
//
// A definition needs a name; the link kinds are "PROJECT", "DOCUMENT",
// "COMPOSITE", "STRUCTURE", "GRAPHIC", "CONNECTED" (typed as these words or
// as their texts, kept as the words) separated by ","; no
// field may hold ";" or begin with "#" (a comment line of the file). Bad
// fields give a message and change nothing.
//
// Nothing is written before OK. OK writes each changed definition into its
// own file (a new one into the site configuration folder, CONFIG_PATH, else
// the global one, named after the definition) and deletes the files of the
// removed ones (a rewritten file keeps its comment lines); a file that cannot be written or deleted gives a message and
// the dialog stays open. Cancel, closing, or a layout that cannot be loaded
// writes nothing.

#include "vc_String.h"
#include "zel_InfoObject.h"
#include "zel_UcString.h"

#include <set>
#include <string>
#include <vector>

class VEditLine;
class VListBox;

// Runs the editor with the caption. name is the session name of the
// definition to show first; after OK it is the session name of the one
// chosen then (unchanged when none is). Answers 0 after OK, non-zero when
// nothing was written (the callers then leave the session's definitions as
// they are).
int mfc_treeDefinitionDialog(const std::wstring& caption, zel_UcString& name);

class mfc_TreeDefinitionDialog : public zel_InfoObject {
    V_CLASS(mfc_TreeDefinitionDialog)
public:
    // A definition of the list: its file (empty for a new one) and words.
    struct Entry {
        vc_String path;
        std::vector<std::wstring> words;
        bool changed = false;
        bool removed = false;
    };
    // The fields by their controls' names, in the order above.
    static constexpr int kFields = 5;
    static const wchar_t* const kFieldNames[kFields];

    mfc_TreeDefinitionDialog();
    mfc_TreeDefinitionDialog(VWindow* owner, const std::wstring& caption);

    bool isLoaded() const { return loadedDialog() != nullptr; }
    int run(zel_UcString& name);

    const std::vector<Entry>& entries() const { return m_entries; }
    VListBox* definitionList() const { return m_list; }
    VEditLine* field(int index) const { return index >= 0 && index < kFields ? m_fields[index] : nullptr; }

    void onRowChosen();
    void onAdd();
    void onChange();
    void onRemove();
    // "linkablebutton": the types that may be linked below the first type of
    // the default-for field are added to the first type list (those it
    // holds already stay once); a message when there is no such type or
    // no new one.
    void onLinkableTypes();
    void okPressed() override;

    // The link-kind words of a text that are none of the six, by their
    // words or their texts (in any letter case); empty when all are known
    // (blanks around a word and empty words are allowed).
    static std::vector<std::wstring> unknownLinkKinds(const std::wstring& text);
    // What the fields show of a definition's words: the name's language
    // text, the link kinds by their texts, the type lists as they stand.
    static std::vector<std::wstring> shownFields(const std::vector<std::wstring>& words);

private:
    void readFiles();
    void fillList(int entry);
    void showEntry(int entry);
    std::vector<std::wstring> fieldTexts() const;
    // The words the fields give over the kept words of entry (-1 for a new
    // definition); false, with a message, when the fields are bad.
    bool wordsFromFields(int entry, std::vector<std::wstring>& words);
    bool fieldsPending() const;
    bool writeFiles();
    vc_String newFilePath(const std::wstring& name) const;
    void message(const wchar_t* key, const std::wstring& argument = std::wstring());

    std::wstring m_caption;
    std::vector<Entry> m_entries;
    // The files read but left out (why, to be said when the dialog opens),
    // and the files already named.
    std::vector<std::wstring> m_refusals;
    std::set<std::wstring> m_toldFiles;
    std::vector<int> m_rows;  // the entry each row of the list shows
    int m_current = -1;       // the entry in the fields, -1 for none
    VListBox* m_list = nullptr;
    VEditLine* m_fields[kFields] = {};
};
