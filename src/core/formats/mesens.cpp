/*
 * Recognises a Mesen-S state inside RetroArch's MEM block and finds the WRAM in it. isMesenS
 * checks only the signature and the format's version at byte 7. locate then walks the fixed header
 * (the hash, the Game Boy flag and the name) and the length-prefixed blocks after it, stopping
 * where only zeros remain, and takes the WRAM 22 bytes into the second block. The offset it
 * returns is shifted by base, so it points into the whole content rather than into the MEM data.
 */
#include "core/formats/mesens.h"

#include "core/formats/bytes.h"
#include "core/formats/wram.h"

#include <QCoreApplication>

#include <algorithm>

namespace Core::MesenS {

namespace {

constexpr QByteArrayView Signature = "MSS";
constexpr quint32 FormatVersion = 9;
// The format's version follows "MSS" (3 bytes) and the emulator's version (4 bytes), so it sits at
// byte 7; the hash follows at 11, the flag at 51, and the name's length at 52.
constexpr qsizetype FormatAt = 3 + 4;
constexpr qsizetype HashAt = FormatAt + 4;
constexpr qsizetype HashSize = 40;
constexpr qsizetype GameBoyAt = HashAt + HashSize;
constexpr qsizetype NameLengthAt = GameBoyAt + 1;
// A file name; more is damage.
constexpr quint32 LongestName = 4096;
// The memory manager's block: 22 bytes of its own, the WRAM, 12 more.
constexpr qsizetype MemoryManagerBlock = 1;
constexpr qint64 MemoryManagerSize = 22 + Wram::Size + 12;
constexpr qint64 WramInBlock = 22;

} // namespace

bool isMesenS(QByteArrayView state)
{
    return state.startsWith(Signature) && state.size() >= FormatAt + 4
        && Bytes::readLe32(state, FormatAt) == FormatVersion;
}

Located locate(QByteArrayView state, qint64 base, const QString &frontend)
{
    const QString name = QStringLiteral("%1 (Mesen-S)").arg(frontend);
    if (state.size() < NameLengthAt + 4)
        return refused(name, cutOff(name));
    const QByteArrayView hash = state.sliced(HashAt, HashSize);
    // The flag must be 0 or 1; a larger value, or a hash with unprintable bytes, means this is not
    // a header the editor can read.
    if (!Bytes::isPrintable(hash) || state[GameBoyAt] > 1)
        return refused(name, damagedHeader(name));
    if (state[GameBoyAt] != 0)
        return refused(name, QCoreApplication::translate("Formats", "The %1 save state is of a Game Boy game.")
                                 .arg(name));
    const quint32 nameLength = Bytes::readLe32(state, NameLengthAt);
    qsizetype at = NameLengthAt + 4;
    if (nameLength > LongestName || state.size() - at < qsizetype(nameLength))
        return refused(name, damagedHeader(name));
    at += qsizetype(nameLength);
    // The blocks, to where only zeros are left.
    const auto zerosFrom = [&](qsizetype from) {
        return std::all_of(state.begin() + from, state.end(), [](char c) { return c == '\0'; });
    };
    qsizetype block = 0;
    qint64 wram = -1;
    // Trailing zeros are the room the core reserved, not blocks; checking for them first keeps a
    // zero u32 there from being read as an empty block.
    while (at < state.size() && !zerosFrom(at)) {
        if (state.size() - at < 4)
            return refused(name, cutOff(name));
        const qint64 length = Bytes::readLe32(state, at);
        at += 4;
        if (state.size() - at < length)
            return refused(name, cutOff(name));
        // Block 1 is the second block when counting from 0. Its length must be exactly 22 + WRAM +
        // 12, or the fixed 22-byte step would not land on the WRAM.
        if (block == MemoryManagerBlock) {
            if (length != MemoryManagerSize)
                return refused(name, wramSizeWrong(name));
            wram = at + WramInBlock;
        }
        at += qsizetype(length);
        ++block;
    }
    // There is no second block, so the state ends before the memory manager.
    if (wram < 0)
        return refused(name, cutOff(name));
    return found(name, base + wram);
}

} // namespace Core::MesenS
