// A stand-in for RetroArch listening for its network commands on the
// loopback address, answering as RetroArch 1.14 does
// (tests/tst_retroarchcommands.cpp holds the answers it gave), with a work
// RAM of its own; and modes in which it answers as it should not.
#pragma once

#ifdef _WIN32
#if !defined(_WIN32_WINNT) || _WIN32_WINNT < 0x0600
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600 // WSAPoll
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <QByteArray>
#include <QList>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace RetroArchStandIn {

using namespace Qt::StringLiterals;

// The system's sockets, as far as the stand-in needs them: POSIX, or
// Windows Sockets (tests under Wine).
#ifdef _WIN32
using Socket = SOCKET;
inline void startSockets()
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    Q_UNUSED(started);
}
inline bool readable(Socket socket, int milliseconds)
{
    WSAPOLLFD entry{socket, POLLRDNORM, 0};
    return WSAPoll(&entry, 1, milliseconds) > 0;
}
inline void closeSocket(Socket socket)
{
    closesocket(socket);
}
#else
using Socket = int;
inline void startSockets() {}
inline bool readable(Socket socket, int milliseconds)
{
    pollfd entry{socket, POLLIN, 0};
    return poll(&entry, 1, milliseconds) > 0;
}
inline void closeSocket(Socket socket)
{
    close(socket);
}
#endif

// A UDP socket bound to the loopback address at a port the system chooses;
// its port in *port.
inline Socket boundSocket(quint16 *port)
{
    startSockets();
    const Socket socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length);
    *port = ntohs(address.sin_port);
    return socket;
}

// A UDP port on the loopback address where nothing listens.
inline quint16 freePort()
{
    quint16 port = 0;
    closeSocket(boundSocket(&port));
    return port;
}

// How the stand-in behaves.
enum class Mode {
    MemoryMap,     // READ_/WRITE_CORE_MEMORY at 7E0000 on; READ_CORE_RAM too
    SystemRam,     // READ_/WRITE_CORE_RAM only, writes unanswered
    NoMemory,      // neither: "-1" to each
    Contentless,   // runs no game
    OtherConsole,  // runs a game of another console, with a memory map
    NoInfoFile,    // names the core (Snes9x 2010) in place of the console, with a memory map
    Silent,        // answers nothing
    OtherAddress,  // answers each read for the next address
    Long,          // pads each answer past what an answer may be
    ShortRead,     // answers each read with one byte fewer than asked
    RefusesWrites, // the memory map answers writes with "-1"
};

class StandIn
{
public:
    // `dropped`: the numbers of the datagrams it loses, counting from 0.
    explicit StandIn(Mode mode, QList<int> dropped = {}) : m_mode(mode), m_dropped(std::move(dropped))
    {
        for (std::size_t i = 0; i < m_wram.size(); ++i)
            m_wram[i] = quint8(i * 7 + 3);
        m_wram[0x0DBE] = 2; // lives, one below what is shown
        m_wram[0x0DBF] = 7;
        m_wram[0x0F48] = 15;
        m_wram[0x1420] = 1;
        m_wram[0x1422] = 1;
        m_socket = boundSocket(&m_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~StandIn()
    {
        m_stop = true;
        m_thread.join();
        closeSocket(m_socket);
    }
    quint16 port() const { return m_port; }
    // The game its status reports: its file name and CRC-32 ("cartridge",
    // "abce0cf6" unless set), as when RetroArch loads another game.
    void setContent(const QByteArray &content, const QByteArray &crc = "abce0cf6")
    {
        const std::lock_guard lock(m_gameLock);
        m_content = content;
        m_crc = crc;
    }
    // How long it waits before each answer, as a busy machine's RetroArch may.
    void setDelay(int milliseconds) { m_delay = milliseconds; }
    std::array<quint8, 131072> &wram() { return m_wram; }
    int datagrams() const { return m_datagrams; }

private:
    void serve()
    {
        while (!m_stop) {
            if (!readable(m_socket, 20))
                continue;
            char buffer[2048];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const auto got = recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &length);
            if (got <= 0 || m_dropped.contains(m_datagrams++))
                continue;
            QByteArray answer = answerTo(QByteArray(buffer, got).trimmed());
            if (answer.isEmpty())
                continue;
            if (m_mode == Mode::Long)
                answer += QByteArray(5000, ' ');
            if (m_delay > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(int(m_delay)));
            sendto(m_socket, answer.constData(), int(answer.size()), 0, reinterpret_cast<sockaddr *>(&from), length);
        }
    }

    QByteArray answerTo(const QByteArray &command)
    {
        if (m_mode == Mode::Silent)
            return {};
        const QList<QByteArray> words = command.split(' ');
        if (words[0] == "GET_STATUS")
        {
            if (m_mode == Mode::Contentless)
                return "GET_STATUS CONTENTLESS"_ba;
            if (m_mode == Mode::OtherConsole)
                return "GET_STATUS PLAYING mega_drive,cartridge,crc32=abce0cf6\n"_ba;
            if (m_mode == Mode::NoInfoFile)
                return "GET_STATUS PLAYING Snes9x 2010,cartridge,crc32=abce0cf6\n"_ba;
            const std::lock_guard lock(m_gameLock);
            return "GET_STATUS PLAYING super_nes," + m_content + ",crc32=" + m_crc + '\n';
        }
        if (words.size() < 3)
            return {};
        const bool map = words[0].endsWith("MEMORY");
        const uint address = words[1].toUInt(nullptr, 16);
        const uint wram = map ? address - 0x7E0000 : address;
        const bool reachable = m_mode == Mode::MemoryMap || m_mode == Mode::RefusesWrites || m_mode == Mode::OtherConsole
            || m_mode == Mode::NoInfoFile
            || m_mode == Mode::OtherAddress || m_mode == Mode::Long || m_mode == Mode::ShortRead
            || (m_mode == Mode::SystemRam && !map);
        if (words[0].startsWith("READ_")) {
            if (!reachable || wram >= m_wram.size())
                return words[0] + ' ' + words[1] + (map ? " -1 no memory map defined\n" : " -1\n");
            int count = words[2].toInt();
            if (m_mode == Mode::ShortRead)
                --count;
            const uint shown = m_mode == Mode::OtherAddress ? address + 1 : address;
            QByteArray answer = words[0] + ' ' + QByteArray::number(shown, 16);
            for (int i = 0; i < count; ++i)
                answer += ' ' + QByteArray::number(m_wram[wram + i], 16).rightJustified(2, '0').toUpper();
            return answer + '\n';
        }
        // A write.
        if (!reachable || m_mode == Mode::RefusesWrites)
            return map ? words[0] + ' ' + words[1] + " -1 no memory map defined\n" : QByteArray();
        for (qsizetype i = 2; i < words.size(); ++i)
            m_wram[wram + i - 2] = quint8(words[i].toUInt(nullptr, 16));
        return map ? words[0] + ' ' + words[1] + ' ' + QByteArray::number(words.size() - 2) + '\n' : QByteArray();
    }

    Mode m_mode;
    std::mutex m_gameLock;
    QByteArray m_content = "cartridge";
    QByteArray m_crc = "abce0cf6";
    std::atomic<int> m_delay = 0;
    QList<int> m_dropped;
    Socket m_socket{};
    quint16 m_port = 0;
    std::array<quint8, 131072> m_wram{};
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_datagrams = 0;
    std::thread m_thread;
};

} // namespace RetroArchStandIn
