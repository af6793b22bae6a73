// The Aucotec interface manager: the definitions of "standard.aif", the
// exchange lines of objects, the character rules, the setting of properties
// from an import line, and the export and import files.

#include "aucotec_test_world.h"

#include "qbr_AucotecInterfaceManager.h"

#include "vc_TokenString.h"
#include "zel_Property.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace aucotec_manager_test {

using aucotectest::AucotecTest;
using aucotectest::Objects;

class AucotecManager : public AucotecTest {
protected:
    // The definitions as "E|I type|attributes|file" lines joined by "\n".
    static std::string definitionsOf(const qbr_AucotecInterfaceManager& manager)
    {
        std::string text;
        for (const AucotecExchangeDefinition& d : manager.definitionList())
            text += std::string(d.isExport ? "E " : "I ") + narrow(d.typeCode.wstr()) + "|" +
                    narrow(d.attributes.wstr()) + "|" + narrow(d.fileName.wstr()) + "\n";
        return text;
    }
    static std::string typesOf(const qbr_AucotecInterfaceManager& manager, bool forExport)
    {
        vc_TokenString list;
        manager.exchangeTypes(list, forExport);
        return narrow(list.wstr());
    }
    // Gives the stored value of a magnitude its view unit.
    static void setViewUnit(zel_PropertyObject* object, const char* name, const wchar_t* unit)
    {
        zel_Property* property = object->getProperty(zel_UcString(name));
        ASSERT_NE(property, nullptr) << name;
        property->setViewUnit(zel_UcString(unit));
        object->setProperty(property, false);
        object->deleteProperty(property);
    }
    std::string lineOf(zel_PropertyObject* object, const char* attributes, bool forExport)
    {
        vc_String line;
        EXPECT_TRUE(
            qbr_AucotecInterfaceManager::instance()->formatObjectLine(line, object, vc_String(attributes), forExport));
        return withNames(narrow(line.wstr()));
    }
};

