#include "core/formats/zipsplice.h"

#include "core/formats/bytes.h"
#include "core/formats/compression.h"
#include "core/formats/zlibstreams.h"
#include "core/formats/zipfaults.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>
#include <tuple>
#include <utility>

namespace Core::Archive {

namespace {

using Bytes::putLe64;
using Bytes::readLe16;
using Bytes::readLe32;
using Bytes::readLe64;
using namespace Faults;

constexpr quint32 LocalSignature = 0x04034b50;
constexpr quint32 CentralSignature = 0x02014b50;
constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 End64Signature = 0x06064b50;
constexpr quint32 End64LocatorSignature = 0x07064b50;
constexpr quint32 DescriptorSignature = 0x08074b50;

// Where each field stands in its record, from the record's start.
namespace LocalHeader {
constexpr qsizetype Size = 30;
constexpr qsizetype Flags = 6;
constexpr qsizetype Crc = 14;
constexpr qsizetype CompressedSize = 18;
constexpr qsizetype UncompressedSize = 22;
constexpr qsizetype NameLength = 26;
constexpr qsizetype ExtraLength = 28;
} // namespace LocalHeader

namespace Central {
constexpr qsizetype Size = 46;
constexpr qsizetype Flags = 8;
constexpr qsizetype Method = 10;
constexpr qsizetype Crc = 16;
constexpr qsizetype CompressedSize = 20;
constexpr qsizetype UncompressedSize = 24;
constexpr qsizetype NameLength = 28;
constexpr qsizetype ExtraLength = 30;
constexpr qsizetype CommentLength = 32;
constexpr qsizetype LocalOffset = 42;
} // namespace Central

namespace EndRecord {
constexpr qsizetype Size = 22;
constexpr qsizetype Entries = 10;
constexpr qsizetype DirectorySize = 12;
constexpr qsizetype DirectoryOffset = 16;
constexpr qsizetype CommentLength = 20;
constexpr qsizetype LongestComment = 0xffff;
} // namespace EndRecord

namespace End64Record {
constexpr qsizetype Size = 56;
constexpr qsizetype Entries = 32;
constexpr qsizetype DirectorySize = 40;
constexpr qsizetype DirectoryOffset = 48;
} // namespace End64Record

namespace End64Locator {
constexpr qsizetype Size = 20;
constexpr qsizetype End64Offset = 8;
} // namespace End64Locator

constexpr quint16 Zip64ExtraId = 0x0001;
constexpr quint16 Encrypted = 1 << 0;
constexpr quint16 HasDataDescriptor = 1 << 3;
constexpr quint16 MethodStored = 0;
constexpr quint16 MethodDeflated = 8;
// A 32-bit field that says its value stands in the ZIP64 extra field.
constexpr quint32 InZip64 = 0xffffffff;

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
    const qsizetype last = size - EndRecord::Size;
    const qsizetype first = std::max<qsizetype>(0, last - EndRecord::LongestComment);
    qsizetype any = -1;
    for (qsizetype at = last; at >= first; --at) {
        if (readLe32(archive, at) != EndSignature)
            continue;
        if (any < 0)
            any = at;
        if (at + EndRecord::Size + readLe16(archive, at + EndRecord::CommentLength) == size) {
            any = at;
            break;
        }
    }
    if (any < 0)
        return directoryMissing();
    end->at = any;
    end->entries = readLe16(archive, any + EndRecord::Entries);
    end->directorySize = readLe32(archive, any + EndRecord::DirectorySize);
    end->directoryOffset = readLe32(archive, any + EndRecord::DirectoryOffset);
    const qsizetype locator = any - End64Locator::Size;
    if (locator >= 0 && readLe32(archive, locator) == End64LocatorSignature) {
        const quint64 zip64 = readLe64(archive, locator + End64Locator::End64Offset);
        if (!within(qint64(zip64), End64Record::Size, locator)
            || readLe32(archive, qsizetype(zip64)) != End64Signature)
            return inconsistent();
        end->locatorAt = locator;
        end->zip64At = qsizetype(zip64);
        end->entries = readLe64(archive, end->zip64At + End64Record::Entries);
        end->directorySize = readLe64(archive, end->zip64At + End64Record::DirectorySize);
        end->directoryOffset = readLe64(archive, end->zip64At + End64Record::DirectoryOffset);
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
        if (!within(at, Central::Size, directoryEnd) || readLe32(archive, at) != CentralSignature)
            return inconsistent();
        const qsizetype name = readLe16(archive, at + Central::NameLength);
        const qsizetype extra = readLe16(archive, at + Central::ExtraLength);
        const qsizetype comment = readLe16(archive, at + Central::CommentLength);
        const qsizetype length = Central::Size + name + extra + comment;
        if (!within(at, length, directoryEnd))
            return inconsistent();
        Record record;
        record.at = at;
        record.length = length;
        record.flags = readLe16(archive, at + Central::Flags);
        record.method = readLe16(archive, at + Central::Method);
        record.crc = {at + Central::Crc, false, readLe32(archive, at + Central::Crc)};
        qsizetype zip64Size = 0;
        const qsizetype zip64 = zip64Data(archive, at + Central::Size + name, extra, &zip64Size);
        // The ZIP64 extra field keeps the size, the compressed size and the
        // offset, in that order, each only where its own field says so.
        QList<Field> fields;
        if (!readFields(archive,
                        {at + Central::UncompressedSize, at + Central::CompressedSize, at + Central::LocalOffset},
                        zip64, zip64Size, &fields))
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

// The sizes a local header keeps, compressed then uncompressed, in its
// 32-bit fields or its ZIP64 extra field at [zip64, zip64 + zip64Size).
bool readLocalSizes(QByteArrayView archive, qsizetype at, qsizetype zip64, qsizetype zip64Size, LocalRecord *local,
                    QList<Field> *sizes)
{
    const qsizetype uncompressed = at + LocalHeader::UncompressedSize;
    const qsizetype compressed = at + LocalHeader::CompressedSize;
    // A local header's ZIP64 extra field keeps the size, then the compressed
    // size: both of them, even where only one 32-bit field says it stands
    // there. A shorter one keeps only those whose fields say so, in that order.
    if (zip64 < 0 || zip64Size < 16)
        return readFields(archive, {uncompressed, compressed}, zip64, zip64Size, sizes);
    for (const auto &[field, slot, index] : {std::tuple{uncompressed, zip64, 2}, std::tuple{compressed, zip64 + 8, 1}}) {
        const quint32 value = readLe32(archive, field);
        const Field wide{slot, true, readLe64(archive, slot)};
        if (value == InZip64) {
            sizes->append(wide);
            continue;
        }
        sizes->append(Field{field, false, value});
        if (wide.value == value)
            local->copies.append({index, wide});
    }
    return true;
}

// The data descriptor after the entry's data: the CRC-32 and both sizes,
// perhaps after a signature of its own. The sizes take 8 bytes each in an
// entry with a ZIP64 extra field, as the format asks, but writers differ:
// the form is the one whose CRC-32 and sizes are the entry's, and it is
// kept. The form the format asks for is tried first, each signed before not.
bool readDescriptor(QByteArrayView archive, const Record &record, bool zip64Asked, qsizetype dataEnd,
                    LocalRecord *local)
{
    const qsizetype descriptor = local->at + local->headerLength + local->dataLength;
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
                return true;
            }
        }
    }
    return false;
}

