#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

// The support service on loopback, named by a product file of the test's own:
// the product file names the service before the application reads it, so the
// port is taken first and the socket handed to the server later.
class LoopbackService
{
public:
    // False, with the reason printed, when no socket or product file could be made.
    bool open()
    {
        m_listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listening < 0 || ::bind(m_listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_listening, 16) != 0
            || ::getsockname(m_listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::perror("loopback socket");
            return false;
        }
        m_port = ntohs(address.sin_port);
        const QString productFile = m_folder.filePath(QStringLiteral("product.ini"));
        QFile file(productFile);
        if (!file.open(QIODevice::WriteOnly)
            || file.write("[Product]\nProductName=Harborline\nProductNativeName=Harborline\nCompanyTitle=Harborline\n"
                          "[Params]\naboutTransferDataUrl=http://127.0.0.1:"
                          + QByteArray::number(m_port) + "\n")
                < 0) {
            std::perror("product file");
            return false;
        }
        qputenv("HARBORLINE_PRODUCT_FILE", QFile::encodeName(productFile));
        return true;
    }

    ~LoopbackService()
    {
        if (m_listening >= 0)
            ::close(m_listening);
    }

    int listening() const { return m_listening; }
    // Hands the listening socket over to a server that closes it.
    int takeListening()
    {
        const int socket = m_listening;
        m_listening = -1;
        return socket;
    }
    quint16 port() const { return m_port; }
    // A folder of the test's own, which lives as long as the service.
    QString folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    int m_listening = -1;
    quint16 m_port = 0;
};
