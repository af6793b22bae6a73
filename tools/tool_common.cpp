#include "tool_common.h"

#include "PError.h"

#include <cstdio>
#include <exception>

namespace tools {

std::vector<std::string> argumentsOf(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");
    return args;
}

void say(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int run(const char* tool, const char* synopsis, const std::function<void()>& body)
{
    const std::string prefix = std::string(tool) + ": error: ";
    try {
        body();
        return 0;
    } catch (const UsageError& e) {
        say(prefix + e.text);
        say(std::string("usage: ") + tool + " " + synopsis);
    } catch (const PError& e) {
        say(prefix + e.description() + " (" + std::to_string(e.get_error_number()) + ")");
    } catch (const std::exception& e) {
        say(prefix + e.what());
    } catch (...) {
        say(prefix + "an unknown failure");
    }
    return 1;
}

std::string databaseArgument(const std::string& arg)
{
    if (arg.empty() || arg[0] == '-')
        throw UsageError{"a database name that is empty or starts with \"-\" is not taken"};
    return arg;
}

std::string plainArgument(const std::string& arg, const char* what)
{
    if (arg.empty() || arg[0] == '-')
        throw UsageError{std::string("a ") + what + " that is empty or starts with \"-\" is not taken"};
    return arg;
}

}  // namespace tools