TEST_F(AucotecManager, DefinitionLinesAreTakenByTheirKeyWord)
{
    struct Case {
        const char* what;
        const char* file;
        const char* exportTypes;
        const char* importTypes;
        const char* definitions;
        const char* configLine;
    };
    const Case cases[] = {
        {"export line, fields behind the file name ignored",
         "AUCOEXPOZEL-PIPE;DESCRIPTION:P_loid.160:LENGTH;pipes.txt;more\n", "ZEL-PIPE", "",
         "E ZEL-PIPE|DESCRIPTION:P_loid.160:LENGTH|pipes.txt\n", ""},
        {"text before the key word is ignored", "xxAUCOIMPOZEL-PLNT;P_loid.160:NAME;plants.txt\n", "", "ZEL-PLNT",
         "I ZEL-PLNT|P_loid.160:NAME|plants.txt\n", ""},
        {"export wins over import", "AUCOIMPOAUCOEXPOZEL-X;A;x.txt\n", "ZEL-X", "", "E ZEL-X|A|x.txt\n", ""},
        {"import wins over configuration", "AUCO_CFGAUCOIMPOZEL-Y;A;y.txt\n", "", "ZEL-Y", "I ZEL-Y|A|y.txt\n", ""},
        {"a comment only with # first; elsewhere it is data", "#AUCOEXPOZEL-PIPE;A;a.txt\n #AUCOEXPOZEL-PIPE;B;b.txt\n",
         "ZEL-PIPE", "", "E ZEL-PIPE|B|b.txt\n", ""},
        {"key words are matched exactly", "aucoexpoZEL-PIPE;A;a.txt\nAUCOEXP ZEL-PIPE;A;a.txt\nZEL-PIPE;A\n", "", "",
         "", ""},
        {"the last configuration line counts",
         "AUCO_CFGZEL-PIPE;.\";\nAUCOEXPOZEL-PIPE;A;a.txt\nAUCO_CFGZEL-PLNT;DESCRIPTION.x\n", "ZEL-PIPE", "",
         "E ZEL-PIPE|A|a.txt\n", "AUCO_CFGZEL-PLNT;DESCRIPTION.x"},
        {"types in file order, repeated as often as defined",
         "AUCOIMPOZEL-PLNT;A;p.txt\nAUCOEXPOZEL-PLNT;A;p.txt\nAUCOIMPOZEL-PIPE;B;q.txt\nAUCOIMPOZEL-PLNT;C;r.txt\n",
         "ZEL-PLNT", "ZEL-PLNT;ZEL-PIPE;ZEL-PLNT",
         "I ZEL-PLNT|A|p.txt\nE ZEL-PLNT|A|p.txt\nI ZEL-PIPE|B|q.txt\nI ZEL-PLNT|C|r.txt\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeDefinitions(c.file);
        qbr_AucotecInterfaceManager& manager = newManager();
        EXPECT_EQ(typesOf(manager, true), c.exportTypes);
        EXPECT_EQ(typesOf(manager, false), c.importTypes);
        EXPECT_EQ(definitionsOf(manager), c.definitions);
        EXPECT_EQ(narrow(manager.configurationLine().wstr()), c.configLine);
    }
}

TEST_F(AucotecManager, WithoutStandardAifNothingIsDefined)
{
    qbr_AucotecInterfaceManager& manager = newManager();
    EXPECT_FALSE(manager.readDefinitions());
    EXPECT_EQ(typesOf(manager, true), "");
    EXPECT_EQ(typesOf(manager, false), "");
    EXPECT_TRUE(manager.definitionList().empty());
    EXPECT_FALSE(manager.writeExportFile(vc_String(L"ZEL-PIPE"), Objects()));
    EXPECT_TRUE(std::filesystem::is_empty(exchangeFolder()));
}

TEST_F(AucotecManager, AttributeNamesAreTheEntriesUpToTheirDot)
{
    writeDefinitions("AUCOEXPOZEL-PIPE;DESCRIPTION:P_loid.160:LENGTH.3.x;pipes.txt\n"
                     "AUCOIMPOZEL-PIPE;P_loid.160::COUNT;in.txt\n"
                     "AUCOIMPOZEL-PLNT;;plants.txt\n");
    qbr_AucotecInterfaceManager& manager = newManager();
    struct Case {
        const wchar_t* type;
        bool forExport;
        bool found;
        const char* names;
    };
    for (const Case& c :
         {Case{L"ZEL-PIPE", true, true, "DESCRIPTION;P_loid;LENGTH"}, Case{L"ZEL-PIPE", false, true, "P_loid;;COUNT"},
          Case{L"ZEL-PLNT", true, false, ""}, Case{L"ZEL-PLNT", false, false, ""}, Case{L"ZEL-PIP", true, false, ""}}) {
        SCOPED_TRACE(narrow(c.type) + (c.forExport ? " export" : " import"));
        vc_TokenString names;
        EXPECT_EQ(manager.attributeNames(vc_String(c.type), names, c.forExport), c.found);
        EXPECT_EQ(narrow(names.wstr()), c.names);
    }
}

// The export file of the pipes, byte for byte: LOID, values by display
// text, a magnitude's view unit behind it, an empty field for a property the
// object lacks, "---" for an empty value, ";" and line breaks inside values
// kept from shifting the columns.
TEST_F(AucotecManager, ExportFileHoldsOneLinePerObject)
{
    writeDefinitions("AUCOEXPOZEL-PIPE;DESCRIPTION:P_loid.160:LENGTH.3:MISSING:COUNT;pipes.txt\n");
    set(P2, "DESCRIPTION", L"Return; line\r\nsecond\nthird");
    setViewUnit(P1, "LENGTH", L"mm");
    setViewUnit(P2, "LENGTH", L"mm");
    set(E, "COUNT", L"999999999");  // the stored empty value
    qbr_AucotecInterfaceManager& manager = newManager();
    Objects pipes;
    for (zel_PropertyObject* pipe : {static_cast<zel_PropertyObject*>(P2), static_cast<zel_PropertyObject*>(P1),
                                     static_cast<zel_PropertyObject*>(E)})
        pipes.append(pipe);
    ASSERT_TRUE(manager.writeExportFile(vc_String(L"ZEL-PIPE"), pipes));
    EXPECT_EQ(withNames(readFile(exchangeFile("pipes.txt"))), aucotecFixture("pipes_export.txt"));

    // Written anew: only the objects of this export stay.
    pipes.clear();
    pipes.append(P1);
    ASSERT_TRUE(manager.writeExportFile(vc_String(L"ZEL-PIPE"), pipes));
    EXPECT_EQ(withNames(readFile(exchangeFile("pipes.txt"))), "<P1>;Feed line;<P1>;1500;mm;;3\r\n");
}

TEST_F(AucotecManager, BuiltLinesFollowTheDefinitionOfTheObjectsType)
{
    writeDefinitions("AUCOEXPOZEL-PIPE;DESCRIPTION:LENGTH;pipes.txt\n"
                     "AUCOIMPOZEL-PIPE;P_loid.160:DESCRIPTION:LENGTH;in.txt\n");
    setViewUnit(P1, "LENGTH", L"mm");
    qbr_AucotecInterfaceManager& manager = newManager();
    vc_String line(L"unchanged");
    EXPECT_FALSE(manager.buildObjectLine(line, PL, true));
    EXPECT_EQ(line.wstr(), L"unchanged");
    ASSERT_TRUE(manager.buildObjectLine(line, P1, true));
    EXPECT_EQ(withNames(narrow(line.wstr())), "<P1>;Feed line;1500;mm");
    // The import layout: a field per entry, as an import file has it, no unit.
    ASSERT_TRUE(manager.buildObjectLine(line, P1, false));
    EXPECT_EQ(withNames(narrow(line.wstr())), "<P1>;Feed line;1500");
}

TEST_F(AucotecManager, NextPlantFallsBackOnThePlantName)
{
    newManager();
    struct Case {
        const wchar_t* nextPlant;
        const char* attributes;
        const char* line;
    };
    const Case cases[] = {
        {L"", "NEXTPLANT:PLANT_NAME", "<P1>;Main;"},
        {L"Next", "NEXTPLANT:PLANT_NAME", "<P1>;Next;Main"},
        {L"", "PLANT_NAME:NEXTPLANT", "<P1>;Main;Main"},
        {L"", "NEXTPLANT:COUNT:PLANT_NAME.2", "<P1>;Main;3;"},
    };
    set(P1, "PLANT_NAME", L"Main");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        set(P1, "NEXTPLANT", c.nextPlant);
        EXPECT_EQ(lineOf(P1, c.attributes, true), c.line);
    }
}

