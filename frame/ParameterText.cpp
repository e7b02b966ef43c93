/*
 * Turns parameter values into display text and typed text back into values, both by the
 * parameter's DisplayRule. The percent rule uses percentOf in both directions, so a typed
 * percentage is displayed as the same number.
 */
#include "ParameterText.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// value x 100 truncated toward zero; saturates instead of leaving the int range, NaN reads 0.
int percentOf(float value)
{
    // In double the product is exact, so truncation sees the float's true value: 0.29f lies just
    // below 0.29 and gives 28.
    const double percent = static_cast<double>(value) * 100.0;
    // NaN goes first: it would fail both range tests below and reach the cast, which is undefined
    // for it.
    if (std::isnan(percent))
        return 0;
    if (percent >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (percent <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(percent);
}

std::string trimmed(const char* text)
{
    std::string s(text);
    // isspace takes only unsigned char values or EOF, so a negative char has to be converted
    // first.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && isSpace(s.back()))
        s.pop_back();
    std::size_t first = 0;
    while (first < s.size() && isSpace(s[first]))
        ++first;
    return s.substr(first);
}

bool sameLetters(const std::string& a, const char* b)
{
    const std::size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (std::size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A whole decimal number and nothing else.
bool wholeNumber(const std::string& text, long& number)
{
    // Without this test an empty text would pass as 0, since strtol would leave end on the
    // terminating zero.
    if (text.empty())
        return false;
    char* end = nullptr;
    number = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it can't use, so "12x" fails here. A number too big for
    // long comes back as the limit, which the callers' range tests refuse.
    return *end == 0;
}
} // namespace

// text must have room for kParameterTextSize characters; longer output is cut to fit.
void formatParameterValue(const ParameterInfo& parameter, float value, char* text)
{
    switch (parameter.display)
    {
    case DisplayRule::percent:
        std::snprintf(text, kParameterTextSize, "%i", percentOf(value));
        break;
    case DisplayRule::onOff:
        std::snprintf(text, kParameterTextSize, "%s", value == 0.0f ? "off" : "on");
        break;
    case DisplayRule::modeNumber:
    {
        // A stepped parameter has a handful of steps.
        const unsigned step = static_cast<unsigned char>(stepIndex(parameter.steps, parameter.numSteps, value));
        // stepIndex counts from 0, the text from 1: with steps at 0, 0.5 and 1, a value of 0.7 is
        // step 1 and reads "2".
        std::snprintf(text, kParameterTextSize, "%u", step + 1);
    }
    break;
    }
}

// value is written only on success, so a refused text leaves the caller's value as it was.
bool parseParameterValue(const ParameterInfo& parameter, const char* text, float& value)
{
    if (!text)
        return false;
    std::string typed = trimmed(text);
    long number = 0;
    switch (parameter.display)
    {
    case DisplayRule::percent:
        // One percent sign may follow the number, and the second trim allows a space before it, as
        // in "50 %".
        if (!typed.empty() && typed.back() == '%')
            typed = trimmed(typed.substr(0, typed.size() - 1).c_str());
        if (!wholeNumber(typed, number) || number < 0 || number > 100)
            return false;
        {
            // n / 100 in single precision may fall just below n when multiplied back: the nearest
            // value above it that shows n.
            float candidate = static_cast<float>(number) / 100.0f;
            // For 29 the first candidate shows 28, and one step up shows 29. The target 2.0f lies
            // above every candidate, so each step goes upward.
            while (percentOf(candidate) < number)
                candidate = std::nextafter(candidate, 2.0f);
            value = candidate;
            return true;
        }
    case DisplayRule::onOff:
        if (sameLetters(typed, "on") || sameLetters(typed, "off"))
        {
            value = sameLetters(typed, "on") ? 1.0f : 0.0f;
            return true;
        }
        return false;
    case DisplayRule::modeNumber:
        // Names are tried before numbers, so a step whose name is a number is found by that name,
        // not by position.
        for (int step = 0; step < parameter.numSteps; ++step)
            if (sameLetters(typed, parameter.steps[step].name))
            {
                value = parameter.steps[step].value;
                return true;
            }
        if (!wholeNumber(typed, number) || number < 1 || number > parameter.numSteps)
            return false;
        value = parameter.steps[number - 1].value;
        return true;
    }
    return false;
}