QString readLocal(QByteArrayView archive, const Record &record, qsizetype dataEnd, LocalRecord *local)
{
    const qsizetype at = qsizetype(record.localOffset.value);
    if (!within(at, LocalHeader::Size, dataEnd) || readLe32(archive, at) != LocalSignature)
        return inconsistent();
    const qsizetype name = readLe16(archive, at + LocalHeader::NameLength);
    const qsizetype extra = readLe16(archive, at + LocalHeader::ExtraLength);
    const qsizetype centralName = readLe16(archive, record.at + Central::NameLength);
    if (!within(at, LocalHeader::Size + name + extra, dataEnd) || name != centralName
        || archive.sliced(at + LocalHeader::Size, name) != archive.sliced(record.at + Central::Size, centralName))
        return inconsistent();
    local->at = at;
    local->headerLength = LocalHeader::Size + name + extra;
    local->flags = readLe16(archive, at + LocalHeader::Flags);
    qsizetype zip64Size = 0;
    const qsizetype zip64 = zip64Data(archive, at + LocalHeader::Size + name, extra, &zip64Size);
    QList<Field> sizes;
    if (!readLocalSizes(archive, at, zip64, zip64Size, local, &sizes))
        return inconsistent();
    local->fields = {Field{at + LocalHeader::Crc, false, readLe32(archive, at + LocalHeader::Crc)}, sizes[1], sizes[0]};
    if (!within(at + local->headerLength, qint64(record.compressedSize.value), dataEnd))
        return inconsistent();
    local->dataLength = qsizetype(record.compressedSize.value);
    if ((local->flags & HasDataDescriptor) && !readDescriptor(archive, record, zip64 >= 0, dataEnd, local))
        return descriptorDisagrees();
    return {};
}

