#include "core/files/windowspath.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace Core {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// What follows a root (a drive's "C:" or a share's "\\server\share"): its
// names, with empty ones and "." left out and each ".." taking the name
// before it away, as Windows does with a path that is not in the extended
// form. A ".." at the root stays at the root. Done by hand: QDir's
// cleanPath keeps a leading "//" on Windows alone.
QString cleanTail(const QString &tail)
{
    QStringList names;
    for (const QString &name : tail.split(u'\\', Qt::SkipEmptyParts)) {
        if (name == u".")
            continue;
        if (name == u"..") {
            if (!names.isEmpty())
                names.removeLast();
            continue;
        }
        names.append(name);
    }
    return u'\\' + names.join(u'\\');
}

} // namespace

QString extendedLengthPath(const QString &path)
{
    QString native = path;
    native.replace(u'/', u'\\');
    if (native.startsWith(u"\\\\?\\") || native.startsWith(u"\\\\.\\"))
        return native;

    if (native.startsWith(u"\\\\")) {
        // \\server\share, then the rest; without a share it names no file.
        const qsizetype server = native.indexOf(u'\\', 2);
        if (server <= 2)
            return native;
        qsizetype share = native.indexOf(u'\\', server + 1);
        if (share == server + 1)
            return native;
        if (share < 0)
            share = native.size();
        return u"\\\\?\\UNC\\"_s + native.mid(2, share - 2) + cleanTail(native.mid(share));
    }

    if (native.size() >= 3 && isAsciiLetter(native[0]) && native[1] == u':' && native[2] == u'\\')
        return u"\\\\?\\"_s + native.left(2) + cleanTail(native.mid(2));

    return native;
}

} // namespace Core
