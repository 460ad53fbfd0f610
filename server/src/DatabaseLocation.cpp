#include "DatabaseLocation.h"

#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

std::optional<DatabaseLocation> DatabaseLocation::parse(const QString& text, QString* error) {
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return std::nullopt;
    };
    DatabaseLocation location;
    const bool postgres = text.startsWith(QLatin1String("postgresql://")) ||
                          text.startsWith(QLatin1String("postgres://"));
    if (!postgres) {
        if (text.trimmed().isEmpty())
            return fail(QStringLiteral("no database given"));
        if (text.contains(QLatin1String("://")))
            return fail(QStringLiteral("%1: only postgresql:// addresses and file paths are "
                                       "databases")
                            .arg(text));
        location.path = QFileInfo(text).absoluteFilePath();
        return location;
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return fail(QStringLiteral("%1 is not a postgresql://user@host:port/name address")
                        .arg(QUrl(text).toString(QUrl::RemovePassword)));
    location.backend = Backend::Postgres;
    location.host = url.host();
    location.port = url.port(5432);
    location.user = url.userName(QUrl::FullyDecoded);
    location.password = url.password(QUrl::FullyDecoded);
    location.name = url.path(QUrl::FullyDecoded).mid(1);
    if (location.name.isEmpty() || location.name.contains(u'/'))
        return fail(QStringLiteral("%1 names no database (postgresql://user@host:port/name)")
                        .arg(url.toString(QUrl::RemovePassword)));
    if (location.port <= 0 || location.port > 65535)
        return fail(
            QStringLiteral("%1: the port is not a port").arg(url.toString(QUrl::RemovePassword)));
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        // The connection parameters are written "key=value;..." for the driver.
        if (key.isEmpty() || value.contains(u';') || value.contains(u' ') || key.contains(u'='))
            return fail(QStringLiteral("connection parameter \"%1\" cannot be passed on").arg(key));
        location.parameters.append({key, value});
    }
    return location;
}

QString DatabaseLocation::describe() const {
    if (backend == Backend::Sqlite)
        return path;
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setHost(host);
    url.setPort(port);
    url.setUserName(user);
    url.setPath(QStringLiteral("/") + name);
    QUrlQuery query;
    for (const auto& [key, value] : parameters)
        query.addQueryItem(key, value);
    url.setQuery(query);
    return url.toString();
}
