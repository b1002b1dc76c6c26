#include "core/formats/zipsplice.h"

#include "core/formats/bytes.h"
#include "core/formats/compression.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>
#include <tuple>
#include <utility>

namespace Core::Archive {

namespace {

using Bytes::readLe32;
using Bytes::readLe64;

constexpr quint32 LocalSignature = 0x04034b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 End64Signature = 0x06064b50;
constexpr quint32 End64LocatorSignature = 0x07064b50;
constexpr quint32 DescriptorSignature = 0x08074b50;

constexpr qsizetype LocalSize = 30;
constexpr qsizetype CentralSize = 46;
constexpr qsizetype EndSize = 22;
constexpr qsizetype End64LocatorSize = 20;
constexpr qsizetype End64Size = 56;
constexpr qsizetype LongestComment = 0xffff;

constexpr quint16 Zip64ExtraId = 0x0001;
constexpr quint16 Encrypted = 1 << 0;
constexpr quint16 HasDataDescriptor = 1 << 3;
constexpr quint16 MethodStored = 0;
constexpr quint16 MethodDeflated = 8;
// A 32-bit field that says its value stands in the ZIP64 extra field.
constexpr quint32 InZip64 = 0xffffffff;

quint16 readLe16(QByteArrayView data, qsizetype at)
{
    const auto *u = reinterpret_cast<const unsigned char *>(data.data() + at);
    return quint16(u[0] | u[1] << 8);
}

void putLe64(QByteArray *out, qsizetype at, quint64 value)
{
    Bytes::putLe32(out, at, quint32(value));
    Bytes::putLe32(out, at + 4, quint32(value >> 32));
}

QString damaged(const QString &why)
{
    return QCoreApplication::translate("Formats", "The ZIP archive is damaged: %1.").arg(why);
}

QString inconsistent()
{
    return damaged(QCoreApplication::translate("Formats", "its directory does not agree with its entries"));
}

// Whether [at, at + length) lies within `size` bytes.
bool within(qint64 at, qint64 length, qint64 size)
{
    return at >= 0 && length >= 0 && at <= size && length <= size - at;
}

// The data of the ZIP64 extra field among the extra fields at [at, at + length),
// or -1 where there is none.
qsizetype zip64Data(QByteArrayView archive, qsizetype at, qsizetype length, qsizetype *size)
{
    for (qsizetype field = at; field + 4 <= at + length;) {
        const quint16 id = readLe16(archive, field);
        const qsizetype fieldSize = readLe16(archive, field + 2);
        if (field + 4 + fieldSize > at + length)
            return -1;
        if (id == Zip64ExtraId) {
            *size = fieldSize;
            return field + 4;
        }
        field += 4 + fieldSize;
    }
    return -1;
}

// A 32-bit field of a header and, where it says so, the 64-bit value in the
// header's ZIP64 extra field that stands for it.
struct Field
{
    qsizetype at = -1; // where the value stands
    bool wide = false; // 8 bytes there rather than 4
    quint64 value = 0;
};

// The fields `at` of a header whose ZIP64 extra field lies at
// [extra, extra + extraSize), in the order the extra field keeps them.
bool readFields(QByteArrayView archive, std::initializer_list<qsizetype> at, qsizetype extra, qsizetype extraSize,
                QList<Field> *fields)
{
    qsizetype next = extra;
    for (const qsizetype field : at) {
        const quint32 value = readLe32(archive, field);
        if (value != InZip64) {
            fields->append({field, false, value});
            continue;
        }
        if (extra < 0 || next + 8 > extra + extraSize)
            return false;
        fields->append({next, true, readLe64(archive, next)});
        next += 8;
    }
    return true;
}

void putField(QByteArray *out, qsizetype at, const Field &field, quint64 value)
{
    if (field.wide)
        putLe64(out, at, value);
    else
        Bytes::putLe32(out, at, quint32(value));
}

struct Record
{
    qsizetype at = 0;      // where the record starts in the archive
    qsizetype length = 0;  // with its name, extra fields and comment
    Field crc;
    Field compressedSize;
    Field size;
    Field localOffset;
    quint16 flags = 0;
    quint16 method = 0;
};

// The end of the central directory: where it is, and what it says.
struct End
{
    qsizetype at = -1;
    qsizetype zip64At = -1;   // the ZIP64 end record, where there is one
    qsizetype locatorAt = -1; // its locator
    quint64 entries = 0;
    quint64 directorySize = 0;
    quint64 directoryOffset = 0;
};

// The last end record whose comment reaches the end of the archive, or else
// the last one at all, as readers look for it.
QString findEnd(QByteArrayView archive, End *end)
{
    const qsizetype size = archive.size();
    const qsizetype last = size - EndSize;
    const qsizetype first = std::max<qsizetype>(0, last - LongestComment);
    qsizetype any = -1;
    for (qsizetype at = last; at >= first; --at) {
        if (readLe32(archive, at) != EndSignature)
            continue;
        if (any < 0)
            any = at;
        if (at + EndSize + readLe16(archive, at + 20) == size) {
            any = at;
            break;
        }
    }
    if (any < 0)
        return damaged(QCoreApplication::translate("Formats", "its directory is missing or cut off"));
    end->at = any;
    end->entries = readLe16(archive, any + 10);
    end->directorySize = readLe32(archive, any + 12);
    end->directoryOffset = readLe32(archive, any + 16);
    const qsizetype locator = any - End64LocatorSize;
    if (locator >= 0 && readLe32(archive, locator) == End64LocatorSignature) {
        const quint64 zip64 = readLe64(archive, locator + 8);
        if (!within(qint64(zip64), End64Size, locator) || readLe32(archive, qsizetype(zip64)) != End64Signature)
            return inconsistent();
        end->locatorAt = locator;
        end->zip64At = qsizetype(zip64);
        end->entries = readLe64(archive, end->zip64At + 32);
        end->directorySize = readLe64(archive, end->zip64At + 40);
        end->directoryOffset = readLe64(archive, end->zip64At + 48);
    }
    const qsizetype directoryEnd = end->zip64At >= 0 ? end->zip64At : end->at;
    if (!within(qint64(end->directoryOffset), qint64(end->directorySize), directoryEnd))
        return inconsistent();
    return {};
}

QString readDirectory(QByteArrayView archive, const End &end, QList<Record> *records)
{
    qsizetype at = qsizetype(end.directoryOffset);
    const qsizetype directoryEnd = at + qsizetype(end.directorySize);
    for (quint64 i = 0; i < end.entries; ++i) {
        if (!within(at, CentralSize, directoryEnd) || readLe32(archive, at) != CentralSignature)
            return inconsistent();
        const qsizetype name = readLe16(archive, at + 28);
        const qsizetype extra = readLe16(archive, at + 30);
        const qsizetype comment = readLe16(archive, at + 32);
        const qsizetype length = CentralSize + name + extra + comment;
        if (!within(at, length, directoryEnd))
            return inconsistent();
        Record record;
        record.at = at;
        record.length = length;
        record.flags = readLe16(archive, at + 8);
        record.method = readLe16(archive, at + 10);
        record.crc = {at + 16, false, readLe32(archive, at + 16)};
        qsizetype zip64Size = 0;
        const qsizetype zip64 = zip64Data(archive, at + CentralSize + name, extra, &zip64Size);
        // The ZIP64 extra field keeps the size, the compressed size and the
        // offset, in that order, each only where its own field says so.
        QList<Field> fields;
        if (!readFields(archive, {at + 24, at + 20, at + 42}, zip64, zip64Size, &fields))
            return inconsistent();
        record.size = fields[0];
        record.compressedSize = fields[1];
        record.localOffset = fields[2];
        records->append(record);
        at += length;
    }
    if (at != directoryEnd)
        return inconsistent();
    return {};
}

// Where an entry's local header, data and data descriptor lie.
struct LocalRecord
{
    qsizetype at = 0;
    qsizetype headerLength = 0; // with its name and extra fields
    qsizetype dataLength = 0;
    qsizetype descriptorLength = 0;
    bool descriptorSigned = false;
    bool wideDescriptor = false;
    QList<Field> fields; // its CRC-32, compressed size and size
    // Where the ZIP64 extra field keeps a size that a 32-bit field keeps
    // too, the same: with the index of its field among `fields`.
    QList<std::pair<qsizetype, Field>> copies;
    quint16 flags = 0;

