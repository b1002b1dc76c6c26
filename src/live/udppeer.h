// One UDP peer, at the address the player gave and no other: a socket
// connected to it, so that the system hands on datagrams from that address
// and port alone. Waits are bounded; nothing here blocks for longer than it
// is told.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace Live {

class UdpPeer
{
public:
    // Looks `host` up (a name, or an IPv4 or IPv6 address) and connects to
    // its first address at `port`; error() says why it could not.
    UdpPeer(const QString &host, quint16 port);
    ~UdpPeer();
    UdpPeer(const UdpPeer &) = delete;
    UdpPeer &operator=(const UdpPeer &) = delete;

    bool isOpen() const { return m_socket != Closed; }
    // Whether the host was found, even where no socket to it could be made.
    bool found() const { return m_found; }
    // Why the peer could not be reached, in the system's words.
    QString error() const { return m_error; }

    enum class Sent {
        Sent,
        Refused, // the peer's machine said nothing listens, to an earlier datagram
        Failed,  // error() says why
    };
    Sent send(QByteArrayView datagram);

    enum class Received {
        Datagram, // one datagram, in *datagram
        Nothing,  // nothing within the time
        Refused,  // the peer's machine says nothing listens at the port
    };
    Received receive(QByteArray *datagram, int milliseconds);
    // Drops what has come and was not read: late answers to earlier tries.
    void drain();

private:
    static constexpr std::intptr_t Closed = -1;
    std::intptr_t m_socket = Closed;
    QString m_error;
    bool m_found = false;
};

} // namespace Live
