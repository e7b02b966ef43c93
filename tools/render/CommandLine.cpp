/*
 * Walks argv one word at a time, gathering plain words as arguments and stopping at each option,
 * and turns program and parameter names into indices. nextOption must have returned true before
 * the current option is queried, and value may consume the following word, so call it once per
 * option. The argument list is complete only when nextOption has returned false. Lookups compare
 * names reduced by nameKey and throw Failure when nothing matches.
 */
#include "CommandLine.h"

#include "Failure.h"
#include "ProgramLabel.h"

#include <cctype>
#include <cstdlib>

namespace render
{
CommandLine::CommandLine(int argc, const char* const* argv) : argc(argc), argv(argv) {}

bool CommandLine::nextOption()
{
    // at starts at 0, so incrementing first skips the program's own name in argv[0].
    while (++at < argc)
    {
        const std::string arg = argv[at];
        // Tested before "--", so once options have ended a second "--" is kept as an argument.
        if (onlyArguments || arg == "-" || arg.empty() || arg[0] != '-')
        {
            words.push_back(arg);
            continue;
        }
        if (arg == "--")
        {
            onlyArguments = true;
            continue;
        }
        name = arg;
        attached.clear();
        hasValue = false;
        if (arg.compare(0, 2, "--") == 0)
        {
            // Only the first equals sign splits: "--set=Drive=0.75" gives "--set" and
            // "Drive=0.75".
            const std::size_t equals = arg.find('=');
            if (equals != std::string::npos)
            {
                name = arg.substr(0, equals);
                attached = arg.substr(equals + 1);
                hasValue = true;
            }
        }
        else if (arg.size() > 2)
        {
            // Short options don't combine: "-lh" reads as "-l" with the value "h", which noValue
            // rejects.
            name = arg.substr(0, 2);
            attached = arg.substr(2);
            hasValue = true;
        }
        return true;
    }
    return false;
}

bool CommandLine::is(const char* shortName, const char* longName) const
{
    return (shortName && name == shortName) || name == longName;
}

std::string CommandLine::value()
{
    // The flag, not the text, decides: "--program=" has an empty value and must not take the next
    // word.
    if (hasValue)
        return attached;
    if (at + 1 >= argc)
        throw Failure(kBadInput, "option " + name + " needs a value");
    // Moving at keeps nextOption from reading this word again; it is taken even with a leading
    // dash.
    return argv[++at];
}

void CommandLine::noValue() const
{
    if (hasValue)
        throw Failure(kBadInput, "option " + name + " takes no value");
}

std::string nameKey(const std::string& name)
{
    std::string key;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

bool isIndex(const std::string& text)
{
    // Six digits at most keep the later atoi within int: 999999 is the largest.
    if (text.empty() || text.size() > 6)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

int findByName(const std::vector<std::string>& names, const std::string& name, const char* what,
               const std::string& product)
{
    const std::string key = nameKey(name);
    // The lowest index wins among equal keys; a name of punctuation alone has an empty key and
    // matches nothing.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!key.empty() && nameKey(names[i]) == key)
            return static_cast<int>(i);
    std::string known;
    for (const std::string& n : names)
        known += (known.empty() ? "\"" : ", \"") + n + "\"";
    throw Failure(kBadInput, "unknown " + std::string(what) + " \"" + name + "\" of " + product + " (known: " + known +
                                 "; see --list)");
}

int findProgram(const std::vector<std::string>& names, const std::string& numberOrName, const std::string& product)
{
    // Digits are settled here as an index and never tried as a name, so "12" fails when there are
    // ten programs.
    if (isIndex(numberOrName))
    {
        const int number = std::atoi(numberOrName.c_str());
        if (number >= static_cast<int>(names.size()))
            throw Failure(kBadInput, "no program " + numberOrName + " in " + product + " (programs 0 to " +
                                         std::to_string(names.size() - 1) + ")");
        return number;
    }
    // Labels, and with them the demo's file names ("04-guit-british-hi-gain"), name programs too.
    const std::string key = nameKey(numberOrName);
    for (std::size_t p = 0; p < names.size(); ++p)
        if (key == nameKey(programLabel(static_cast<int>(p), names[p])))
            return static_cast<int>(p);
    return findByName(names, numberOrName, "program", product);
}
} // namespace render
