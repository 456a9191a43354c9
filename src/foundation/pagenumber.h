#pragma once

#include <QString>

// A page number as written in page file names and page URLs: decimal,
// left-padded with "0" to the edition's width, never truncated.
QString formatPageNumber(int page);
