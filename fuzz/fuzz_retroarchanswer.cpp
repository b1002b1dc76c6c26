// RetroArch's answers, as the editor reads them, against a second reading
// written here from the protocol's words: an answer taken for the bytes of
// a read is the command's name, the address asked for, and exactly as many
// words of two hexadecimal digits as bytes asked for, each one of them; a
// refusal has "-1" after the address; a write is answered with the count
// written. The first input byte picks the address and the count; the rest
// is the answer. Any difference aborts.
#include "core/live/retroarchcommands.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdlib>

using namespace Core::RetroArchCommands;

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

// The answer's words, its one newline at the end left out.
QList<QByteArray> wordsOf(QByteArray answer)
{
    if (answer.endsWith('\n'))
        answer.chop(1);
    return answer.split(' ');
}

bool isHexByte(const QByteArray &word)
{
    bool ok = false;
    return word.size() == 2 && word.toUInt(&ok, 16) <= 0xff && ok && word[0] != '+' && word[0] != '-';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const quint32 wram = quint32(data[0] & 0x1f) * 0x100 + 0xbe;
    const int count = 1 + data[0] % 5;
    const QByteArray answer(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QList<QByteArray> words = wordsOf(answer);

    for (const Access access : {Access::MemoryMap, Access::SystemRam}) {
        const quint32 address = access == Access::MemoryMap ? WramBase + wram : wram;
        const QByteArray command = access == Access::MemoryMap ? "READ_CORE_MEMORY" : "READ_CORE_RAM";
        const ReadAnswer read = readAnswer(answer, access, wram, count);
        bool ok = false;
        switch (read.kind) {
        case ReadAnswer::Kind::Bytes:
            check(answer.size() <= LongestAnswer);
            check(read.bytes.size() == count && words.size() == count + 2);
            check(words[0] == command && words[1].toUInt(&ok, 16) == address && ok);
            for (int i = 0; i < count; ++i)
                check(isHexByte(words[i + 2]) && quint8(read.bytes[i]) == words[i + 2].toUInt(nullptr, 16));
            break;
        case ReadAnswer::Kind::NoMemory:
            check(read.bytes.isEmpty() && words.size() >= 3 && words[0] == command && words[2] == "-1");
            check(words[1].toUInt(&ok, 16) == address && ok);
            break;
        case ReadAnswer::Kind::Unfit:
            check(read.bytes.isEmpty());
            break;
        }
    }

    const WriteAnswer write = writeAnswer(answer, Access::MemoryMap, wram, count);
    if (write.kind == WriteAnswer::Kind::Written) {
        bool ok = false;
        check(words.size() == 3 && words[0] == "WRITE_CORE_MEMORY");
        check(words[1].toUInt(&ok, 16) == WramBase + wram && ok && words[2] == QByteArray::number(count));
    }

    const Status status = statusAnswer(answer);
    if (status.state == Status::State::Playing || status.state == Status::State::Paused)
        check(!status.system.isEmpty() && !status.system.contains(u','));
    if (status.state == Status::State::Contentless)
        check(status.system.isEmpty() && status.content.isEmpty());
    return 0;
}