    qsizetype end() const { return at + headerLength + dataLength + descriptorLength; }
};

QString readLocal(QByteArrayView archive, const Record &record, qsizetype dataEnd, LocalRecord *local)
{
    const qsizetype at = qsizetype(record.localOffset.value);
    if (!within(at, LocalSize, dataEnd) || readLe32(archive, at) != LocalSignature)
        return inconsistent();
    const qsizetype name = readLe16(archive, at + 26);
    const qsizetype extra = readLe16(archive, at + 28);
    const qsizetype centralName = readLe16(archive, record.at + 28);
    if (!within(at, LocalSize + name + extra, dataEnd) || name != centralName
        || archive.sliced(at + LocalSize, name) != archive.sliced(record.at + CentralSize, centralName))
        return inconsistent();
    local->at = at;
    local->headerLength = LocalSize + name + extra;
    local->flags = readLe16(archive, at + 6);
    qsizetype zip64Size = 0;
    const qsizetype zip64 = zip64Data(archive, at + LocalSize + name, extra, &zip64Size);
    // A local header's ZIP64 extra field keeps the size, then the compressed
    // size: both of them, even where only one 32-bit field says it stands
    // there. A shorter one keeps only those whose fields say so, in that order.
    QList<Field> sizes;
    if (zip64 >= 0 && zip64Size >= 16) {
        for (const auto &[field, slot, index] : {std::tuple{at + 22, zip64, 2}, std::tuple{at + 18, zip64 + 8, 1}}) {
            const quint32 value = readLe32(archive, field);
            const Field wide{slot, true, readLe64(archive, slot)};
            if (value == InZip64) {
                sizes.append(wide);
                continue;
            }
            sizes.append(Field{field, false, value});
            if (wide.value == value)
                local->copies.append({index, wide});
        }
    } else if (!readFields(archive, {at + 22, at + 18}, zip64, zip64Size, &sizes)) {
        return inconsistent();
    }
    local->fields = {Field{at + 14, false, readLe32(archive, at + 14)}, sizes[1], sizes[0]};
    if (!within(at + local->headerLength, qint64(record.compressedSize.value), dataEnd))
        return inconsistent();
    local->dataLength = qsizetype(record.compressedSize.value);
    if (!(local->flags & HasDataDescriptor))
        return {};
    // The data descriptor: the CRC-32 and both sizes, perhaps after a
    // signature of its own. The sizes take 8 bytes each in an entry with a
    // ZIP64 extra field, as the format asks, but writers differ: the form
    // is the one whose CRC-32 and sizes are the entry's, and it is kept.
    // The form the format asks for is tried first, each signed before not.
    const qsizetype descriptor = at + local->headerLength + local->dataLength;
    const bool zip64Asked = zip64 >= 0;
    for (const bool wide : {zip64Asked, !zip64Asked}) {
        for (const bool signed_ : {true, false}) {
            const qsizetype length = (signed_ ? 4 : 0) + (wide ? 20 : 12);
            if (!within(descriptor, length, dataEnd))
                continue;
            qsizetype field = descriptor;
            if (signed_) {
                if (readLe32(archive, field) != DescriptorSignature)
                    continue;
                field += 4;
            }
            const auto size = [&](qsizetype n) {
                return wide ? readLe64(archive, field + 4 + 8 * n) : quint64(readLe32(archive, field + 4 + 4 * n));
            };
            if (readLe32(archive, field) == record.crc.value && size(0) == record.compressedSize.value
                && size(1) == record.size.value) {
                local->descriptorSigned = signed_;
                local->wideDescriptor = wide;
                local->descriptorLength = length;
                return {};
            }
        }
    }
    return damaged(QCoreApplication::translate("Formats", "an entry's data descriptor does not agree with its "
                                                          "directory"));
}

QString unknownMethod()
{
    return QCoreApplication::translate("Formats",
                                       "The ZIP archive holds an entry compressed in a way the editor does not know.");
}

} // namespace

QString spliceEntry(QByteArrayView archive, qint64 index, QByteArrayView data, QByteArray *out)
{
    out->clear();
    End end;
    if (QString why = findEnd(archive, &end); !why.isEmpty())
        return why;
    QList<Record> records;
    if (QString why = readDirectory(archive, end, &records); !why.isEmpty())
        return why;
    if (index < 0 || index >= records.size())
        return inconsistent();
    const Record &chosen = records[qsizetype(index)];
    const qsizetype directory = qsizetype(end.directoryOffset);
    LocalRecord local;
    if (QString why = readLocal(archive, chosen, directory, &local); !why.isEmpty())
        return why;
    if ((chosen.flags | local.flags) & Encrypted)
        return QCoreApplication::translate("Formats", "The ZIP archive holds an encrypted entry.");
    // No other entry may start within the chosen one's bytes, nor reach into
    // them: its bytes would change with the chosen one's.
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (i == index)
            continue;
        const qint64 other = qint64(records[i].localOffset.value);
        if (other >= local.at && other < local.end())
            return inconsistent();
        if (other < local.at) {
            if (!within(other, LocalSize, directory))
                return inconsistent();
            const qint64 dataEnd = other + LocalSize + readLe16(archive, qsizetype(other) + 26)
                + readLe16(archive, qsizetype(other) + 28) + qint64(records[i].compressedSize.value);
            if (dataEnd > local.at)
                return inconsistent();
        }
    }