// The archive as the splice reads it: its end, its directory, and the
// chosen entry's own records.
struct Parsed
{
    End end;
    QList<Record> records;
    qsizetype chosen = -1;
    LocalRecord local;

    const Record &chosenRecord() const { return records[chosen]; }
    qsizetype directory() const { return qsizetype(end.directoryOffset); }
};

QString parse(QByteArrayView archive, qint64 index, Parsed *parsed)
{
    if (QString why = findEnd(archive, &parsed->end); !why.isEmpty())
        return why;
    if (QString why = readDirectory(archive, parsed->end, &parsed->records); !why.isEmpty())
        return why;
    if (index < 0 || index >= parsed->records.size())
        return inconsistent();
    parsed->chosen = qsizetype(index);
    const LocalRecord &local = parsed->local;
    if (QString why = readLocal(archive, parsed->chosenRecord(), parsed->directory(), &parsed->local); !why.isEmpty())
        return why;
    if ((parsed->chosenRecord().flags | local.flags) & Encrypted)
        return encrypted();
    // No other entry may start within the chosen one's bytes, nor reach into
    // them: its bytes would change with the chosen one's.
    for (qsizetype i = 0; i < parsed->records.size(); ++i) {
        if (i == parsed->chosen)
            continue;
        const qint64 other = qint64(parsed->records[i].localOffset.value);
        if (other >= local.at && other < local.end())
            return inconsistent();
        if (other < local.at) {
            if (!within(other, LocalHeader::Size, parsed->directory()))
                return inconsistent();
            const qint64 dataEnd = other + LocalHeader::Size
                + readLe16(archive, qsizetype(other) + LocalHeader::NameLength)
                + readLe16(archive, qsizetype(other) + LocalHeader::ExtraLength)
                + qint64(parsed->records[i].compressedSize.value);
            if (dataEnd > local.at)
                return inconsistent();
        }
    }
    return {};
}

// The new data's CRC-32 and sizes, in the order LocalRecord::fields keeps
// them, and the data as the entry holds it.
struct NewData
{
    quint64 values[3] = {};
    QByteArrayView stored;
    QByteArray packed;

    quint64 compressedSize() const { return values[1]; }
    quint64 size() const { return values[2]; }
};

QString packData(quint16 method, QByteArrayView data, NewData *made)
{
    made->stored = data;
    if (method == MethodDeflated) {
        if (!deflateRaw(data, &made->packed))
            return noMemoryToWrite();
        made->stored = made->packed;
    } else if (method != MethodStored) {
        return unknownMethod();
    }
    made->values[0] = crc32Of(data);
    made->values[1] = quint64(made->stored.size());
    made->values[2] = quint64(data.size());
    return {};
}

// Whether `value` fits where `field` keeps it: within 32 bits where a
// 32-bit field does.
bool fits(const Field &field, quint64 value)
{
    return field.wide || value < InZip64;
}

// The chosen entry anew: its local header as it was, with the new CRC-32
// and sizes (where the data descriptor keeps them and the header says 0,
// it still does), the new data, and its data descriptor in its own form.
bool writeEntry(QByteArrayView archive, const LocalRecord &local, const NewData &made, QByteArray *out)
{
    const qsizetype header = out->size();
    out->append(archive.sliced(local.at, local.headerLength));
    const bool described = local.flags & HasDataDescriptor;
    for (qsizetype i = 0; i < 3; ++i) {
        const Field &field = local.fields[i];
        if (described && field.value == 0)
            continue;
        if (!fits(field, made.values[i]))
            return false;
        putField(out, header + field.at - local.at, field, made.values[i]);
    }
    for (const auto &[i, copy] : local.copies) {
        if (!(described && copy.value == 0))
            putField(out, header + copy.at - local.at, copy, made.values[i]);
    }
    out->append(made.stored);
    if (local.descriptorLength > 0) {
        if (local.descriptorSigned)
            Bytes::appendLe32(out, DescriptorSignature);
        Bytes::appendLe32(out, quint32(made.values[0]));
        for (const quint64 value : {made.compressedSize(), made.size()}) {
            if (local.wideDescriptor)
                Bytes::appendLe64(out, value);
            else
                Bytes::appendLe32(out, quint32(value));
        }
    }
    return true;
}

