// Makes one step of the stores made while it lives fail: a write for real,
// through a file size limit below the dragon coins' position (Linux only;
// the limit holds for root too), or the flush, the read-back or the close
// with a system error code, since those fail only on failing hardware or
// storage.
#pragma once

#include "savestatefile.h"

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#endif

class FailingStep
{
public:
    static constexpr int Write = -1;

    // `step`: Write, or a Process::SaveStateFile::Step.
    FailingStep(int step, int systemError) : m_step(step)
    {
        if (m_step != Write) {
            Process::SaveStateFile::setFailure(Process::SaveStateFile::Step(m_step), systemError);
            return;
        }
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
        if (m_step != Write) {
            Process::SaveStateFile::setFailure(Process::SaveStateFile::Step(m_step), 0);
            return;
        }
#ifndef Q_OS_WIN
        ::setrlimit(RLIMIT_FSIZE, &m_oldLimit);
        std::signal(SIGXFSZ, m_oldHandler);
#endif
    }

    FailingStep(const FailingStep &) = delete;
    FailingStep &operator=(const FailingStep &) = delete;

private:
    int m_step;
#ifndef Q_OS_WIN
    struct rlimit m_oldLimit {};
    void (*m_oldHandler)(int) = SIG_DFL;
#endif
};
