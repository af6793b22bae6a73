// A stand-in for the outside programs the process runner starts. The first
// argument picks what it does:
//   lines TEXT...        each text and CR LF on standard output, each line
//                        written in two pieces with a pause between them
//   stderr TEXT          the text and CR LF on standard error
//   exit CODE            ends with that exit code at once
//   sleep MS [FILE]      sleeps, then creates FILE when given
//   child MS TEXT        starts a copy of itself that keeps standard output,
//                        sleeps MS and then writes TEXT; writes "parent" and
//                        ends at once
//   env-to FILE NAME...  writes "NAME=value" or "NAME unset" lines to FILE
//   args ARG...          "[ARG]" and CR LF for each argument
//   args-to FILE ARG...  the same lines into FILE (written whole, then renamed)
//   input                "eof", "data" or "error": what reading standard input gave
//   cwd                  the working folder
//   copy-to FROM FILE    the bytes of FROM (a file, or a block in /dev/shm)
//                        into FILE
//   bridge-to FILE ARG... "[ARG]" lines into FILE, then for an argument
//                        PASSFILE=P the line "P holds [text] mode NNN"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <spawn.h>
#include <string>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

void writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string mode = argv[1];
    if (mode == "lines") {
        for (int i = 2; i < argc; ++i) {
            const std::string line = std::string(argv[i]) + "\r\n";
            const size_t half = line.size() / 2;
            writeAll(1, line.substr(0, half));
            pause(20);
            writeAll(1, line.substr(half));
        }
        return 0;
    }
    if (mode == "stderr" && argc >= 3) {
        writeAll(2, std::string(argv[2]) + "\r\n");
        return 0;
    }
    if (mode == "exit" && argc >= 3)
        return std::atoi(argv[2]);
    if (mode == "bridge-to" && argc >= 3) {
        std::string text;
        std::string secret;
        for (int i = 3; i < argc; ++i) {
            const std::string arg = argv[i];
            text += "[" + arg + "]\r\n";
            if (arg.rfind("PASSFILE=", 0) == 0) {
                const std::string path = arg.substr(9);
                std::ifstream in(path, std::ios::binary);
                std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                struct stat info {};
                ::stat(path.c_str(), &info);
                char mode[8];
                std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(info.st_mode & 0777));
                secret = path + " holds [" + held + "] mode " + mode + "\r\n";
            }
        }
        std::ofstream(argv[2], std::ios::binary) << text << secret;
        return 0;
    }
    if (mode == "copy-to" && argc >= 4) {
        std::ifstream from(argv[2], std::ios::binary);
        if (!from)
            return 3;
        std::ofstream(argv[3], std::ios::binary) << from.rdbuf();
        return 0;
    }
    if (mode == "sleep" && argc >= 3) {
        pause(std::atoi(argv[2]));
        if (argc >= 4)
            std::ofstream(argv[3]) << "slept\n";
        return 0;
    }
    if (mode == "child" && argc >= 4) {
        char late[] = "late";
        char* childArgs[] = {argv[0], late, argv[2], argv[3], nullptr};
        pid_t pid = 0;
        if (::posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, childArgs, environ) != 0)
            return 1;
        writeAll(1, "parent\r\n");
        return 0;
    }
    if (mode == "late" && argc >= 4) {
        pause(std::atoi(argv[2]));
        writeAll(1, std::string(argv[3]) + "\r\n");
        return 0;
    }
    if (mode == "env-to" && argc >= 3) {
        const std::string file = argv[2];
        {
            std::ofstream out(file + ".part");
            for (int i = 3; i < argc; ++i) {
                const char* value = std::getenv(argv[i]);
                if (value)
                    out << argv[i] << "=" << value << "\n";
                else
                    out << argv[i] << " unset\n";
            }
        }
        return std::rename((file + ".part").c_str(), file.c_str()) == 0 ? 0 : 1;
    }
    if (mode == "args") {
        for (int i = 2; i < argc; ++i)
            writeAll(1, "[" + std::string(argv[i]) + "]\r\n");
        return 0;
    }
    if (mode == "args-to" && argc >= 3) {
        const std::string file = argv[2];
        {
            std::ofstream out(file + ".part", std::ios::binary);
            for (int i = 3; i < argc; ++i)
                out << "[" << argv[i] << "]\r\n";
        }
        return std::rename((file + ".part").c_str(), file.c_str()) == 0 ? 0 : 1;
    }
    if (mode == "input") {
        char c = 0;
        const ssize_t n = ::read(0, &c, 1);
        writeAll(1, n == 0 ? "eof\r\n" : n > 0 ? "data\r\n" : "error\r\n");
        return 0;
    }
    if (mode == "cwd") {
        char buffer[4096] = "";
        if (!::getcwd(buffer, sizeof buffer))
            return 1;
        writeAll(1, std::string(buffer) + "\r\n");
        return 0;
    }
    return 2;
}
