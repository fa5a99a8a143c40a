// The composition record `lumo` and the key state the engines share.
#pragma once

#include <atomic>
#include <cstdint>

struct LUMO {
  std::int64_t key_count;   // typed keys; 0 = not composing
  std::int64_t page_count;  // candidates on the shown page
  char keys[280];           // typed keys; 100.. digit save area, 270..277 work bytes
  char page_texts[600];     // texts of the shown page, separated by bytes <= 0x20
  char cand_line[600];      // the candidate line as the windows draw it
  char hint[200];           // UTF-8 hint line after a commit
  char out_text[300];       // GB text to commit in this key
  char pred_text[300];      // GB: the sentence the semicolon prompt found
  char pred_tail[300];      // GB: its part not typed yet
  std::uint8_t prev_page;   // 1 = page-up arrow active
  std::uint8_t next_page;   // 1 = page-down arrow active
};

extern LUMO lumo;

inline constexpr std::size_t kOutstrbufSize = 4000;
extern char outstrbuf0[kOutstrbufSize];  // UTF-8 reply text of the key service

extern std::int64_t kkey2;     // ' ' when Space came with Shift held
extern std::uint8_t sokey;     // system-key action of issyskey
extern char help1;             // universal code key
extern char zlkey;             // prompt key
extern std::uint8_t fhbz;      // semicolon state
extern std::uint8_t gbkbz;     // numbers-and-short-texts state
extern std::uint8_t sfhbz;     // symbol pages shown
extern std::int64_t sfh1;      // symbol page number
extern std::uint8_t lmdel;     // pending delete
extern std::uint8_t back1;     // re-dispatch after BackSpace
extern std::uint8_t escbz;     // Esc handled in this key
extern std::uint8_t xsd1;      // decimal-point state 0..5
extern std::int32_t fys;       // shown candidate page
extern std::int32_t hzcs;      // candidates in hzcbuf
extern char endbuf[300];       // last committed text (GB)
extern std::uint16_t endword;  // last GB character of endbuf
extern std::int64_t yjdhbz;    // prompt characters Space commits
extern std::int32_t dw1;       // short-text position
extern std::int64_t dww1;      // keeps the candidate window mapped
extern std::int64_t szbz10;    // number input state
extern std::uint8_t aazcbz1;   // candidates include automatic phrases
extern std::int32_t skeyout;   // soft-keyboard output kind
extern std::int32_t skoutbz;   // soft keyboard stored a text
extern std::uint8_t wParam9;   // low byte of the key, for paging
extern std::uint8_t szsj22;    // copy of word_choice for this key
extern std::int32_t lmstrat1;  // settings loaded by the key entry
extern std::int32_t qvsrfstbz1;  // 0 until the first key after start-up
extern std::atomic<int> inkeybz;  // a key reached the engines in this request
// Counts compositions, so the windows place the composition window once for
// each, however many keys arrived before its first paint.
extern std::atomic<std::uint32_t> composition_serial;
// After a key: a composition that began with it (from nothing, or after a
// commit that left keys composing) gets the next serial.
void note_composition(std::int64_t keys_before);
extern std::int64_t kkey3;     // repaint owed

// Soft-keyboard state the key entry reads and writes (owned by the soft
// keyboard, declared here so the engines need no window code).
extern std::uint8_t skbz;      // 1 = soft keyboard shown
extern std::int32_t skna;      // page kind
// 0 = repaint the keyboard; written by the key service and the main thread.
extern std::atomic<std::uint8_t> skbz0;
extern std::int32_t skdown;    // pressed-key state
extern std::int32_t bigkeysh;  // big keyboard's Shift state
extern std::int32_t keyskeybz;
extern std::int32_t keymousczbz;
