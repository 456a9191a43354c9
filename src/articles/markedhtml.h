#pragma once

#include <QMetaType>
#include <QString>

// The HTML to read aloud and the placeholder that stands in it where
// reading starts ("##@@##"; empty: reading starts at the beginning).
struct MarkedHTML {
    QString marker;
    QString html;
};

Q_DECLARE_METATYPE(MarkedHTML)
