// Prediction: the last one to four characters typed are looked up in the
// sentence memory (then the hot words and article texts), and the text that
// followed them there becomes the predicted continuation. In big-keyboard
// mode the same key also lists the characters that followed them.
#pragma once

#include <cstddef>
#include <cstdint>

// The continuation holds at most this many bytes.
inline constexpr std::size_t kPredictionMax = 48;
// Texts of more characters give no prediction.
inline constexpr std::size_t kPredictionKeyMaxChars = 10;
// Entries of the next-character list: from the memory, and in all.
inline constexpr int kNextFromMemory = 7;
inline constexpr int kNextMax = 12;

// Prediction for the last characters of text into out (at least 50 bytes);
// out is emptied first and stays empty when predict is 0.
void lmyj(const char* text, char* out, std::uint8_t predict, char* block);