    QByteArray packed;
    QByteArrayView entryData = data;
    if (chosen.method == MethodDeflated) {
        if (!deflateRaw(data, &packed))
            return QCoreApplication::translate("Formats", "There is not enough memory to write the archive; "
                                                          "nothing was changed.");
        entryData = packed;
    } else if (chosen.method != MethodStored) {
        return unknownMethod();
    }
    const quint32 crc = crc32Of(data);
    const quint64 compressedSize = quint64(entryData.size());
    const quint64 size = quint64(data.size());

    const qsizetype newLength = local.headerLength + entryData.size() + local.descriptorLength;
    const qint64 delta = qint64(newLength) - qint64(local.end() - local.at);
    const qint64 newSize = qint64(archive.size()) + delta;
    if (newSize > MaximumContentSize)
        return tooLargeToWrite();
    // Every offset stays within 32 bits where a 32-bit field keeps it, and
    // so do the sizes a 32-bit data descriptor keeps.
    const auto fits = [](const Field &field, quint64 value) { return field.wide || value < InZip64; };
    if (local.descriptorLength > 0 && !local.wideDescriptor && (compressedSize >= InZip64 || size >= InZip64))
        return tooLargeToWrite();

    out->reserve(qsizetype(newSize));
    out->append(archive.first(local.at));
    // The local header as it was, with the new CRC-32 and sizes; where the
    // data descriptor keeps them and the header says 0, it still does.
    const qsizetype header = out->size();
    out->append(archive.sliced(local.at, local.headerLength));
    const quint64 newValues[] = {crc, compressedSize, size};
    for (qsizetype i = 0; i < 3; ++i) {
        const Field &field = local.fields[i];
        if ((local.flags & HasDataDescriptor) && field.value == 0)
            continue;
        if (!fits(field, newValues[i]))
            return tooLargeToWrite();
        putField(out, header + field.at - local.at, field, newValues[i]);
    }
    for (const auto &[i, copy] : local.copies) {
        if (!((local.flags & HasDataDescriptor) && copy.value == 0))
            putField(out, header + copy.at - local.at, copy, newValues[i]);
    }
    out->append(entryData);
    if (local.descriptorLength > 0) {
        if (local.descriptorSigned)
            Bytes::appendLe32(out, DescriptorSignature);
        Bytes::appendLe32(out, crc);
        for (const quint64 value : {compressedSize, size}) {
            if (local.wideDescriptor)
                Bytes::appendLe64(out, value);
            else
                Bytes::appendLe32(out, quint32(value));
        }
    }
    out->append(archive.sliced(local.end(), directory - local.end()));

