// Zero as a figure is written and shown: without a sign, at two decimals.
#pragma once

#include <string>
#include <string_view>

// A figure that shows as zero at cents ("-0", "-$0.00", "(0.004)", "0.001%") is written and
// shown as the zero at two decimals, without a sign: "0.00" ("0,00"), "$0.00" when the text
// carries the currency symbol, "0.00%" when it carries "%". Any other text, figure or not,
// is returned as it is.
std::u16string UnsignedZeroFigure(std::u16string_view text);
// True when the text is a figure and nothing else (currency symbol, sign, brackets,
// separators, a closing "%") that rounds to zero at cents.
bool IsZeroFigureText(std::u16string_view text);
