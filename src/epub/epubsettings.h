#pragma once

// Reading settings shared by the EPUB view and its tool bar. The font type
// values are the row numbers of the tool bar's font list.
enum EPubFontType { DefaultFont = 0, SansSerifFont = 1, SerifFont = 2, EasyReadingFont = 3 };
enum EPubFontCase { NormalCase = 0, LowerCase = 1, UpperCase = 2 };
enum EPubFontMode { DayMode = 0, NightMode = 1 };
