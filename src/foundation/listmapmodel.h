#pragma once

#include <QList>
#include <QMetaType>
#include <QVariantMap>

// A list of record maps, the form in which lists of records travel between
// the subsystems.
typedef QList<QVariantMap> ListMapModel;
