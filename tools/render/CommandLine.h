// How the project's programs read their command lines: --name=value or --name value, -x value or
// -xvalue; "--" ends the options, and "-" or a word without a leading dash is an argument.
#pragma once

#include <string>
#include <vector>

namespace render
{
class CommandLine
{
public:
    CommandLine(int argc, const char* const* argv);

    // Moves to the next option, collecting the arguments on the way; false when none is left.
    bool nextOption();
    // The option as written without its value: "--program" or "-p".
    const std::string& option() const { return name; }
    // Whether the option is shortName ("-p", or null for none) or longName ("--program").
    bool is(const char* shortName, const char* longName) const;
    // The option's value, attached or the next word; throws Failure(kBadInput) when there is none.
    std::string value();
    // Throws Failure(kBadInput) when the option came with a value attached.
    void noValue() const;

    const std::vector<std::string>& arguments() const { return words; }

private:
    int argc;
    const char* const* argv;
    int at = 0;
    bool onlyArguments = false;
    std::string name;
    std::string attached;
    bool hasValue = false;
    std::vector<std::string> words;
};

// A program by its index (0..9), by its label ("03: guit: rock overdrive") or the demo's file
// name for it, or by its name; names and labels match in full, ignoring case, spaces and
// punctuation. Throws Failure(kBadInput) naming what there is when nothing matches.
int findProgram(const std::vector<std::string>& names, const std::string& numberOrName, const std::string& product);

// Index of name among names, compared by nameKey; throws Failure(kBadInput) listing the names
// when none matches. what ("program", "parameter") and product go into the message.
int findByName(const std::vector<std::string>& names, const std::string& name, const char* what,
               const std::string& product);

// Letters and digits of a name, lowered: the form names are compared and files are named in.
std::string nameKey(const std::string& name);

// Whether text is a whole number of at most six digits, as indices are given.
bool isIndex(const std::string& text);
} // namespace render
