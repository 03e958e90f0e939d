#pragma once

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace chatdesk {

// A JSON object whose keys go out in the order they were written; QJsonObject sorts them.
using JsonFields = QList<QPair<QString, QJsonValue>>;

// The compact JSON text of the object.
QString jsonText(const JsonFields &fields);

} // namespace chatdesk
