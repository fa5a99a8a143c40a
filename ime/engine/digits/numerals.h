// Numbers read as Chinese numerals and money amounts. Each function appends
// its items to the candidate buffer and returns how many it added.
#pragma once

#include <string_view>

// Digit-by-digit reading of 1 to 4 digits (2026: 二○二六); the item starts
// the buffer afresh.
int szbuf1(std::string_view digits);
// Positional numerals, capital then ordinary (2026: 贰仟零贰拾陆, 二千○二十六),
// appended. Nothing for a number of more than 13 digits.
int szbuf2(std::string_view digits);
// The money amount of integer digits, '.' and at most two decimals
// (12.05: 壹拾贰元零伍分), appended.
int szbuf3(std::string_view keys);