// The central directory: the chosen record's CRC-32 and sizes, and every
// offset past the chosen entry moved by `delta`.
bool writeDirectory(QByteArrayView archive, const Parsed &parsed, const NewData &made, qint64 delta, QByteArray *out)
{
    const qsizetype directory = parsed.directory();
    const qsizetype newDirectory = out->size();
    out->append(archive.sliced(directory, qsizetype(parsed.end.directorySize)));
    const auto inDirectory = [&](const Field &field) { return newDirectory + field.at - directory; };
    const Record &chosen = parsed.chosenRecord();
    const Field *chosenFields[] = {&chosen.crc, &chosen.compressedSize, &chosen.size};
    for (qsizetype i = 0; i < 3; ++i) {
        if (!fits(*chosenFields[i], made.values[i]))
            return false;
        putField(out, inDirectory(*chosenFields[i]), *chosenFields[i], made.values[i]);
    }
    for (const Record &record : parsed.records) {
        if (record.localOffset.value <= quint64(parsed.local.at))
            continue;
        const quint64 moved = quint64(qint64(record.localOffset.value) + delta);
        if (!fits(record.localOffset, moved))
            return false;
        putField(out, inDirectory(record.localOffset), record.localOffset, moved);
    }
    return true;
}

// What follows the directory, its end records pointing at the directory
// that starts at `newDirectory` now.
bool writeEnd(QByteArrayView archive, const Parsed &parsed, qsizetype newDirectory, QByteArray *out)
{
    const End &end = parsed.end;
    const qsizetype directoryEnd = parsed.directory() + qsizetype(end.directorySize);
    const qsizetype tail = out->size();
    out->append(archive.sliced(directoryEnd));
    const auto inTail = [&](qsizetype at) { return tail + at - directoryEnd; };
    const quint64 newDirectoryOffset = quint64(newDirectory);
    if (end.zip64At >= 0) {
        putLe64(out, inTail(end.zip64At + End64Record::DirectoryOffset), newDirectoryOffset);
        putLe64(out, inTail(end.locatorAt + End64Locator::End64Offset), quint64(inTail(end.zip64At)));
    }
    if (readLe32(archive, end.at + EndRecord::DirectoryOffset) != InZip64) {
        if (newDirectoryOffset >= InZip64)
            return false;
        Bytes::putLe32(out, inTail(end.at + EndRecord::DirectoryOffset), quint32(newDirectoryOffset));
    }
    return true;
}

} // namespace

QString spliceEntry(QByteArrayView archive, qint64 index, QByteArrayView data, QByteArray *out)
{
    out->clear();
    Parsed parsed;
    if (QString why = parse(archive, index, &parsed); !why.isEmpty())
        return why;
    NewData made;
    if (QString why = packData(parsed.chosenRecord().method, data, &made); !why.isEmpty())
        return why;

    const LocalRecord &local = parsed.local;
    const qsizetype newLength = local.headerLength + made.stored.size() + local.descriptorLength;
    const qint64 delta = qint64(newLength) - qint64(local.end() - local.at);
    const qint64 newSize = qint64(archive.size()) + delta;
    if (newSize > MaximumContentSize)
        return tooLargeToWrite();
    // A 32-bit data descriptor keeps sizes within 32 bits.
    if (local.descriptorLength > 0 && !local.wideDescriptor
        && (made.compressedSize() >= InZip64 || made.size() >= InZip64))
        return tooLargeToWrite();

    out->reserve(qsizetype(newSize));
    out->append(archive.first(local.at));
    bool written = writeEntry(archive, local, made, out);
    out->append(archive.sliced(local.end(), parsed.directory() - local.end()));
    const qsizetype newDirectory = out->size();
    written = written && writeDirectory(archive, parsed, made, delta, out) && writeEnd(archive, parsed, newDirectory, out);
    if (!written) {
        out->clear();
        return tooLargeToWrite();
    }
    return {};
}

} // namespace Core::Archive
