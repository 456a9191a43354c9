#pragma once

#include <QString>

// The class-management server's date text ("dd MMM yyyy hh:mm:ss", English
// month abbreviation, optionally followed by " GMT", in UTC) to seconds since
// 1970-01-01 UTC; 4294967295 for a text that does not parse.
uint parseServerDate(QString date);

// The other way round, as the server writes its dates.
QString formatServerDate(uint secondsSinceEpoch);
