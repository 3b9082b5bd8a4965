/*
 * Parses numbers directly from the string's UTF-8 bytes. Both readers skip ASCII white space
 * (space, and tab through carriage return) and an optional sign, read the longest number they can,
 * and ignore the rest. The double reader rebuilds a shortened decimal string for std::from_chars.
 * The int reader converts to 64 bits and then narrows.
 */
#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace veltrane
{

namespace
{
    bool isSpace (char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }
    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    // Lowercases p by setting bit 0x20, so word must be lowercase. The terminator of p never
    // matches a letter, so the loop stops there.
    bool startsWithIgnoringCase (const char* p, const char* word) noexcept
    {
        for (; *word != 0; ++p, ++word)
            if ((*p | 0x20) != *word)
                return false;

        return true;
    }

    const char* skipSpace (const char* p) noexcept
    {
        while (isSpace (*p))
            ++p;

        return p;
    }
} // namespace

double readLeadingDouble (const juce::String& text)
{
    constexpr int maxSignificantDigits = 18;
    // One past the double's decimal range; exponents beyond these limits are settled without
    // conversion.
    constexpr long maxExponent = std::numeric_limits<double>::max_exponent10 + 1;
    constexpr long minExponent = std::numeric_limits<double>::min_exponent10 - 1;
    constexpr auto infinity = std::numeric_limits<double>::infinity();

    const auto* p = skipSpace (text.toRawUTF8());
    const bool negative = *p == '-';
    p += (*p == '-' || *p == '+') ? 1 : 0;

    if (startsWithIgnoringCase (p, "nan"))
        return std::numeric_limits<double>::quiet_NaN();

    if (startsWithIgnoringCase (p, "inf"))
        return negative ? -infinity : infinity;

    // The number is rewritten in a short form: zeros before the first significant
    // digit of the integer part dropped, at most 18 digits kept (counting every
    // digit after the full stop), integer digits beyond them turned into exponent.
    std::string number = negative ? "-" : "";
    int kept = 0;
    long extraExponent = 0;
    bool pointSeen = false, leadingZeros = false;

    for (;; ++p)
    {
        if (isDigit (*p))
        {
            if (kept >= maxSignificantDigits)
            {
                // Past the 18th digit, integer digits each raise the exponent by one and fraction
                // digits are dropped: a 22-digit integer keeps 18 digits with an exponent of 4.
                extraExponent += pointSeen ? 0 : 1;
                continue;
            }

            // Only zeros before the point are dropped. In "0.05" the zero after the point is kept,
            // giving ".05".
            if (! pointSeen && kept == 0 && *p == '0')
            {
                leadingZeros = true;
                continue;
            }

            number += *p;
            ++kept;
        }
        else if (*p == '.' && ! pointSeen)
        {
            number += '.';
            pointSeen = true;
        }
        else
        {
            break;
        }
    }

    // Text with no digits at all, such as "abc", "-" or ".", reads as 0.
    if (kept == 0 && ! leadingZeros)
        return 0.0;

    // An exponent counts only with digits; its value saturates far beyond any double.
    long exponent = 0;

    // An 'e' is an exponent only when a digit, or a sign and then a digit, follows it: "2e" reads
    // as 2.
    if ((*p == 'e' || *p == 'E')
        && (isDigit (p[1]) || ((p[1] == '-' || p[1] == '+') && isDigit (p[2]))))
    {
        const bool negativeExponent = p[1] == '-';

        for (p += isDigit (p[1]) ? 1 : 2; isDigit (*p); ++p)
            exponent = std::min (exponent * 10 + (*p - '0'), 100000000L);

        exponent = negativeExponent ? -exponent : exponent;
    }

    exponent += extraExponent;

    // Exponents beyond the limits give a signed zero or infinity without calling from_chars.
    if (exponent < minExponent)
        return negative ? -0.0 : 0.0;

    if (exponent > maxExponent)
        return negative ? -infinity : infinity;

    number += "e" + std::to_string (exponent);
    double value = 0.0;
    const auto result = std::from_chars (number.data(), number.data() + number.size(), value);

    // Near the limits from_chars can still overflow or underflow; the result is then a signed
    // infinity or a signed zero.
    if (result.ec == std::errc::result_out_of_range)
        return (exponent > 0 ? infinity : 0.0) * (negative ? -1.0 : 1.0);

    return value;
}

int readLeadingInt (const juce::String& text)
{
    const auto* p = skipSpace (text.toRawUTF8());
    const bool negative = *p == '-';
    p += (*p == '-' || *p == '+') ? 1 : 0;

    const auto* end = p;

    while (isDigit (*end))
        ++end;

    std::uint64_t magnitude = 0;
    // An empty digit range leaves the magnitude at 0. The limit is one higher for a negative
    // number, so that the most negative 64-bit value fits.
    const auto tooLarge = std::from_chars (p, end, magnitude).ec == std::errc::result_out_of_range
                          || magnitude > (std::uint64_t) std::numeric_limits<std::int64_t>::max()
                                             + (negative ? 1 : 0);

    if (tooLarge)
        magnitude = (std::uint64_t) std::numeric_limits<std::int64_t>::max() + (negative ? 1 : 0);

    // Two's complement in 64 bits, then the low 32 bits read as signed.
    const auto wide = negative ? ~magnitude + 1 : magnitude;
    // "4294967297" wraps to 1; "-1" becomes all ones in 64 bits and reads as -1.
    const auto low = (std::uint32_t) wide;
    // Above the int maximum, -(~low) - 1 maps without signed overflow: 0x80000000 gives INT_MIN.
    return low <= (std::uint32_t) std::numeric_limits<int>::max() ? (int) low : -(int) (~low) - 1;
}

} // namespace veltrane
