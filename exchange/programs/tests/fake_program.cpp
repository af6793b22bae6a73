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
//   INIFILE=PATH ...     an ERP bridge: reads the keys FAKE_RECORD,
//                        FAKE_SLEEP_MS, FAKE_ANSWER and FAKE_RESULT_TO of the
//                        file PATH (key=value lines); writes to FAKE_RECORD
//                        "[ARG]" per argument, "ENV entry" per environment
//                        entry and, for an argument PASSFILE=FILE, "PASSWORD
//                        [content]" and "MODE octal" of FILE; then sleeps,
//                        then copies FAKE_ANSWER to FAKE_RESULT_TO (each file
//                        written whole, then renamed)
//   ... --convert-to pdf ... --outdir FOLDER FILE
//                        an office program: writes FOLDER/<FILE's name>.pdf
//   -i -- ADDRESS...     a sendmail program: reads standard input to its end
//
// A copy of this program under another name stands in for a program the
// system finds by its settings (the office program, the report generator, a
// mail program, a bridge): before anything else it writes "[ARG]" per
// argument and "ENV entry" per environment entry into "<its own path>.ran"
// (written whole, then renamed), so a test sees whether, how and with what
// environment it ran, whatever the road passed to it.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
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

// Writes the text into a new file beside path, then renames it over path.
bool writeWhole(const std::string& path, const std::string& text)
{
    {
        std::ofstream out(path + ".part", std::ios::binary);
        out << text;
        if (!out)
            return false;
    }
    return std::rename((path + ".part").c_str(), path.c_str()) == 0;
}

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int bridge(int argc, char** argv)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines(readWhole(std::string(argv[1]).substr(8)));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    std::string record;
    std::string passFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        record += "[" + arg + "]\n";
        if (arg.rfind("PASSFILE=", 0) == 0)
            passFile = arg.substr(9);
    }
    for (char** entry = environ; *entry; ++entry)
        record += std::string("ENV ") + *entry + "\n";
    if (!passFile.empty()) {
        struct stat st {};
        const bool there = ::stat(passFile.c_str(), &st) == 0;
        std::ostringstream mode;
        mode << std::oct << (st.st_mode & 07777);
        record += "PASSWORD [" + readWhole(passFile) + "]\nMODE " + (there ? mode.str() : "none") + "\n";
    }
    if (!keys["FAKE_RECORD"].empty() && !writeWhole(keys["FAKE_RECORD"], record))
        return 1;
    pause(std::atoi(keys["FAKE_SLEEP_MS"].c_str()));
    if (!keys["FAKE_ANSWER"].empty() && !keys["FAKE_RESULT_TO"].empty())
        return writeWhole(keys["FAKE_RESULT_TO"], readWhole(keys["FAKE_ANSWER"])) ? 0 : 1;
    return 0;
}

std::string ownPath()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

void recordWhenCopy(int argc, char** argv)
{
    const std::string self = ownPath();
    if (self.empty() || self.substr(self.rfind('/') + 1) == "exchange_fake_program")
        return;
    std::string record;
    for (int i = 1; i < argc; ++i)
        record += "[" + std::string(argv[i]) + "]\n";
    for (char** entry = environ; *entry; ++entry)
        record += std::string("ENV ") + *entry + "\n";
    writeWhole(self + ".ran", record);
}

int office(int argc, char** argv)
{
    std::string folder;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--outdir")
            folder = argv[i + 1];
    std::string name = argv[argc - 1];
    name = name.substr(name.rfind('/') + 1);
    name = name.substr(0, name.rfind('.'));
    if (folder.empty() || name.empty())
        return 1;
    return writeWhole(folder + "/" + name + ".pdf", "%PDF-1.4\n% made by the fake office program\n%%EOF\n") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    recordWhenCopy(argc, argv);
    if (argc < 2)
        return 2;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--convert-to")
            return office(argc, argv);
    const std::string mode = argv[1];
    if (mode == "-i") {
        char buffer[4096];
        while (::read(0, buffer, sizeof buffer) > 0) {
        }
        return 0;
    }
    if (mode.rfind("INIFILE=", 0) == 0)
        return bridge(argc, argv);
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
