// The save states the emulators themselves wrote (data/emulator-states/,
// built into the suites that use them as resources), and zlib's own gzip
// writer, for files the editor would never write.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zlib.h>

namespace EmulatorStates {

using namespace Qt::StringLiterals;

inline QByteArray sample(const QString &name)
{
    QFile file(u":/emulator-states/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no sample %s", qPrintable(name));
    return file.readAll();
}

inline QByteArray gzipWithZlib(const QByteArray &content, int level = Z_DEFAULT_COMPRESSION)
{
    z_stream stream {};
    if (deflateInit2(&stream, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&stream, uLong(content.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(content.constData()));
    stream.avail_in = uInt(content.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(out.size() - qsizetype(stream.avail_out));
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

} // namespace EmulatorStates
