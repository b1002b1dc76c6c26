/*
 * Returns the bytes of a sample save state kept under the resource prefix :/emulator-states/.
 */
#include "emulatorstates.h"

#include <QFile>

namespace EmulatorStates {

QByteArray sample(const QString &name)
{
    QFile file(u":/emulator-states/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no sample %s", qPrintable(name));
    return file.readAll();
}

} // namespace EmulatorStates
