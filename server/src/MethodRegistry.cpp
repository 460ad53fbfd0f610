/*
 * Keeps the service methods in a hash keyed by name, so a call's method name resolves to its entry
 * in one lookup. isSlow and names build on find and the hash's keys. The Reply helpers build the
 * dictionaries the handlers return.
 */
#include "MethodRegistry.h"

#include <algorithm>

void MethodRegistry::add(MethodEntry entry) {
    Q_ASSERT(!m_methods.contains(entry.name));
    // The key is copied first so that it does not refer into the entry that insert moves from.
    const QString name = entry.name;
    m_methods.insert(name, std::move(entry));
}

const MethodEntry* MethodRegistry::find(const QString& name) const {
    const auto it = m_methods.constFind(name);
    return it == m_methods.cend() ? nullptr : &it.value();
}

bool MethodRegistry::isSlow(const QString& name) const {
    const MethodEntry* entry = find(name);
    return entry && entry->slow;
}

QStringList MethodRegistry::names() const {
    QStringList list = m_methods.keys();
    std::sort(list.begin(), list.end());
    return list;
}

QJsonObject Reply::msg(const char* code) {
    return QJsonObject{{QStringLiteral("Msg"), QString::fromLatin1(code)}};
}

QJsonObject Reply::failure(const char* code, const QString& markWord) {
    return QJsonObject{{QStringLiteral("Msg"), QString::fromLatin1(code)},
                       {QStringLiteral("MarkWord"), markWord}};
}
