// Every name the system runs a command by is registered by the programs'
// start-up: the class names the code hands to runCommand (read from the
// sources at test time, so that a new call without a registration fails
// here), the message names of the interpreter's table, the messages the
// code sends the interpreter itself, and every row of the packages' tables.
#include "info_test_support.h"

#include "CmdSystem.h"
#include "cm_Registration.h"
#include "cm_StartUp.h"
#include "zel_CmdInterpreter.h"
#include "zel_Command.h"
#include "zel_NewDefaultsCmd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace registered_names_test {

namespace fs = std::filesystem;

// Where a name was found, for the failure message.
using Places = std::map<std::string, std::set<std::string>>;

bool isIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The text without its comments; string and character literals are kept
// as they are, so that a "//" inside a literal stays.
std::string withoutComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            // Line ends stay, so that the lines keep their numbers.
            const std::size_t stop = end == std::string::npos ? text.size() : end + 2;
            for (; i < stop; ++i)
                if (text[i] == '\n')
                    out += '\n';
            continue;
        }
        if (c == '"' && i > 0 && text[i - 1] == 'R') {
            // A raw literal: taken whole, whatever it holds.
            const std::size_t open = text.find('(', i);
            const std::string close = ")" + text.substr(i + 1, open == std::string::npos ? 0 : open - i - 1) + "\"";
            const std::size_t end = open == std::string::npos ? std::string::npos : text.find(close, open);
            const std::size_t stop = end == std::string::npos ? text.size() : end + close.size();
            out.append(text, i, stop - i);
            i = stop;
            continue;
        }
        if (c == '"' || c == '\'') {
            out += c;
            for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i) {
                out += text[i];
                if (text[i] == '\\' && i + 1 < text.size())
                    out += text[++i];
            }
            if (i < text.size())
                out += text[i++];
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

std::size_t skipSpace(const std::string& text, std::size_t at)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0)
        ++at;
    return at;
}

int lineOf(const std::string& text, std::size_t at)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// A source file of the system's own code, stripped of its comments.
struct Source {
    std::string path;
    std::string text;
};

// Every C++ source of the tree but the tests and the build folders.
std::vector<Source> systemSources(const fs::path& root)
{
    std::vector<Source> sources;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied);
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory()) {
            if (name.empty() || name[0] == '.' || name == "tests" || name.rfind("build", 0) == 0)
                it.disable_recursion_pending();
            continue;
        }
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        sources.push_back({fs::relative(entry.path(), root).string(), withoutComments(text.str())});
    }
    return sources;
}

// The calls of `function` in a source: for each, where its argument list
// begins (after the opening parenthesis and any space).
std::vector<std::size_t> callsOf(const std::string& text, const std::string& function)
{
    std::vector<std::size_t> calls;
    for (std::size_t at = text.find(function); at != std::string::npos; at = text.find(function, at + 1)) {
        if (at > 0 && isIdentifierChar(text[at - 1]))
            continue;
        const std::size_t open = skipSpace(text, at + function.size());
        if (open < text.size() && text[open] == '(')
            calls.push_back(skipSpace(text, open + 1));
    }
    return calls;
}

// The string literal at `at`, if one begins there.
bool literalAt(const std::string& text, std::size_t at, std::string& literal)
{
    if (at >= text.size() || text[at] != '"')
        return false;
    const std::size_t end = text.find('"', at + 1);
    if (end == std::string::npos)
        return false;
    literal = text.substr(at + 1, end - at - 1);
    return true;
}

// The identifier at `at` when it is the whole argument (a parameter handed
// on), else empty.
std::string forwardedAt(const std::string& text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && isIdentifierChar(text[end]))
        ++end;
    const std::size_t next = skipSpace(text, end);
    if (end == at || next >= text.size() || (text[next] != ',' && text[next] != ')'))
        return std::string();
    return text.substr(at, end - at);
}

// The function whose parameter `const char* parameter` the call at `at`
// hands on: the nearest such parameter before the call, and the name before
// its parameter list. Empty when there is none (a local variable, say).
std::string functionHandingOn(const std::string& text, std::size_t at, const std::string& parameter)
{
    const std::string type = "const char";
    const auto spaceBefore = [&text](std::size_t at) {
        while (at > 0 && std::isspace(static_cast<unsigned char>(text[at - 1])) != 0)
            --at;
        return at;
    };
    for (std::size_t found = text.rfind(parameter, at); found != std::string::npos && found > 0;
         found = text.rfind(parameter, found - 1)) {
        if (isIdentifierChar(text[found - 1]) || isIdentifierChar(text[found + parameter.size()]))
            continue;
        std::size_t before = spaceBefore(found);
        if (before == 0 || text[before - 1] != '*')
            continue;
        before = spaceBefore(before - 1);
        if (before < type.size() || text.compare(before - type.size(), type.size(), type) != 0)
            continue;
        // Within a parameter list: its opening parenthesis with nothing but
        // other parameters between.
        std::size_t open = before - type.size();
        while (open > 0 && text[open - 1] != '(' && std::string(")};{=").find(text[open - 1]) == std::string::npos)
            --open;
        if (open == 0 || text[open - 1] != '(')
            continue;
        const std::size_t nameEnd = spaceBefore(open - 1);
        std::size_t nameBegin = nameEnd;
        while (nameBegin > 0 && isIdentifierChar(text[nameBegin - 1]))
            --nameBegin;
        if (nameBegin < nameEnd)
            return text.substr(nameBegin, nameEnd - nameBegin);
    }
    return std::string();
}

