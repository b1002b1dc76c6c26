#include "core/formats/archive.h"

#include "core/formats/compression.h"
#include "core/formats/outsidetext.h"
#include "core/formats/zipfaults.h"
#include "core/formats/zipsplice.h"

#include <QCoreApplication>

#include <zip.h>

#include <algorithm>
#include <memory>

// On Linux libzip is loaded when first needed, by the name of either
// release's library (libzip.so.5 on Debian 13, libzip.so.4 on Debian 12,
// whose functions and structures are the same), so that one package of the
// editor serves both; the Debian package depends on either. The portable
// Linux folder loads the one it carries alone. Windows links a static
// libzip.
#if defined(ORBANDEL_LIBZIP_AT_RUNTIME)
#include <dlfcn.h>

namespace {

#define ORBANDEL_ZIP_FUNCTIONS(X) \
    X(zip_discard) X(zip_error_code_zip) X(zip_error_fini) X(zip_error_init) X(zip_error_strerror) \
    X(zip_fclose) X(zip_file_get_error) X(zip_fopen_index) X(zip_fread) X(zip_get_error) \
    X(zip_get_num_entries) X(zip_name_locate) X(zip_open_from_source) X(zip_source_buffer_create) \
    X(zip_source_free) X(zip_source_keep) X(zip_stat_index) X(zip_stat_init)

struct Libzip
{
#define ORBANDEL_ZIP_POINTER(name) decltype(&::name) name = nullptr;
    ORBANDEL_ZIP_FUNCTIONS(ORBANDEL_ZIP_POINTER)
#undef ORBANDEL_ZIP_POINTER
    bool loaded = false;
};

const Libzip &libzip()
{
    static const Libzip loaded = [] {
        Libzip zip;
        void *library = nullptr;
#if defined(ORBANDEL_LIBZIP_SONAME)
        for (const char *name : {ORBANDEL_LIBZIP_SONAME}) {
#else
        for (const char *name : {"libzip.so.5", "libzip.so.4"}) {
#endif
            if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL)))
                break;
        }
        if (!library)
            return zip;
        bool all = true;
#define ORBANDEL_ZIP_RESOLVE(name)                                                                             \
    zip.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                                     \
    all = all && zip.name;
        ORBANDEL_ZIP_FUNCTIONS(ORBANDEL_ZIP_RESOLVE)
#undef ORBANDEL_ZIP_RESOLVE
        zip.loaded = all;
        return zip;
    }();
    return loaded;
}

bool libzipLoaded()
{
    return libzip().loaded;
}

} // namespace

#define ZIP(name) libzip().name
#else
namespace {
bool libzipLoaded()
{
    return true;
}
} // namespace
#define ZIP(name) ::name
#endif

