#pragma once

#include "support/LogCapture.h"
#include "state/Tools.h"
#include "state/store/CoreDataManager.h"
#include "support/PlatformFixture.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

// A store directory of its own per test, the app's log captured, and a way to look at the
// file with plain SQL behind the managers' backs.
class StoreFixture : public PlatformFixture {
protected:
    QString storeDir() const { return tempPath(QStringLiteral("Documents")); }
    QString storePath() const { return QDir(storeDir()).filePath("KoviraMom.sqlite"); }

    void logIn(const QString& phone) { Tools::setUserInfo({{"UserPhone", phone}}); }

    // The rows of a plain SQL query on the store file, each row's columns joined with "|"
    // (NULL shown as "<null>").
    QStringList sql(const QString& statement) const {
        QStringList rows;
        const QString name = QStringLiteral("inspect");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(storePath());
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(statement)) {
                    while (query.next()) {
                        QStringList columns;
                        for (int i = 0; i < query.record().count(); ++i) {
                            const QVariant value = query.value(i);
                            columns.append(value.isNull() ? QStringLiteral("<null>")
                                                          : value.toString());
                        }
                        rows.append(columns.join('|'));
                    }
                } else {
                    rows.append(QStringLiteral("error: ") + query.lastError().text());
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return rows;
    }

    LogCapture log;
};