TEST_F(AucotecManager, CharacterRulesCleanValuesOfTheConfiguredTypeOnly)
{
    struct Case {
        const char* property;
        const wchar_t* value;
        const wchar_t* type;
        const wchar_t* cleaned;
    };
    writeDefinitions("AUCO_CFGZEL-PIPE;.\":DESCRIPTION.x:COUNT.:WEIGHT.ab\n");
    qbr_AucotecInterfaceManager& manager = newManager();
    const Case cases[] = {
        {"DESCRIPTION", L"\"axbx\"", L"ZEL-PIPE", L"ab"},  // the rule for every property and its own
        {"P_loid", L"\"1.0.5\"", L"ZEL-PIPE", L"1.0.5"},   // the LOID too
        {"OTHER", L"x\"x\"", L"ZEL-PIPE", L"xx"},          // only the rule without a name
        {"DESCRIPTION", L"\"x\"", L"ZEL-PLNT", L"\"x\""},  // other types pass unchanged
        {"COUNT", L"5\"", L"ZEL-PIPE", L"5"},              // a rule without a character removes nothing
        {"WEIGHT", L"abba", L"ZEL-PIPE", L"bb"},           // the first character after "." only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        EXPECT_EQ(manager.filterValue(vc_String(c.property), vc_String(c.value), vc_String(c.type)).wstr(), c.cleaned);
    }
    writeDefinitions("AUCOEXPOZEL-PIPE;DESCRIPTION;pipes.txt\n");
    EXPECT_EQ(newManager().filterValue(vc_String("DESCRIPTION"), vc_String(L"\"x\""), vc_String(L"ZEL-PIPE")).wstr(),
              L"\"x\"");
}

