#pragma once

#include "state/store/ManagedObject.h"

#include <QList>
#include <QString>

struct AttributeDescription;

// The attributes both activity entities share, each filled from the reply key of the same
// name with a capital first letter ("Image", "Picture", "Title", "Contents").
class ActivityEntity : public ManagedObject {
public:
    QString image;
    QString picture;
    QString title;
    QString contents;

protected:
    static QList<AttributeDescription> activityAttributes();
};
