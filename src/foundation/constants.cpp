#include "foundation/constants.h"

#include "foundation/editionconfig.h"

namespace Constants {

const QString &cmBaseUrl()
{
    static const QString v = QStringLiteral("http://") + EditionConfig::cmServerHost() + QStringLiteral("/cm/");
    return v;
}

const QString &searchBaseUrl()
{
    static const QString v = QStringLiteral("http://") + EditionConfig::searchServiceHost();
    return v;
}

const QString &searchSuggestionsUrl()
{
    static const QString v = searchBaseUrl() + QStringLiteral("/index.php/search/suggestions/");
    return v;
}

const QString &searchResultsUrl()
{
    static const QString v = searchBaseUrl() + QStringLiteral("/index.php/search/results");
    return v;
}

const QString &searchAccountPassword()
{
    static const QString v = EditionConfig::searchAccountPassword();
    return v;
}

const QString &pdfStamperUrl()
{
    static const QString v = QStringLiteral("http://") + EditionConfig::contentServerHost()
        + QStringLiteral("/pdfstamper/pdfstamper.php?username=%1&firstname=%2&lastname=%3&issue=%4&fileName=%5");
    return v;
}

const QString &classPlatformUserItemsUrl()
{
    static const QString v = QStringLiteral("http://") + EditionConfig::classPlatformHost()
        + QStringLiteral("/sibrelo/servizi/getUserItemsExtended.action?email=");
    return v;
}

const QString &webviewRedirectUrl()
{
    static const QString v = QStringLiteral("https://") + EditionConfig::editionSiteHost()
        + QStringLiteral("/webservices/trovel/webviewredirect/index.php?token=%1&lang=%2");
    return v;
}

const QString &publisherToolListUrl()
{
    static const QString v = cmBaseUrl() + QStringLiteral("resources/list?id_utente=%1&app_type_name=PUBLIMO");
    return v;
}

} // namespace Constants
