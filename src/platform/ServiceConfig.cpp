/*
 * Builds the service location from values compiled into the build, optionally overridden from the
 * environment. From host, port and paths it derives the addresses the app calls. Timeouts and the
 * reply size limit keep the struct's defaults.
 */
#include "platform/ServiceConfig.h"

#include "BuildConfig.h"

ServiceConfig ServiceConfig::fromBuild() {
    ServiceConfig config;
    config.host = QString::fromUtf8(BuildConfig::serviceHost);
    config.port = BuildConfig::servicePort;
    config.namespacePath = QString::fromUtf8(BuildConfig::namespacePath);
    config.endpointPath = QString::fromUtf8(BuildConfig::endpointPath);
    config.keyPrefix = QString::fromUtf8(BuildConfig::keyPrefix);
    config.webGatewayHost = QString::fromUtf8(BuildConfig::webGatewayHost);
    return config;
}

ServiceConfig ServiceConfig::fromBuildAndEnvironment() {
    ServiceConfig config = fromBuild();
    // An unset or empty variable, or one applyServiceUrl rejects, leaves the build values in
    // place.
    const QString fromEnvironment = qEnvironmentVariable("KOVIRA_SERVICE_URL");
    if (!fromEnvironment.isEmpty())
        config.applyServiceUrl(fromEnvironment);
    return config;
}

bool ServiceConfig::applyServiceUrl(const QString& baseUrl) {
    const QUrl url(baseUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty())
        return false;
    const bool gatewayFollows =
        webGatewayHost.compare(serviceAuthority(), Qt::CaseInsensitive) == 0;
    host = url.host();
    // A URL without a port gets 80, the http default.
    port = url.port(80);
    if (gatewayFollows)
        webGatewayHost = serviceAuthority();
    return true;
}

QString ServiceConfig::serviceAuthority() const {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    return url.authority();
}

QString ServiceConfig::webGatewayPageAddress() const {
    return QStringLiteral("http://%1/gw/index.aspx?").arg(webGatewayHost);
}

QUrl ServiceConfig::namespaceUrl() const {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(namespacePath);
    return url;
}

QUrl ServiceConfig::endpointUrl() const {
    QUrl url = namespaceUrl();
    // Only the path differs from the namespace URL; scheme, host and port are shared.
    url.setPath(endpointPath);
    // An empty query, unlike none, is written out as a trailing "?".
    url.setQuery(QStringLiteral(""));
    return url;
}