namespace Core::Archive {

namespace {

using namespace Faults;

// libzip's faults in the editor's words, where a person can make sense of
// them; `otherwise` where libzip names no fault.
QString damaged(zip_error_t *error, const QString &otherwise = {})
{
    switch (ZIP(zip_error_code_zip)(error)) {
    case ZIP_ER_OK:
        return otherwise.isEmpty() ? QCoreApplication::translate("Formats", "The ZIP archive is damaged.") : otherwise;
    case ZIP_ER_NOZIP:
    case 35: // ZIP_ER_TRUNCATED_ZIP, from libzip 1.10 on: what the earlier ones call no ZIP archive
        return directoryMissing();
    case ZIP_ER_INCONS:
        return inconsistent();
    case ZIP_ER_CRC:
        return checksumWrong();
    case ZIP_ER_COMPNOTSUPP:
        return unknownMethod();
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
        return encrypted();
    case ZIP_ER_MEMORY:
        return noMemoryToRead();
    default:
        // The ZIP library's own words, in English, after a sentence of the editor's.
        //: %1 is the ZIP library's description of the fault, in English.
        return QCoreApplication::translate("Formats", "The editor cannot read the ZIP archive. The ZIP library says: %1.")
            .arg(shownText(QString::fromLocal8Bit(ZIP(zip_error_strerror)(error))));
    }
}

QString noLibzip()
{
    return QCoreApplication::translate("Formats",
                                       "The editor needs the ZIP library libzip to read archives, and it is not "
                                       "installed. Install it (on Debian and Ubuntu, the package libzip5 or "
                                       "libzip4) and open the archive again.");
}

struct ArchiveCloser
{
    void operator()(zip_t *archive) const { ZIP(zip_discard)(archive); }
};
using OpenArchive = std::unique_ptr<zip_t, ArchiveCloser>;

struct SourceFreer
{
    void operator()(zip_source_t *source) const { ZIP(zip_source_free)(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFreer>;

// A source over the caller's bytes, which must outlive it.
Source sourceOver(QByteArrayView bytes, QString *why)
{
    if (!libzipLoaded()) {
        *why = noLibzip();
        return nullptr;
    }
    zip_error_t error;
    ZIP(zip_error_init)(&error);
    Source source(ZIP(zip_source_buffer_create)(bytes.data(), zip_uint64_t(bytes.size()), 0, &error));
    if (!source)
        *why = noMemoryToRead();
    ZIP(zip_error_fini)(&error);
    return source;
}

// Opens the archive in `source`, checking that its directory agrees with
// itself and with the entries' own headers. The source stays the caller's.
OpenArchive open(zip_source_t *source, int flags, QString *why)
{
    zip_error_t error;
    ZIP(zip_error_init)(&error);
    ZIP(zip_source_keep)(source);
    OpenArchive archive(ZIP(zip_open_from_source)(source, flags | ZIP_CHECKCONS, &error));
    if (!archive) {
        ZIP(zip_source_free)(source); // the reference kept above
        *why = damaged(&error);
    }
    ZIP(zip_error_fini)(&error);
    return archive;
}

QString lastError(zip_t *archive)
{
    return damaged(ZIP(zip_get_error)(archive));
}

// The entry at `entry`: its index and what the archive says of it.
QString find(zip_t *archive, const QString &entry, zip_int64_t *index, zip_stat_t *stat)
{
    *index = ZIP(zip_name_locate)(archive, entry.toUtf8().constData(), 0);
    // The caller names entries the archive listed.
    if (*index < 0)
        return inconsistent();
    ZIP(zip_stat_init)(stat);
    if (ZIP(zip_stat_index)(archive, zip_uint64_t(*index), 0, stat) != 0)
        return lastError(archive);
    return {};
}

} // namespace

bool isArchive(QByteArrayView fileStart)
{
    return fileStart.startsWith("PK\x03\x04") || fileStart.startsWith("PK\x05\x06");
}

struct Reader::Opened
{
    Source source;
    OpenArchive archive;
    QString error; // why the archive could not be opened
};

Reader::Reader(const QByteArray &bytes)
    : m_opened(std::make_unique<Opened>())
{
    m_opened->source = sourceOver(bytes, &m_opened->error);
    if (m_opened->source)
        m_opened->archive = open(m_opened->source.get(), ZIP_RDONLY, &m_opened->error);
}

Reader::~Reader() = default;

const QString &Reader::error() const
{
    return m_opened->error;
}

qint64 Reader::indexOf(const QString &entry, QString *why) const
{
    zip_t *const archive = m_opened->archive.get();
    if (!archive) {
        *why = m_opened->error;
        return -1;
    }
    zip_int64_t index = -1;
    zip_stat_t stat;
    if (*why = find(archive, entry, &index, &stat); !why->isEmpty())
        return -1;
    return qint64(index);
}

Listing Reader::list(const EntryNames &names) const
{
    zip_t *const archive = m_opened->archive.get();
    if (!archive)
        return {{}, m_opened->error};
    Listing listing;
    const zip_int64_t count = ZIP(zip_get_num_entries)(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        ZIP(zip_stat_init)(&stat);
        if (ZIP(zip_stat_index)(archive, zip_uint64_t(i), 0, &stat) != 0)
            return {{}, lastError(archive)};
        if (!(stat.valid & ZIP_STAT_NAME) || !stat.name)
            continue;
        const QString entry = QString::fromUtf8(stat.name);
        if (const std::optional<ArchivedName> name = names.nameOf(entry)) {
            const QDateTime time = (stat.valid & ZIP_STAT_MTIME)
                ? QDateTime::fromSecsSinceEpoch(qint64(stat.mtime))
                : QDateTime();
            listing.states.append({entry, name->name, time, name->writtenByItself});
        }
    }
    return listing;
}

QString Reader::read(const QString &entry, QByteArray *out) const
{
    out->clear();
    zip_t *const archive = m_opened->archive.get();
    if (!archive)
        return m_opened->error;
    QString why;
    zip_int64_t index = -1;
    zip_stat_t stat;
    if (why = find(archive, entry, &index, &stat); !why.isEmpty())
        return why;
    // The size is the entry's own claim: nothing is held for more than a
    // state can be.
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > zip_uint64_t(MaximumContentSize))
        return tooLarge();
    zip_file_t *file = ZIP(zip_fopen_index)(archive, zip_uint64_t(index), 0);
    if (!file)
        return lastError(archive);
    out->resize(qsizetype(stat.size));
    zip_int64_t got = 0;
    // Read to the end, past the size given, so that libzip checks the CRC
    // and a longer entry shows.
    char past = 0;
    while (got < zip_int64_t(stat.size)) {
        const zip_int64_t n = ZIP(zip_fread)(file, out->data() + got, stat.size - zip_uint64_t(got));
        if (n <= 0)
            break;
        got += n;
    }
    const bool whole = got == zip_int64_t(stat.size);
    const bool ended = whole && ZIP(zip_fread)(file, &past, 1) == 0;
    if (!ended) {
        why = damaged(ZIP(zip_file_get_error)(file), whole ? entryLonger() : entryShorter());
    }
    ZIP(zip_fclose)(file);
    if (!why.isEmpty())
        out->clear();
    return why;
}

QString replace(QByteArray bytes, const QString &entry, const QByteArray &replacement, QByteArray *out)
{
    out->clear();
    QString why;
    const qint64 index = Reader(bytes).indexOf(entry, &why);
    if (index < 0)
        return why;
    // libzip would write every entry's header anew; the splice keeps every
    // byte the chosen entry does not need changed.
    if (why = spliceEntry(bytes, index, replacement, out); !why.isEmpty())
        return why;
    bytes = QByteArray();
    // The new archive read as a load reads it: its directory checked, and
    // the chosen entry's bytes and checksum.
    QByteArray again;
    const Reader written(*out);
    if (!written.error().isEmpty() || !written.read(entry, &again).isEmpty() || again != replacement) {
        out->clear();
        return QCoreApplication::translate("Formats", "The editor could not write the archive; nothing was changed. "
                                                      "What it made does not read back as it should.");
    }
    return {};
}

namespace {

// A ZIP archive of states, opened once to list them and read the ones tried.
class ArchivedStates final : public StatesInFile
{
public:
    explicit ArchivedStates(QByteArray bytes)
        : m_bytes(std::move(bytes)), m_reader(std::make_unique<Reader>(m_bytes))
    {
    }

    // Why it cannot be read; empty when it can.
    QString list(const EntryNames &names)
    {
        Listing listing = m_reader->list(names);
        m_states = std::move(listing.states);
        return listing.error;
    }

    bool named() const override { return true; }
    const QList<StateInFile> &states() const override { return m_states; }

    QString take(const QString &key, QByteArray *bytes) override { return m_reader->read(key, bytes); }

    QString replaced(const QString &key, const QByteArray &bytes, QByteArray *file) override
    {
        // The reader reads from the bytes: it goes first.
        m_reader.reset();
        return replace(std::move(m_bytes), key, bytes, file);
    }

private:
    QByteArray m_bytes;
    std::unique_ptr<Reader> m_reader;
    QList<StateInFile> m_states;
};

} // namespace

std::unique_ptr<StatesInFile> openStates(QByteArray bytes, const EntryNames &names, QString *why)
{
    auto archive = std::make_unique<ArchivedStates>(std::move(bytes));
    if (*why = archive->list(names); !why->isEmpty())
        return nullptr;
    return archive;
}

} // namespace Core::Archive
