// The save states the emulators themselves wrote (data/emulator-states/,
// built once as resources into the library orbandel_emulator_states, which
// the suites that use them link), and zlib's own gzip writer, for files the
// editor would never write.
#pragma once

#include <QByteArray>
#include <QString>

#include <zlib.h>

namespace EmulatorStates {

using namespace Qt::StringLiterals;

// The sample `name`'s bytes; a missing one ends the test.
QByteArray sample(const QString &name);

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
