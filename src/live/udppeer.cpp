#include "live/udppeer.h"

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
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace Live {

namespace {

// The largest UDP datagram: read whole, so that a long one is seen as long.
constexpr int LargestDatagram = 65536;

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
    return QStringLiteral("Windows Sockets error %1").arg(WSAGetLastError());
}

bool refusedNow()
{
    // Windows reports the peer's "port unreachable" as a reset connection.
    return WSAGetLastError() == WSAECONNRESET || WSAGetLastError() == WSAECONNREFUSED;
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
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool refusedNow()
{
    return errno == ECONNREFUSED;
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
    const Socket socket = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
#ifdef Q_OS_WIN
    const bool made = socket != INVALID_SOCKET;
#else
    const bool made = socket >= 0;
#endif
    if (!made) {
        m_error = lastError();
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
    const int ready = pollOne(socketOf(m_socket), milliseconds);
    if (ready <= 0)
        return Received::Nothing;
    datagram->resize(LargestDatagram);
    const auto length = ::recv(socketOf(m_socket), datagram->data(), LargestDatagram, 0);
    if (length < 0) {
        datagram->clear();
        if (refusedNow())
            return Received::Refused;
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
