#pragma once
// What the database tools share: their error reports and the checks of their
// arguments. Every tool takes exactly the arguments it documents, in their
// order, and refuses anything else; a database name that starts with "-" is
// refused, so a name can never be read as an option. Reports and errors go
// to standard output (the programs that start the tools read both from
// there); an error line reads "<tool>: error: <text>" and the exit status is
// then 1.

#include <functional>
#include <string>
#include <vector>

namespace tools {

// The program's arguments after its name.
std::vector<std::string> argumentsOf(int argc, char** argv);

// Raised for a command line the tool does not take.
struct UsageError {
    std::string text;
};

// Runs the tool's body: 0 when it ends normally, 1 (after the error line)
// when it raises.
int run(const char* tool, const char* synopsis, const std::function<void()>& body);

// A database name argument: not empty and not starting with "-".
std::string databaseArgument(const std::string& arg);
// An argument that must not be read as an option (a class name, a file).
std::string plainArgument(const std::string& arg, const char* what);

// Writes a line to standard output.
void say(const std::string& line);

// Makes path a new file, readable and writable by its owner alone from the
// moment it exists, holding a password of 24 characters (144 bits) from the
// system's random generator and a line end. False, with nothing written,
// when path exists already (of any kind) or cannot be made.
bool makeSecretFile(const std::string& path);

}  // namespace tools
