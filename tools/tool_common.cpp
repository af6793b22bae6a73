#include "tool_common.h"

#include "PError.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

bool makeSecretFile(const std::string& path)
{
    // Letters and digits only: the password goes into files and settings
    // where other characters would need quoting.
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    unsigned char random[24];
    std::size_t got = 0;
    while (got < sizeof random) {
        const ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += std::size_t(n);
    }
    std::string secret;
    for (unsigned char b : random)
        secret += kAlphabet[b % 64];
    secret += '\n';
    // O_EXCL: never through a link or over a file someone else put there;
    // mode 0600 from the start, whatever the umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, secret.data(), secret.size()) == ssize_t(secret.size());
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

}  // namespace tools
