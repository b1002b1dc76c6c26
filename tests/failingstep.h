// Makes one step of the stores made while it lives fail: a write for real,
// through a file size limit below the dragon coins' position (Linux only;
// the limit holds for root too), or the flush, the read-back or the close
// with a system error code, since those fail only on failing hardware or
// storage. These come from a file system of the tests' own, which the
// save state uses in place of the system's for as long as this lives.
#pragma once

#include "core/savestate.h"
#include "core/files/filesystem.h"
#include "core/files/positionedfile.h"

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#endif

class FailingStep
{
public:
    enum Step { Write, Flush, ReadBack, Close };

    FailingStep(Core::SaveState &document, Step step, int systemError)
        : m_document(document), m_previous(document.files()), m_layer(step, systemError)
    {
        document.setFiles(m_layer);
        if (step != Write)
            return;
#ifndef Q_OS_WIN
        ::getrlimit(RLIMIT_FSIZE, &m_oldLimit);
        struct rlimit low = m_oldLimit;
        low.rlim_cur = 7000;
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &low);
#endif
    }

    ~FailingStep()
    {
        m_document.setFiles(m_previous);
        if (m_layer.step != Write)
            return;
#ifndef Q_OS_WIN
        ::setrlimit(RLIMIT_FSIZE, &m_oldLimit);
        std::signal(SIGXFSZ, m_oldHandler);
#endif
    }

    FailingStep(const FailingStep &) = delete;
    FailingStep &operator=(const FailingStep &) = delete;

private:
    // A real file whose step fails after (for the close: as well as) doing
    // its real work, as failing storage would.
    class File final : public Core::PositionedFile
    {
    public:
        File(Step step, int systemError) : m_step(step), m_systemError(systemError) {}

        bool read(qint64 offset, char *data, qint64 length) override
        {
            if (m_flushed && m_step == ReadBack)
                return fail();
            return PositionedFile::read(offset, data, length);
        }
        bool flush() override
        {
            if (m_step == Flush)
                return fail();
            m_flushed = PositionedFile::flush();
            return m_flushed;
        }
        bool close() override
        {
            const bool closed = PositionedFile::close();
            return m_step == Close ? fail() : closed;
        }

    private:
        bool fail()
        {
            setErrorString(systemError(m_systemError));
            return false;
        }

        Step m_step;
        int m_systemError;
        bool m_flushed = false;
    };

    class Layer final : public Core::FileSystem
    {
    public:
        Layer(FailingStep::Step failing, int error) : step(failing), systemError(error) {}
        std::unique_ptr<Core::PositionedFile> newFile() const override
        {
            return std::make_unique<File>(step, systemError);
        }
        const FailingStep::Step step;
        const int systemError;
    };

    Core::SaveState &m_document;
    Core::FileSystem &m_previous;
    Layer m_layer;
#ifndef Q_OS_WIN
    struct rlimit m_oldLimit {};
    void (*m_oldHandler)(int) = SIG_DFL;
#endif
};
