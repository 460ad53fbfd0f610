#pragma once

#include "DemoData.h"
#include "KoviraService.h"

#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

// The substitute service with its demo shop, running in this process on a free loopback
// port with a temporary database, and the app's seams pointed at it: real HTTP, real timers,
// the user defaults and the picture cache in the temporary folder.
class DemoSession final {
public:
    DemoSession();
    ~DemoSession();
    Q_DISABLE_COPY_MOVE(DemoSession)

    bool start(QString* error);

    const DemoData::Report& report() const { return m_report; }
    // The demo login of the given UserLogin answer and role ("1" and the owner first).
    DemoData::Login login(const QString& rolePrefix) const;
    QUrl baseUrl() const { return m_service ? m_service->baseUrl() : QUrl(); }
    // The running service, for tests that look into its database; null before start().
    KoviraService* service() const { return m_service.get(); }
    // The six-digit code of the latest SMS the service sent to the phone (a password reset or
    // an exchange code), as the person holding that phone would read it; empty when none.
    QString lastSmsCode(const QString& phone) const {
        return m_service ? m_service->lastSmsCode(phone) : QString();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<KoviraService> m_service;
    DemoData::Report m_report;
};

// Calls a method of the service as the app sends it (with the day's request key) and waits
// up to timeoutMs for the answer: the decoded reply, or an empty map after a failure.
QVariantMap callServiceAndWait(const QString& method, QVariantMap params, int timeoutMs = 20000);

// Runs the event loop until condition holds or timeoutMs pass; true when it holds.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs);
