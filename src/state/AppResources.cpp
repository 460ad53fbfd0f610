#include "state/AppResources.h"

#include "state/PropertyList.h"

#include <QFile>

// The resources are compiled into a static library, whose resources register only when
// something refers to them. (Q_INIT_RESOURCE cannot stand in a namespace.)
static void registerCoreResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(core);
        return true;
    }();
    Q_UNUSED(registered);
}

QString AppResources::pathForResource(const QString& name, const QString& type) {
    registerCoreResources();
    const QString path = QStringLiteral(":/data/%1.%2").arg(name, type);
    return QFile::exists(path) ? path : QString();
}

QStringList AppResources::bankList() {
    const QString path = pathForResource(QStringLiteral("BankList"), QStringLiteral("plist"));
    QStringList banks;
    if (path.isEmpty())
        return banks;
    for (const QVariant& entry : PropertyList::readFile(path).toList())
        if (entry.typeId() == QMetaType::QString)
            banks.append(entry.toString());
    return banks;
}
