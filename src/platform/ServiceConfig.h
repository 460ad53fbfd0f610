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
    // "host" or "host:port" of the web gateway page.
    QString webGatewayHost;
    // Longest silence of the service within a call.
    int timeoutMs = 30000;
    // Longest a whole call may take, however steadily the reply trickles in.
    int deadlineMs = 30000;
    // Replies are small JSON texts; anything near this size is not the service answering.
    qint64 maxReplyBytes = 4 * 1024 * 1024;

    static ServiceConfig fromBuild();
    // Applies KOVIRA_SERVICE_URL from the environment ("http://host:port") when set.
    static ServiceConfig fromBuildAndEnvironment();
    // Takes host and port from a base URL such as "http://10.0.0.5:8088"; false when the
    // text is not an http URL with a host. A web gateway served by the service itself (its
    // host being the service's "host:port") moves along with it.
    bool applyServiceUrl(const QString& baseUrl);

    // "host:port" of the service.
    QString serviceAuthority() const;
    // The web gateway page, ready for its phone parameter: "http://<gateway host>/gw/index.aspx?"
    QString webGatewayPageAddress() const;

    // "http://host:port/QVTRShop/"
    QUrl namespaceUrl() const;
    // "http://host:port/Service.asmx?" (an empty query)
    QUrl endpointUrl() const;
};
