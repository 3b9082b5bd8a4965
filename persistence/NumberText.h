#pragma once

#include <juce_core/juce_core.h>

namespace veltrane
{

// Numbers in attribute values, read as this plug-in has always read them, in the
// same forms and with the same results, but defined for every input and free of
// the locale: white space first, then the longest leading number; text without
// one reads as 0.

// Optional sign, digits with at most one full stop, an optional exponent; "nan" and
// "inf" after the sign, in any case. At most 18 significant digits count (further
// ones are dropped, not rounded). A decimal exponent beyond 309 gives infinity,
// below -308 zero, whatever the digits.
double readLeadingDouble (const juce::String& text);

// Optional sign and decimal digits, as the C library's strtol reads them (saturated
// at the 64-bit limits), then kept in 32 bits by dropping the high ones.
int readLeadingInt (const juce::String& text);

} // namespace veltrane