TEST_F(AucotecManager, ImportLineSetsTheNamedPropertiesUpToItsLastField)
{
    writeDefinitions("AUCOIMPOZEL-PIPE;P_loid.160:DESCRIPTION::COUNT;in.txt\n"
                     "AUCO_CFGZEL-PIPE;DESCRIPTION.\"\n");
    struct Case {
        const char* line;
        const wchar_t* description;
        const wchar_t* count;
    };
    const Case cases[] = {
        {"<P1>;New text;ignored;7", L"New text", L"7"},  // the last field is applied too
        {"<P1>;New text", L"New text", L"3"},            // a short line leaves the rest
        {"<P1>;New text;x;8;behind;the list", L"New text", L"8"},
        {"<P1>;\"Quoted\";;9;", L"Quoted", L"9"},  // cleaned by the rules; a closing ";" changes nothing
        {"<P2>;Other;;4", L"Other", L"4"},         // the line's LOID does not choose the object
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        set(P1, "DESCRIPTION", L"Feed line");
        set(P1, "COUNT", L"3");
        const std::string before = loid(P1);
        EXPECT_TRUE(newManager().applyLine(vc_String(withLoids(c.line).c_str()), P1));
        EXPECT_EQ(valueOf(P1, "DESCRIPTION"), c.description);
        EXPECT_EQ(valueOf(P1, "COUNT"), c.count);
        EXPECT_EQ(loid(P1), before);
    }
    // An object whose type has no import definition is left alone.
    EXPECT_TRUE(newManager().applyLine(vc_String(L"x;Changed"), PL));
    EXPECT_EQ(valueOf(PL, "DESCRIPTION"), L"Water plant");
}

TEST_F(AucotecManager, ImportFilesGiveLinesByLoidAndNewLinesByType)
{
    writeDefinitions("AUCOIMPOZEL-PIPE;DESCRIPTION:P_loid.160:COUNT;pipes_in.txt\n"
                     "AUCOIMPOZEL-PLNT;P_loid.160:DESCRIPTION;plants_in.txt\n"
                     "AUCOIMPOZEL-AREA;P_loid.160:DESCRIPTION;areas_in.txt\n"
                     "AUCO_CFGZEL-PIPE;.\"\n");
    writeFile(exchangeFile("pipes_in.txt"), withLoids("# a comment;<P2>;x\n"
                                                      "First;\"<P1>\";1\r\n"
                                                      "Second;<P1>;2\n"
                                                      "\n"
                                                      ";;;\n"
                                                      "  ; \n"
                                                      "New pipe;;5\n"
                                                      "Hash # inside;<P2>;6\n"
                                                      "New pipe;\"\";7\n"));
    writeFile(exchangeFile("plants_in.txt"), withLoids(";New plant\n<P1>;Third\n<PL>;Plant\n"));
    qbr_AucotecInterfaceManager& manager = newManager();

    qbr_AucotecInterfaceManager::LinesByLoid byLoid;
    qbr_AucotecInterfaceManager::LinesByType newByType;
    EXPECT_EQ(manager.readImportFiles(byLoid, newByType), 1);
    std::string loids;
    for (const auto& [key, line] : byLoid)
        loids += withNames(narrow(key.wstr())) + "=" + withNames(narrow(line.wstr())) + "\n";
    // Keyed by the cleaned LOID, in key order; the first line read of a LOID counts.
    std::map<std::string, std::string> expected{{loid(P1), "<P1>=First;\"" + loid(P1) + "\";1\n"},
                                                {loid(P2), "<P2>=Hash # inside;<P2>;6\n"},
                                                {loid(PL), "<PL>=<PL>;Plant\n"}};
    std::string inKeyOrder;
    for (const auto& entry : expected)
        inKeyOrder += entry.second;
    EXPECT_EQ(loids, inKeyOrder);
    // Lines without LOID stay with the type of their file; blank records
    // are no lines; a type whose file is missing has no entry.
    ASSERT_EQ(newByType.size(), 2u);
    std::vector<std::wstring> pipes;
    for (const vc_String& line : newByType[vc_String(L"ZEL-PIPE")])
        pipes.push_back(line.wstr());
    EXPECT_EQ(pipes, (std::vector<std::wstring>{L"New pipe;;5", L"New pipe;\"\";7"}));
    ASSERT_EQ(newByType[vc_String(L"ZEL-PLNT")].size(), 1u);
    EXPECT_EQ(newByType[vc_String(L"ZEL-PLNT")][0].wstr(), L";New plant");
    EXPECT_EQ(newByType.count(vc_String(L"ZEL-AREA")), 0u);

    // The one-list form holds the same lines in file order.
    qbr_AucotecInterfaceManager::LinesByLoid again;
    qbr_AucotecInterfaceManager::Lines all;
    manager.readImportFiles(again, all);
    EXPECT_EQ(again.size(), byLoid.size());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2].wstr(), L";New plant");
}

