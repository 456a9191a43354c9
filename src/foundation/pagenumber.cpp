/*
 * Pads on the left: at width 4, page 12 becomes "0012".
 */
#include "foundation/pagenumber.h"

#include "foundation/editionconfig.h"

QString formatPageNumber(int page)
{
    return QString::number(page, 10).rightJustified(EditionConfig::getPageNumberDigits(), QLatin1Char('0'));
}
