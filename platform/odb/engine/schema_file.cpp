#include "engine/schema_file.h"

#include "PError.h"
#include "engine/admin.h"
#include "engine/file_io.h"
#include "engine/registry.h"
#include "engine/store.h"
#include "engine/stored_layout.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace odb {

namespace {

constexpr const char* kSchemaHeader = "voskare schema 1";

bool isPlainName(const std::string& s)
{
    if (s.empty())
        return false;
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7F)
            return false;
    return true;
}

}  // namespace

std::string schemaText()
{
    EngineLock lock(engineMutex());
    std::string out = std::string(kSchemaHeader) + "\n";
    for (PClass* cls : registeredClasses()) {
        const ClassInfo* info = tryClassInfo(cls);
        if (!info)
            throw PError(PError::BadArgument, "the layout of a registered class cannot be built");
        if (!info->usable)
            throw PError(PError::BadArgument,
                         "the layout of class " + info->name + " cannot be built: " + info->failure);
        out += "class " + info->name + "\n";
        for (const SuperEntry& s : info->supers)
            if (const ClassInfo* si = tryClassInfo(s.cls))
                out += "super " + si->name + "\n";
        std::size_t pos = 0;
        while (pos < info->signature.size()) {
            const std::size_t eol = info->signature.find('\n', pos);
            out += "attr\t" + info->signature.substr(pos, eol - pos) + "\n";
            pos = eol == std::string::npos ? info->signature.size() : eol + 1;
        }
        out += "end\n";
    }
    return out;
}

std::vector<SchemaClass> parseSchemaText(const std::string& text)
{
    std::vector<SchemaClass> classes;
    std::set<std::string> names;
    SchemaClass* open = nullptr;
    bool header = false;
    std::size_t pos = 0;
    for (int lineNo = 1; pos < text.size(); ++lineNo) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        auto bad = [&](const std::string& why) {
            return PError(PError::BadArgument, "schema file, line " + std::to_string(lineNo) + ": " + why);
        };
        if (!header) {
            if (line != kSchemaHeader)
                throw bad(std::string("it does not begin with \"") + kSchemaHeader + "\"");
            header = true;
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        if (line.compare(0, 6, "class ") == 0) {
            if (open)
                throw bad("class " + open->name + " has no \"end\"");
            const std::string name = line.substr(6);
            if (!isPlainName(name))
                throw bad("a class name without blanks follows \"class\"");
            if (!names.insert(name).second)
                throw bad("class " + name + " is described twice");
            classes.push_back(SchemaClass{name, {}, {}});
            open = &classes.back();
        } else if (line.compare(0, 6, "super ") == 0) {
            const std::string name = line.substr(6);
            if (!open || !isPlainName(name))
                throw bad("\"super <class>\" belongs inside a class");
            open->supers.push_back(name);
        } else if (line.compare(0, 5, "attr\t") == 0) {
            if (!open)
                throw bad("\"attr\" belongs inside a class");
            const std::string attr = line.substr(5) + "\n";
            std::vector<StoredAttr> parsed;
            if (!parseLayoutSignature(attr, parsed))
                throw bad("an attribute is <qualified name> <type> <width> <count>, separated by tabs");
            open->signature += attr;
        } else if (line == "end") {
            if (!open)
                throw bad("\"end\" without a class");
            open = nullptr;
        } else {
            throw bad("a line starts with class, super, attr or end");
        }
    }
    if (!header)
        throw PError(PError::BadArgument, "schema file: it is empty");
    if (open)
        throw PError(PError::BadArgument, "schema file: class " + open->name + " has no \"end\"");
    return classes;
}

std::vector<SchemaClass> readSchemaFile(const std::string& path)
{
    return parseSchemaText(readRegularFile(path, kMaxSchemaFileBytes, "the schema file", PError::BadArgument));
}

void writeSchemaFile(const std::string& path)
{
    const std::string text = schemaText();
    FileReplacement out(path, "the schema file", PError::CommitFailed);
    out.write(text);
    out.commit();
}

SchemaLoad loadSchema(const std::string& database, const std::vector<SchemaClass>& classes, bool evolve)
{
    std::unique_ptr<Store> store = openForAdmin(database, true);
    std::map<std::string, StoredClass> stored;
    for (StoredClass& c : store->classes())
        stored.emplace(c.name, std::move(c));

    struct Evolution {
        const SchemaClass* cls;
        int32_t id;
        std::vector<StoredAttr> from, to;
    };
    SchemaLoad result;
    std::vector<const SchemaClass*> define;
    std::vector<Evolution> evolutions;
    for (const SchemaClass& c : classes) {
        auto it = stored.find(c.name);
        if (it == stored.end()) {
            define.push_back(&c);
            result.defined.push_back(c.name);
            continue;
        }
        if (it->second.layout == c.signature) {
            result.unchanged.push_back(c.name);
            continue;
        }
        if (!evolve)
            throw PError(PError::SchemaMismatch, "database " + store->name() + " stores class " + c.name +
                                                     " with another layout (evolve it with -e)");
        Evolution e{&c, it->second.id, {}, {}};
        if (!parseLayoutSignature(it->second.layout, e.from))
            throw PError(PError::CorruptDatabase,
                         "database " + store->name() + ": the stored layout of class " + c.name + " is damaged");
        parseLayoutSignature(c.signature, e.to);  // checked when the file was read
        const std::string conflict = conversionConflict(e.from, e.to);
        if (!conflict.empty())
            throw PError(PError::SchemaMismatch, "class " + c.name + " cannot evolve: attribute " + conflict +
                                                     " changed its type, width or count");
        evolutions.push_back(std::move(e));
        result.evolved.push_back(c.name);
    }

    Store::Write w = store->beginWrite();
    for (const SchemaClass* c : define)
        store->defineClass(c->name, c->signature);
    for (const Evolution& e : evolutions) {
        std::vector<std::pair<Loid, std::string>> objects;
        store->scanClasses({e.id}, [&](Loid l, int32_t, const void* data, size_t size) {
            objects.emplace_back(
                l, convertBlob(e.from, e.to, std::string_view(static_cast<const char*>(data), size), e.cls->name));
        });
        store->redefineClass(e.cls->name, e.cls->signature);
        for (const auto& [loid, blob] : objects)
            w.put(loid, e.id, blob.data(), blob.size());
        result.converted += objects.size();
    }
    for (const SchemaClass& c : classes)
        storeSuperClasses(*store, c.name, c.supers);
    w.commit();
    return result;
}

}  // namespace odb
