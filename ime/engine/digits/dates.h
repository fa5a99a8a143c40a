// Dates typed as digits with separators. Each function starts the candidate
// buffer afresh and returns the number of items it added.
#pragma once

#include <string_view>

// The two date forms of year, month and day keys (2026n12y15, 2026-12-15,
// 2026.12.15): "2026年12月15日" and "二○二六年十二月十五日", the digit form
// first when date_digits_first is set. A key that breaks the form empties
// the buffer: 0.
int szbuf4(std::string_view keys);
// The month-day form of digits, 'y', digits, 'r' (5y1r: "5月1日"); 0 when the
// keys do not read so.
int szbuf6(std::string_view keys);
