// The suite's layer table, read from a text file of the configuration on every call (it is small, and an
// edited table counts at once).

#include "vc_Environment.h"
#include "vc_Settings.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    for (char c : line) {
        if (c == ';') {
            fields.push_back(field);
            field.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

bool fits(const std::string& pattern, const char* value)
{
    return pattern.empty() || pattern == "*" || pattern == value;
}

}  // namespace

int vc_Environment::layerData(const vc_String& objectType, const vc_String& kind, const vc_String& userLayer,
                              vc_String& layer, vc_String& further, int& colour, vc_String& lineType)
{
    vc_String path = settings::LayerTable.text();
    if (path.isEmpty())
        path = vc_String((configPath().wstr() + L"/layers.tab").c_str());
    std::ifstream table(path.asChar());
    if (!table)
        return 0;
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#' || line == "\r")
            continue;
        const std::vector<std::string> fields = fieldsOf(line);
        if (fields.size() < 7)
            continue;
        if (!fits(fields[0], objectType.asChar()) || !fits(fields[1], kind.asChar()) ||
            !fits(fields[2], userLayer.asChar()))
            continue;
        layer = vc_String(fields[3].c_str());
        further = vc_String(fields[4].c_str());
        char* end = nullptr;
        const long number = std::strtol(fields[5].c_str(), &end, 10);
        if (end != fields[5].c_str())
            colour = int(number);
        lineType = vc_String(fields[6].c_str());
        return 1;
    }
    return 0;
}
