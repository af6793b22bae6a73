// vstream: a whole database to a stream file and back.
//
//   vstream -o -d <database> [-n <MB>] <stream file>   writes the database into the file;
//                                                       -n limits the file to that many MB
//                                                       (0: no limit)
//   vstream -i -d <database> <stream file>              reads the file into a created database
//
// On success the last line reads "<n> class instance streamed".

#include "engine/stream.h"
#include "tool_common.h"

#include <cerrno>
#include <cstdlib>

namespace {

uint64_t megabytes(const std::string& text)
{
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < 0 || v > (1LL << 40))
        throw tools::UsageError{"-n takes a number of MB, 0 or more"};
    return uint64_t(v) * 1024 * 1024;
}

}  // namespace

int main(int argc, char** argv)
{
    return tools::run("vstream", "-o -d <database> [-n <MB>] <stream file> | -i -d <database> <stream file>", [&] {
        const std::vector<std::string> a = tools::argumentsOf(argc, argv);
        const bool out = !a.empty() && a[0] == "-o";
        const bool in = !a.empty() && a[0] == "-i";
        const bool limited = out && a.size() == 6 && a[3] == "-n";
        if ((!out && !in) || a.size() < 4 || a[1] != "-d" || (a.size() != 4 && !limited))
            throw tools::UsageError{"the arguments are -o -d <database> [-n <MB>] <file> or -i -d <database> <file>"};
        const std::string database = tools::databaseArgument(a[2]);
        const std::string file = tools::plainArgument(a.back(), "stream file");
        odb::StreamCount n;
        if (out) {
            n = odb::exportDatabase(database, file, limited ? megabytes(a[4]) : 0);
            tools::say(std::to_string(n.objects) + " objects of " + std::to_string(n.classes) +
                       " classes of database " + database + " written to " + file);
        } else {
            n = odb::importDatabase(database, file);
            tools::say(std::to_string(n.objects) + " objects of " + std::to_string(n.classes) + " classes read from " +
                       file + " into database " + database);
        }
        tools::say(std::to_string(n.objects) + " class instance streamed");
    });
}
