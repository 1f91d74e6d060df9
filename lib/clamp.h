// Integer clamps: a value held inside a range, and an absolute value that
// cannot overflow.
#pragma once

// 0 when low < 0 or high <= 0; else value raised to low, then capped at high - 1.
int clampToRange(int value, int low, int high);
// Stores clampToRange of the referenced value back and returns it.
int clampInPlace(int& value, int low, int high);
// The absolute value; the most negative int gives the largest int.
int absValue(int value);
