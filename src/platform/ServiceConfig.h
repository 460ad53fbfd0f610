#pragma once

#include <QString>
#include <QUrl>

// Where the loyalty service lives and how requests are keyed. The defaults come from the
// build; operators can point the app elsewhere at run time.
struct ServiceConfig {
    QString host;
    int port = 0;
    QString namespacePath;
    QString endpointPath;
    QString keyPrefix;
    QString webGatewayHost;
    int timeoutMs = 30000;

    static ServiceConfig fromBuild();
    // Applies KOVIRA_SERVICE_URL from the environment ("http://host:port") when set.
    static ServiceConfig fromBuildAndEnvironment();
    // Takes host and port from a base URL such as "http://10.0.0.5:8088"; false when the
    // text is not an http URL with a host.
    bool applyServiceUrl(const QString& baseUrl);

    // "http://host:port/QVTRShop/"
    QUrl namespaceUrl() const;
    // "http://host:port/Service.asmx?" (an empty query)
    QUrl endpointUrl() const;
};
