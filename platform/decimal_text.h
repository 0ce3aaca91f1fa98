#pragma once
// Decimal numbers as the program's inputs read and write them: always with
// a point, never a comma.

#include <QString>

// Reads a decimal number with a point (optional sign and exponent). An empty
// text reads 0; for a text that is no number the longest readable start is
// taken (0 when there is none).
double ReadDecimal(const QString& text);
// Fixed-point text with at most `precision` significant digits and exactly
// `decimals` decimals; halves are rounded away from zero. Never a comma.
QString FormatFixed(double value, int precision, int decimals);