// The class names the system's code runs by name: the literals handed to
// runCommand, and those handed to the functions that pass a parameter on
// to runCommand (a menu's helper that runs its command by name).
Places classNamesRunByName(const std::vector<Source>& sources)
{
    std::set<std::string> functions = {"runCommand"};
    for (const Source& source : sources)
        for (std::size_t at : callsOf(source.text, "runCommand")) {
            const std::string parameter = forwardedAt(source.text, at);
            if (parameter.empty())
                continue;
            const std::string function = functionHandingOn(source.text, at, parameter);
            if (!function.empty())
                functions.insert(function);
        }
    Places names;
    for (const std::string& function : functions)
        for (const Source& source : sources)
            for (std::size_t at : callsOf(source.text, function)) {
                std::string literal;
                if (literalAt(source.text, at, literal))
                    names[literal].insert(source.path + ":" + std::to_string(lineOf(source.text, at)));
            }
    return names;
}

// The messages the system's code sends the interpreter as written names.
Places messagesSent(const std::vector<Source>& sources)
{
    Places names;
    for (const Source& source : sources)
        for (std::size_t at : callsOf(source.text, "interpret")) {
            for (const char* wrapper : {"zel_UcString", "vc_String"}) {
                const std::string prefix(wrapper);
                if (source.text.compare(at, prefix.size(), prefix) != 0)
                    continue;
                std::size_t inner = skipSpace(source.text, at + prefix.size());
                if (inner >= source.text.size() || source.text[inner] != '(')
                    continue;
                inner = skipSpace(source.text, inner + 1);
                if (inner < source.text.size() && source.text[inner] == 'L')
                    ++inner;
                std::string literal;
                if (literalAt(source.text, inner, literal))
                    names[literal].insert(source.path + ":" + std::to_string(lineOf(source.text, at)));
            }
        }
    return names;
}

std::string listed(const std::set<std::string>& places)
{
    std::string text;
    for (const std::string& place : places)
        text += (text.empty() ? "" : ", ") + place;
    return text;
}

class RegisteredNamesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // As vskr_info's start-up does (the test program's own start-up has
        // run it too; a second run registers the same).
        zel_startUpCommands();
        s_sources = new std::vector<Source>(systemSources(fs::path(VOSKARE_SOURCE_ROOT)));
    }
    static void TearDownTestSuite()
    {
        delete s_sources;
        s_sources = nullptr;
    }
    static const std::vector<Source>& sources() { return *s_sources; }

private:
    static std::vector<Source>* s_sources;
};

std::vector<Source>* RegisteredNamesTest::s_sources = nullptr;

TEST_F(RegisteredNamesTest, EveryClassNameTheCodeRunsIsRegistered)
{
    const Places names = classNamesRunByName(sources());
    // The scan found the tree: the menus run dozens of commands by name,
    // some through a helper of their own.
    ASSERT_TRUE(fs::exists(fs::path(VOSKARE_SOURCE_ROOT) / "commands" / "cm_StartUp.cpp"));
    EXPECT_GT(names.size(), 20u);
    EXPECT_TRUE(names.count("zel_ImportAccessCmd")) << "the project window's import helper hands its name on";
    for (const auto& [name, places] : names)
        EXPECT_NE(CmdSystem::commandClass(name), nullptr)
            << "\"" << name << "\" is run by name (" << listed(places) << ") but no package registers it";
}

TEST_F(RegisteredNamesTest, EveryMessageOfTheInterpretersTableHasACommand)
{
    const std::vector<std::string>& names = zel_CmdInterpreter::messageNames();
    EXPECT_FALSE(names.empty());
    for (const std::string& name : names) {
        if (name == "Child")
            continue;  // the interpreter's own word: it sets the child flag
        EXPECT_TRUE(zel_CmdInterpreter::messageFactory(name) != nullptr ||
                    zel_CmdInterpreter::classNameFactory(name) != nullptr)
            << "the message \"" << name << "\" is in the interpreter's table but no package registers it";
    }
}

TEST_F(RegisteredNamesTest, EveryMessageTheCodeSendsIsInTheTableAndRegistered)
{
    const Places names = messagesSent(sources());
    EXPECT_TRUE(names.count("SelectProjectCmd")) << "the little commands ask for the project selection";
    const std::vector<std::string>& table = zel_CmdInterpreter::messageNames();
    for (const auto& [name, places] : names) {
        EXPECT_NE(std::find(table.begin(), table.end(), name), table.end())
            << "\"" << name << "\" is sent (" << listed(places) << ") but is no name of the interpreter's table";
        EXPECT_TRUE(zel_CmdInterpreter::messageFactory(name) != nullptr ||
                    zel_CmdInterpreter::classNameFactory(name) != nullptr)
            << "\"" << name << "\" is sent (" << listed(places) << ") but no package registers it";
    }
}