TEST_F(AucotecManager, ExportFilesAreReadBackByTheirFirstField)
{
    writeDefinitions("AUCOEXPOZEL-PIPE;DESCRIPTION;pipes.txt\nAUCOEXPOZEL-PLNT;DESCRIPTION;plants.txt\n"
                     "AUCOIMPOZEL-PIPE;P_loid.160:DESCRIPTION;pipes.txt\n");
    writeFile(exchangeFile("pipes.txt"), "1.0.1;A\n#1.0.2;B\n;no key\n1.0.1;again\n");
    writeFile(exchangeFile("plants.txt"), "1.0.3;P\n1.0.1;later\n");
    qbr_AucotecInterfaceManager::LinesByLoid byLoid;
    qbr_AucotecInterfaceManager::Lines without;
    EXPECT_EQ(newManager().readExportFiles(byLoid, without), 1);
    ASSERT_EQ(byLoid.size(), 2u);
    EXPECT_EQ(byLoid[vc_String(L"1.0.1")].wstr(), L"1.0.1;A");
    EXPECT_EQ(byLoid[vc_String(L"1.0.3")].wstr(), L"1.0.3;P");
    ASSERT_EQ(without.size(), 1u);
    EXPECT_EQ(without[0].wstr(), L";no key");
}

// File names of "standard.aif" stay inside the exchange folder; without a
// folder nothing is read or written (never a file at the root).
TEST_F(AucotecManager, ExchangeFilesStayInsideTheChosenFolder)
{
    writeDefinitions("AUCOEXPOZEL-PIPE;DESCRIPTION;../outside.txt\n"
                     "AUCOEXPOZEL-PLNT;DESCRIPTION;sub\\plants.txt\n"
                     "AUCOEXPOZEL-AREA;DESCRIPTION;/tmp/aucotec-absolute.txt\n");
    std::filesystem::create_directories(exchangeFolder() + "/sub");
    Objects objects;
    objects.append(P1);
    qbr_AucotecInterfaceManager& manager = newManager();
    EXPECT_FALSE(manager.writeExportFile(vc_String(L"ZEL-PIPE"), objects));
    EXPECT_FALSE(std::filesystem::exists(dir.file("outside.txt")));
    EXPECT_FALSE(manager.writeExportFile(vc_String(L"ZEL-AREA"), objects));
    EXPECT_FALSE(std::filesystem::exists("/tmp/aucotec-absolute.txt"));
    EXPECT_TRUE(manager.writeExportFile(vc_String(L"ZEL-PLNT"), objects));
    EXPECT_TRUE(std::filesystem::exists(exchangeFile("sub/plants.txt")));

    // The folder dialog cancelled: asked again on every use, nothing written.
    dialogs.folder.clear();
    qbr_AucotecInterfaceManager& without = newManager();
    const int asked = dialogs.folderAsked;
    EXPECT_FALSE(without.writeExportFile(vc_String(L"ZEL-PLNT"), objects));
    EXPECT_EQ(dialogs.folderAsked, asked + 1);
    EXPECT_EQ(without.getProjectFolder().wstr(), L"");
    EXPECT_EQ(dialogs.folderAsked, asked + 2);
    EXPECT_GE(dialogs.flushes, dialogs.folderAsked);
    // Chosen later, it is kept.
    dialogs.folder = exchangeFolder();
    EXPECT_TRUE(without.writeExportFile(vc_String(L"ZEL-PLNT"), objects));
    EXPECT_EQ(without.getProjectFolder().wstr(), wide(exchangeFolder()));
    EXPECT_EQ(dialogs.folderAsked, asked + 3);
}

TEST_F(AucotecManager, OneInstanceUntilDeleted)
{
    qbr_AucotecInterfaceManager* first = qbr_AucotecInterfaceManager::instance();
    EXPECT_EQ(qbr_AucotecInterfaceManager::instance(), first);
    EXPECT_EQ(dialogs.folderAsked, 1);
    qbr_AucotecInterfaceManager::deleteInstance();
    qbr_AucotecInterfaceManager::instance();
    EXPECT_EQ(dialogs.folderAsked, 2);
}

TEST_F(AucotecManager, StripQuotesDropsTheEnclosingQuotes)
{
    for (auto [text, stripped] : {std::pair{L"\"a;b\"", L"a;b"}, std::pair{L"\"a\"b\"", L"a\"b"},
                                  std::pair{L"xab", L"ab"}, std::pair{L"", L""}})
        EXPECT_EQ(qbr_AucotecInterfaceManager::stripQuotes(vc_String(text)).wstr(), stripped) << narrow(text);
}

}  // namespace aucotec_manager_test
