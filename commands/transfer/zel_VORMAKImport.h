#pragma once
// zel_VORMAKImport: a list of plant items named by KKS codes (";"-separated
// text: KKS code; code of "KKS_CODE" and "KKSCOUNT"; item name; item type
// code) imported into a project. Each valid line makes a new item below its
// KKS group ("ZEL-KKSG", found by "KKS_GROUP"), below its plant ("ZEL-PLNT",
// by "PLANT_NO", characters 1 to 3 of the code), below its top plant (by
// "PLANT_NO", character 1); groups and plants are found among the project's
// objects or made.
//
// The project's objects are read once per import into an index; the groups
// and plants the import makes join it, so that the next line with the same
// code finds them. A line whose group, plant, top plant or item cannot all
// be had leaves none of the objects it made behind. Nothing is committed
// here.

#include "vc_String.h"
#include "zel_Command.h"

#include <map>
#include <string>
#include <vector>

class ow_ArticleManager;
class zel_PropertyObject;

class zel_VORMAKImport : public zel_Command {
public:
    explicit zel_VORMAKImport(zel_PropertyObject* project = nullptr) : project(project) {}
    ~zel_VORMAKImport() noexcept override = default;

    int step() override;

    bool chooseFile();
    bool analyseFile();
    bool importFile();

    // A digit, a blank, a digit, three non-digits, two digits.
    static bool isKksCode(const std::wstring& text);

    zel_PropertyObject* findOrCreateTopPlant(const std::wstring& code);
    zel_PropertyObject* findOrCreatePlant(const std::wstring& code);
    zel_PropertyObject* findOrCreateKksGroup(const std::wstring& code);
    // The first object below the project that has one of the named
    // properties (";") with the corresponding value; null without a project
    // or when the two lists differ in length.
    zel_PropertyObject* findObject(const std::wstring& names, const std::wstring& values);

    zel_PropertyObject* project = nullptr;
    vc_String fileName;
    int lineCount = 0;
    bool hasInvalidLines = false;

private:
    struct Indexed {
        std::size_t order;
        zel_PropertyObject* object;
    };
    void buildIndex();
    void addToIndex(const std::wstring& name, const std::wstring& value, zel_PropertyObject* object);
    void forgetMade(const std::vector<zel_PropertyObject*>& made);
    zel_PropertyObject* create(const wchar_t* type);
    ow_ArticleManager* articleManager();

    bool m_indexed = false;
    std::size_t m_nextOrder = 0;
    // Property name, then value: the first object with it.
    std::map<std::wstring, std::map<std::wstring, Indexed>> m_index;
    // The objects this line made so far.
    std::vector<zel_PropertyObject*> m_madeOnLine;
    bool m_articleManagerLooked = false;
    ow_ArticleManager* m_articleManager = nullptr;
};