    // The central directory: the chosen record's CRC-32 and sizes, and every
    // offset past the chosen entry moved by as much as it grew or shrank.
    const qsizetype newDirectory = out->size();
    out->append(archive.sliced(directory, qsizetype(end.directorySize)));
    const auto inDirectory = [&](const Field &field) { return newDirectory + field.at - directory; };
    const Field *chosenFields[] = {&chosen.crc, &chosen.compressedSize, &chosen.size};
    for (qsizetype i = 0; i < 3; ++i) {
        if (!fits(*chosenFields[i], newValues[i]))
            return tooLargeToWrite();
        putField(out, inDirectory(*chosenFields[i]), *chosenFields[i], newValues[i]);
    }
    for (const Record &record : records) {
        if (record.localOffset.value <= quint64(local.at))
            continue;
        const quint64 moved = quint64(qint64(record.localOffset.value) + delta);
        if (!fits(record.localOffset, moved))
            return tooLargeToWrite();
        putField(out, inDirectory(record.localOffset), record.localOffset, moved);
    }

    // What follows the directory, with its offsets moved too.
    const qsizetype directoryEnd = directory + qsizetype(end.directorySize);
    const qsizetype tail = out->size();
    out->append(archive.sliced(directoryEnd));
    const auto inTail = [&](qsizetype at) { return tail + at - directoryEnd; };
    const quint64 newDirectoryOffset = quint64(newDirectory);
    if (end.zip64At >= 0) {
        putLe64(out, inTail(end.zip64At + 48), newDirectoryOffset);
        putLe64(out, inTail(end.locatorAt + 8), quint64(inTail(end.zip64At)));
    }
    if (readLe32(archive, end.at + 16) != InZip64) {
        if (newDirectoryOffset >= InZip64)
            return tooLargeToWrite();
        Bytes::putLe32(out, inTail(end.at + 16), quint32(newDirectoryOffset));
    }
    return {};
}

} // namespace Core::Archive
