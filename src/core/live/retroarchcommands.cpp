#include "core/live/retroarchcommands.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace Core::RetroArchCommands {

namespace {

QByteArrayView readCommand(Access access)
{
    return access == Access::MemoryMap ? "READ_CORE_MEMORY" : "READ_CORE_RAM";
}

QByteArrayView writeCommand(Access access)
{
    return access == Access::MemoryMap ? "WRITE_CORE_MEMORY" : "WRITE_CORE_RAM";
}

quint32 addressOf(Access access, quint32 wram)
{
    return access == Access::MemoryMap ? WramBase + wram : wram;
}

QByteArray hex(quint32 value)
{
    return QByteArray::number(value, 16);
}

QByteArray withBytes(QByteArray line, QByteArrayView bytes)
{
    for (const char byte : bytes)
        line += ' ' + QByteArray::number(static_cast<unsigned char>(byte), 16).rightJustified(2, '0');
    return line;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A hexadecimal number of up to eight digits, as RetroArch prints an address.
bool readHex(QByteArrayView text, quint32 *value)
{
    if (text.isEmpty() || text.size() > 8 || !std::all_of(text.begin(), text.end(), isHexDigit))
        return false;
    bool ok = false;
    *value = text.toUInt(&ok, 16);
    return ok;
}

// The answer's one line, without its newline; empty where the datagram is
// too long, holds a control character, or more than one line.
QByteArrayView lineOf(QByteArrayView answer)
{
    if (answer.size() > LongestAnswer)
        return {};
    if (answer.endsWith('\n'))
        answer.chop(1);
    const bool plain = std::all_of(answer.begin(), answer.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte != 0x7f;
    });
    return plain ? answer : QByteArrayView();
}

// The line's words, split at single spaces: all of them, where there are at
// most `most`; none where there are more, or an empty one (two spaces, or a
// space at either end), which RetroArch does not write.
QList<QByteArrayView> wordsOf(QByteArrayView line, qsizetype most)
{
    QList<QByteArrayView> words;
    qsizetype from = 0;
    while (words.size() < most) {
        const qsizetype space = line.indexOf(' ', from);
        const QByteArrayView word = line.sliced(from, (space < 0 ? line.size() : space) - from);
        if (word.isEmpty())
            return {};
        words << word;
        if (space < 0)
            return words;
        from = space + 1;
    }
    return {};
}

// What follows "COMMAND ADDRESS " in the line, where it begins so with the
// command and the address asked for (compared as numbers); nothing where it
// does not.
std::optional<QByteArrayView> afterAddress(QByteArrayView line, QByteArrayView command, quint32 address)
{
    if (!line.startsWith(command) || line.size() <= command.size() || line[command.size()] != ' ')
        return std::nullopt;
    const QByteArrayView rest = line.sliced(command.size() + 1);
    const qsizetype space = rest.indexOf(' ');
    quint32 echoed = 0;
    if (space <= 0 || !readHex(rest.first(space), &echoed) || echoed != address)
        return std::nullopt;
    return rest.sliced(space + 1);
}

// Whether the line is the command, the address asked for, and then `words`
// words (all that follow); those words, or none where it is not.
QList<QByteArrayView> afterCommand(QByteArrayView line, QByteArrayView command, quint32 address, qsizetype words)
{
    const std::optional<QByteArrayView> after = afterAddress(line, command, address);
    const QList<QByteArrayView> all = after ? wordsOf(*after, words) : QList<QByteArrayView>();
    return all.size() == words ? all : QList<QByteArrayView>();
}

// Whether the line is RetroArch's refusal of the command at that address:
// "-1" after them, then its reason in words, if any.
bool isRefusal(QByteArrayView line, QByteArrayView command, quint32 address)
{
    const std::optional<QByteArrayView> after = afterAddress(line, command, address);
    return after && (*after == "-1" || after->startsWith("-1 "));
}

} // namespace

QByteArray status()
{
    return "GET_STATUS\n";
}

QByteArray read(Access access, quint32 wram, int count)
{
    return readCommand(access).toByteArray() + ' ' + hex(addressOf(access, wram)) + ' ' + QByteArray::number(count)
        + '\n';
}

QByteArray write(Access access, quint32 wram, QByteArrayView bytes)
{
    return withBytes(writeCommand(access).toByteArray() + ' ' + hex(addressOf(access, wram)), bytes) + '\n';
}

bool writeIsAnswered(Access access)
{
    return access == Access::MemoryMap;
}

ReadAnswer readAnswer(QByteArrayView answer, Access access, quint32 wram, int count)
{
    const QByteArrayView line = lineOf(answer);
    const quint32 address = addressOf(access, wram);
    if (isRefusal(line, readCommand(access), address))
        return {ReadAnswer::Kind::NoMemory, {}};
    const QList<QByteArrayView> words = afterCommand(line, readCommand(access), address, count);
    if (count <= 0 || words.size() != count)
        return {};
    QByteArray bytes;
    for (const QByteArrayView word : words) {
        quint32 value = 0;
        if (word.size() != 2 || !readHex(word, &value))
            return {};
        bytes += char(value);
    }
    return {ReadAnswer::Kind::Bytes, bytes};
}

WriteAnswer writeAnswer(QByteArrayView answer, Access access, quint32 wram, int count)
{
    const QByteArrayView line = lineOf(answer);
    const quint32 address = addressOf(access, wram);
    if (isRefusal(line, writeCommand(access), address))
        return {WriteAnswer::Kind::NoMemory};
    // The number of bytes written, and nothing after it.
    const QList<QByteArrayView> words = afterCommand(line, writeCommand(access), address, 1);
    if (words.size() != 1 || words[0] != QByteArray::number(count))
        return {};
    return {WriteAnswer::Kind::Written};
}

Status statusAnswer(QByteArrayView answer)
{
    const QByteArrayView line = lineOf(answer);
    if (line == "GET_STATUS CONTENTLESS")
        return {Status::State::Contentless, {}, {}, {}};
    Status status;
    QByteArrayView rest;
    if (line.startsWith("GET_STATUS PLAYING ")) {
        status.state = Status::State::Playing;
        rest = line.sliced(qsizetype(sizeof "GET_STATUS PLAYING ") - 1);
    } else if (line.startsWith("GET_STATUS PAUSED ")) {
        status.state = Status::State::Paused;
        rest = line.sliced(qsizetype(sizeof "GET_STATUS PAUSED ") - 1);
    } else {
        return {};
    }
    // The console, the game's file name (which may hold commas), and its
    // checksum last.
    const qsizetype comma = rest.indexOf(',');
    if (comma <= 0)
        return {};
    status.system = QString::fromUtf8(rest.first(comma));
    QByteArrayView content = rest.sliced(comma + 1);
    if (const qsizetype hash = content.lastIndexOf(",crc32="); hash >= 0) {
        status.crc = QString::fromUtf8(content.sliced(hash + qsizetype(sizeof ",crc32=") - 1)).toLower();
        content = content.first(hash);
    }
    status.content = QString::fromUtf8(content);
    return status;
}

bool sameGame(const Status &a, const Status &b)
{
    return a.system == b.system && a.content == b.content && a.crc == b.crc;
}

} // namespace Core::RetroArchCommands
