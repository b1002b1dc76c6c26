#include "windowspath.h"

#include <QDir>

namespace Process {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// What follows a root (a drive's "C:" or a share's "\\server\share"), with
// "." and ".." resolved and separators single, starting with "\". QDir's
// cleanPath, given a path that begins with one "/", works the same on every
// platform; it keeps a ".." that would climb above the root, which Windows
// drops too: so it goes here as well.
QString cleanTail(QString tail)
{
    tail.replace(u'\\', u'/');
    tail = QDir::cleanPath(u'/' + tail);
    while (tail == u"/.." || tail.startsWith(u"/../"))
        tail.remove(0, 3);
    if (tail.isEmpty())
        tail = u"/"_qs;
    return tail.replace(u'/', u'\\');
}

} // namespace

QString ExtendedLengthPath(const QString &path)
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
        return u"\\\\?\\UNC\\"_qs + native.mid(2, share - 2) + cleanTail(native.mid(share));
    }

    if (native.size() >= 3 && isAsciiLetter(native[0]) && native[1] == u':' && native[2] == u'\\')
        return u"\\\\?\\"_qs + native.left(2) + cleanTail(native.mid(2));

    return native;
}

} // namespace Process
