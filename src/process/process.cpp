#include "process.h"

#include "numbers.h"
#include "savestatefile.h"

#include <QDir>

namespace Process {

namespace {

// Shows the busy pointer for as long as it lives.
class BusyPointer
{
public:
    explicit BusyPointer(Editor &editor) : m_editor(editor) { m_editor.setBusy(true); }
    ~BusyPointer() { m_editor.setBusy(false); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    Editor &m_editor;
};

QString cannot(const char *verb, const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot %1 file %2:\n%3")
        .arg(QLatin1StringView(verb), QDir::toNativeSeparators(path), reason);
}

QString counterName(Counter counter)
{
    switch (counter) {
    case Counter::Lives: return QStringLiteral("lives");
    case Counter::Coins: return QStringLiteral("coins");
    case Counter::DragonCoins: return QStringLiteral("dragon coins");
    case Counter::Stars: return QStringLiteral("stars");
    }
    return {};
}

QString noStoredForm(const FieldMapEntry &entry, const QString &text)
{
    const QString range = QStringLiteral("a number from %1 to %2")
                              .arg(entry.shownOffset)
                              .arg(entry.maximum);
    if (text.trimmed().isEmpty())
        return QStringLiteral("The %1 field is empty; it must hold %2.").arg(counterName(entry.counter), range);
    return QStringLiteral("The %1 field holds \"%2\", which cannot be stored; it must hold %3.")
        .arg(counterName(entry.counter), text, range);
}

using Texts = std::array<QString, CounterCount>;

// The texts the fields show for the counters in an open save state; false,
// with the file's errorString() set, when a byte cannot be read.
bool readTexts(SaveStateFile &file, Texts &texts)
{
    for (const FieldMapEntry &entry : FieldMap) {
        if (!entry.read)
            continue;
        const std::optional<quint8> stored = file.readByte(entry.offset());
        if (!stored)
            return false;
        texts[std::size_t(entry.counter)] = ShownText(entry, *stored);
    }
    return true;
}

void showTexts(Editor &editor, const Texts &texts)
{
    for (const FieldMapEntry &entry : FieldMap) {
        if (entry.read)
            editor.setFieldText(entry.counter, texts[std::size_t(entry.counter)]);
    }
}

} // namespace

Outcome LoadState(const QString &path, Editor &editor)
{
    if (path.isEmpty())
        return {};

    BusyPointer busy(editor);
    SaveStateFile file;
    if (QString why = file.open(path, SaveStateFile::Mode::Read); !why.isEmpty())
        return {cannot("read", path, why)};
    Texts texts;
    if (!readTexts(file, texts) || !file.close())
        return {cannot("read", path, file.errorString())};

    // Every byte was read before any field changes, so a failure above
    // leaves the fields as they were.
    showTexts(editor, texts);
    return {};
}

Outcome StoreState(const QString &path, Editor &editor)
{
    if (path.isEmpty())
        return {};

    // Every byte is settled before the file is opened, so a refusal writes none.
    std::array<quint8, FieldMap.size()> bytes{};
    for (std::size_t i = 0; i < FieldMap.size(); ++i) {
        const QString text = editor.fieldText(FieldMap[i].counter);
        const std::optional<quint8> stored = StoredByte(FieldMap[i], text);
        if (!stored)
            return {cannot("save", path, noStoredForm(FieldMap[i], text))};
        bytes[i] = *stored;
    }

    BusyPointer busy(editor);
    SaveStateFile file;
    if (QString why = file.open(path, SaveStateFile::Mode::ReadWrite); !why.isEmpty())
        return {cannot("save", path, why)};
    for (std::size_t i = 0; i < FieldMap.size(); ++i) {
        if (!file.writeByte(FieldMap[i].offset(), bytes[i])) {
            return {cannot("save", path,
                           QStringLiteral("%1\nOnly %2 of the %3 bytes were written.")
                               .arg(file.errorString())
                               .arg(i)
                               .arg(FieldMap.size()))};
        }
    }

    // The counters are read back through the same descriptor, so the fields
    // show what the file now holds without opening it a second time.
    Texts texts;
    const bool readBack = readTexts(file, texts);
    const QString readError = file.errorString();
    if (!file.close())
        return {cannot("save", path, file.errorString())};
    if (!readBack) {
        return {QStringLiteral("The counters were saved, but reading them back failed.\n")
                + cannot("read", path, readError)};
    }
    showTexts(editor, texts);
    return {};
}

} // namespace Process
