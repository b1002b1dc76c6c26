#include "live/udppeer.h"

#include "core/files/positionedfile.h"

#ifdef Q_OS_WIN
// WSAPoll came with Windows Vista.
#if !defined(_WIN32_WINNT) || _WIN32_WINNT < 0x0600
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>

namespace Live {

namespace {

// The largest UDP datagram: read whole, so that a long one is seen as long.
constexpr int LargestDatagram = 65536;
// How often a wait looks whether the peer's machine said nothing listens.
constexpr int RefusalLook = 50;

#ifdef Q_OS_WIN
using Socket = SOCKET;

bool started()
{
    static const bool ok = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return ok;
}

QString lastError()
{
    // Windows' own words, in its language; its number where it has none.
    const int code = WSAGetLastError();
    const QString text = Core::PositionedFile::systemText(code);
    return text.isEmpty() ? QString::number(code) : text;
}

bool refusedNow()
{
    // Windows reports the peer's "port unreachable" as a reset connection.
    return WSAGetLastError() == WSAECONNRESET || WSAGetLastError() == WSAECONNREFUSED;
}

bool wouldBlock()
{
    return WSAGetLastError() == WSAEWOULDBLOCK;
}

bool isRefusal(int error)
{
    return error == WSAECONNRESET || error == WSAECONNREFUSED;
}

bool makeNonBlocking(SOCKET socket)
{
    u_long on = 1;
    return ioctlsocket(socket, FIONBIO, &on) == 0;
}

int pollOne(Socket socket, int milliseconds)
{
    WSAPOLLFD entry{socket, POLLRDNORM, 0};
    return WSAPoll(&entry, 1, milliseconds);
}

void closeSocket(Socket socket)
{
    closesocket(socket);
}
#else
using Socket = int;

bool started()
{
    return true;
}

QString lastError()
{
    return Core::PositionedFile::systemText(errno);
}

bool refusedNow()
{
    return errno == ECONNREFUSED;
}

bool wouldBlock()
{
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

bool isRefusal(int error)
{
    return error == ECONNREFUSED;
}

bool makeNonBlocking(int socket)
{
    const int flags = fcntl(socket, F_GETFL);
    return flags >= 0 && fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

int pollOne(Socket socket, int milliseconds)
{
    pollfd entry{socket, POLLIN, 0};
    int ready;
    do
        ready = poll(&entry, 1, milliseconds);
    while (ready < 0 && errno == EINTR);
    return ready;
}

void closeSocket(Socket socket)
{
    close(socket);
}
#endif

Socket socketOf(std::intptr_t socket)
{
    return static_cast<Socket>(socket);
}

// Whether the socket holds the peer machine's "port unreachable" as its
// pending error. Wine keeps it there alone: its poll then reports an error
// and its recv() nothing to read.
bool refusalPending(Socket socket)
{
    int error = 0;
    socklen_t length = sizeof error;
    return getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error), &length) == 0
        && isRefusal(error);
}

} // namespace

UdpPeer::UdpPeer(const QString &host, quint16 port)
{
    if (!started()) {
        m_error = lastError();
        return;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo *found = nullptr;
    const QByteArray service = QByteArray::number(port);
    if (const int failed = getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &found); failed != 0) {
#ifdef Q_OS_WIN
        m_error = lastError();
#else
        m_error = QString::fromLocal8Bit(gai_strerror(failed));
#endif
        return;
    }
    m_found = true;
    const Socket socket = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
#ifdef Q_OS_WIN
    const bool made = socket != INVALID_SOCKET;
#else
    const bool made = socket >= 0;
#endif
    // A socket that never blocks: a wait is poll()'s alone, and bounded,
    // even where the system says a socket is readable and then has nothing
    // to read (as Wine does after a "port unreachable").
    if (!made || !makeNonBlocking(socket)) {
        m_error = lastError();
        if (made)
            closeSocket(socket);
        freeaddrinfo(found);
        return;
    }
    const bool connected = ::connect(socket, found->ai_addr, int(found->ai_addrlen)) == 0;
    freeaddrinfo(found);
    if (!connected) {
        m_error = lastError();
        closeSocket(socket);
        return;
    }
    m_socket = static_cast<std::intptr_t>(socket);
}

UdpPeer::~UdpPeer()
{
    if (isOpen())
        closeSocket(socketOf(m_socket));
}

UdpPeer::Sent UdpPeer::send(QByteArrayView datagram)
{
    if (!isOpen())
        return Sent::Failed;
    const auto sent = ::send(socketOf(m_socket), datagram.data(), int(datagram.size()), 0);
    if (sent < 0 && refusedNow())
        return Sent::Refused;
    if (sent != datagram.size()) {
        m_error = lastError();
        return Sent::Failed;
    }
    return Sent::Sent;
}

UdpPeer::Received UdpPeer::receive(QByteArray *datagram, int milliseconds)
{
    if (!isOpen())
        return Received::Refused;
    // Waited for in short slices, the pending error looked at after each:
    // Wine's poll does not wake for a "port unreachable".
    for (int left = milliseconds;;) {
        const int slice = std::min(left, RefusalLook);
        if (pollOne(socketOf(m_socket), slice) > 0)
            break;
        if (refusalPending(socketOf(m_socket)))
            return Received::Refused;
        left -= slice;
        if (left <= 0)
            return Received::Nothing;
    }
    datagram->resize(LargestDatagram);
    const auto length = ::recv(socketOf(m_socket), datagram->data(), LargestDatagram, 0);
    if (length < 0) {
        datagram->clear();
        if (refusedNow() || refusalPending(socketOf(m_socket)))
            return Received::Refused;
        if (!wouldBlock())
            m_error = lastError();
        return Received::Nothing;
    }
    datagram->resize(qsizetype(length));
    return Received::Datagram;
}

void UdpPeer::drain()
{
    QByteArray ignored;
    while (receive(&ignored, 0) == Received::Datagram) {
    }
}

} // namespace Live
