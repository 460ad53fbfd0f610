#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

// One of the app's drawings turned about its centre, as the open and close indicators of the
// record lists show their arrow turned by half a turn while open.
QIcon turnedIcon(const QString& name, const QSize& size, qreal degrees);
