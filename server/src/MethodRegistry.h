#pragma once

#include "Database.h"

#include <QHash>
#include <QJsonObject>
#include <QStringList>

#include <functional>

class CallContext;

// One service method: the parameter elements it needs (besides "version" and "key"),
// whether it writes, and its handler. A writing method runs in a write transaction from
// its first read, so what it read cannot change before it writes.
struct MethodEntry {
    QString name;
    QStringList params;
    Transaction::Mode mode = Transaction::Mode::Read;
    std::function<QJsonObject(CallContext&)> handler;
    // Hashes a password: tens of milliseconds of CPU. Such calls never take all the workers.
    bool slow = false;
};

class MethodRegistry final {
public:
    void add(MethodEntry entry);
    const MethodEntry* find(const QString& name) const;
    bool isSlow(const QString& name) const;
    QStringList names() const;

private:
    QHash<QString, MethodEntry> m_methods;
};

// Reply dictionaries: "Msg" carries the result code as text.
namespace Reply {

QJsonObject msg(const char* code);
// A refusal with the text the screens show ("MarkWord").
QJsonObject failure(const char* code, const QString& markWord);

} // namespace Reply
