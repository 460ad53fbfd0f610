#pragma once

#include <QString>
#include <QStringList>

// The data files among the app's resources: the bank list and the area files.
class AppResources {
public:
    AppResources() = delete;

    // The resource path of name.type (":/data/city.plist"), or an empty text when the app
    // has no such resource.
    static QString pathForResource(const QString& name, const QString& type);

    // The bank names of "BankList", in display order; empty when the resource is missing or
    // unreadable. Entries that are not texts are left out.
    static QStringList bankList();
};