// The packages' tables: each name with its factory, no name twice (a second
// row would silently replace the first), every row in place after the
// start-up, and every message of the tables in the interpreter's table.
TEST_F(RegisteredNamesTest, EveryRowOfThePackagesTablesIsRegisteredOnce)
{
    const std::vector<std::string>& table = zel_CmdInterpreter::messageNames();
    std::map<std::string, std::string> classNames;
    std::map<std::string, std::string> messages;
    ASSERT_FALSE(cm_commandPackages().empty());
    for (const cm_CommandPackage* package : cm_commandPackages()) {
        ASSERT_NE(package->folder, nullptr);
        EXPECT_TRUE(fs::is_directory(fs::path(VOSKARE_SOURCE_ROOT) / "commands" / package->folder))
            << "the package " << package->folder << " is no folder of commands/";
        EXPECT_FALSE(package->commands.empty()) << package->folder;
        for (const cm_CommandRow& row : package->commands) {
            SCOPED_TRACE(std::string(package->folder) + ": " + (row.className ? row.className : "") + " " +
                         (row.message ? row.message : ""));
            EXPECT_TRUE(row.className != nullptr || row.message != nullptr) << "a row without a name";
            EXPECT_EQ(row.className != nullptr, row.build != nullptr) << "a class name goes with its factory";
            EXPECT_EQ(row.message != nullptr, row.buildForMessage != nullptr) << "a message goes with its factory";
            if (row.className != nullptr) {
                EXPECT_TRUE(classNames.emplace(row.className, package->folder).second)
                    << "\"" << row.className << "\" is also in the table of " << classNames[row.className];
                EXPECT_EQ(CmdSystem::commandClass(row.className), row.build) << "not registered by the start-up";
            }
            if (row.message != nullptr) {
                EXPECT_TRUE(messages.emplace(row.message, package->folder).second)
                    << "\"" << row.message << "\" is also in the table of " << messages[row.message];
                EXPECT_NE(std::find(table.begin(), table.end(), row.message), table.end());
                EXPECT_EQ(zel_CmdInterpreter::messageFactory(row.message), row.buildForMessage)
                    << "not registered by the start-up";
            }
        }
    }
    EXPECT_EQ(table.size(), messages.size() + 1) << "the interpreter's table is the tables' messages and \"Child\"";
}

// The definition database's initialisation is the one message the CAD
// application sends before a project is open that builds a command of the
// exchange layer.
class NewDefaultsMessageTest : public infotest::InfoProjectTest {};

TEST_F(NewDefaultsMessageTest, TheMessageBuildsTheDefinitionDatabasesInitialisation)
{
    const zel_CmdInterpreter::Factory factory = zel_CmdInterpreter::messageFactory("NewDefaultsCmd");
    ASSERT_NE(factory, nullptr);
    const std::unique_ptr<zel_Command> command(factory(&CmdSystem::interpreter()));
    EXPECT_NE(dynamic_cast<zel_NewDefaultsCmd*>(command.get()), nullptr);
}

// The scan itself, on a small text: literals, a helper handing its
// parameter on, comments and look-alike names.
TEST(RegisteredNamesScan, FindsTheLiteralsAndTheHelpersThatHandANameOn)
{
    const std::vector<Source> sources = {
        {"a.cpp", withoutComments("void run(const char* command)\n"
                                  "{\n"
                                  "    system->runCommand(command, nullptr, nullptr);\n"
                                  "}\n"
                                  "void menu() { run(\"cmd_ViaHelper\"); }\n"
                                  "// runCommand(\"cmd_InAComment\")\n"
                                  "/* runCommand(\"cmd_InABlock\") */\n"
                                  "void other() { system->runCommand(\n"
                                  "    \"cmd_OnTheNextLine\", object); host->runCommandList(\"NOT;A;NAME\"); }\n")},
        {"b.cpp", withoutComments("void m() { zel_TreeView::runCommand(\"cmd_Direct\", nullptr); "
                                  "helper.runCommand(objects, 3); "
                                  "interpreter.interpret(zel_UcString(L\"OpenTree\")); }\n")},
    };
    Places names = classNamesRunByName(sources);
    std::set<std::string> found;
    for (const auto& [name, places] : names)
        found.insert(name);
    EXPECT_EQ(found, (std::set<std::string>{"cmd_Direct", "cmd_OnTheNextLine", "cmd_ViaHelper"}));
    EXPECT_EQ(names["cmd_OnTheNextLine"], (std::set<std::string>{"a.cpp:9"}));
    const Places sent = messagesSent(sources);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.begin()->first, "OpenTree");
}

}  // namespace registered_names_test
