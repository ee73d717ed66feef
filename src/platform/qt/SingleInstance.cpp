#include "platform/qt/SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

#include "platform/core/DiagnosticsSink.h"
#include "platform/qt/AppPaths.h"

namespace platform {

namespace {
constexpr char kRaise[] = "raise\n";
constexpr int kConnectMs = 1000;
}  // namespace

struct CSingleInstance::Impl {
  QLocalServer server;
};

CSingleInstance::CSingleInstance(const std::string& key) : m(std::make_unique<Impl>()) {
  // The title has blanks; a hash gives a short, safe socket name.
  QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha1).toHex().left(16);
  // In the runtime folder, per user and session, where nobody else can place a socket.
  const std::string folder = UserRuntimeDir();
  if (!folder.empty()) m_serverName = folder + "vorlanth-" + std::to_string(getuid()) + "-" + hash.toStdString();
  m->server.setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(&m->server, &QLocalServer::newConnection, &m->server, [this] {
    while (QLocalSocket* socket = m->server.nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        if (socket->readAll().contains("raise") && m_onRaise) m_onRaise();
      });
    }
  });
}

CSingleInstance::~CSingleInstance() = default;

void CSingleInstance::SetOnRaise(std::function<void()> onRaise) { m_onRaise = std::move(onRaise); }

bool CSingleInstance::AskFirstToRaise() {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(m_serverName));
  if (!socket.waitForConnected(kConnectMs)) return false;
  socket.write(kRaise);
  socket.waitForBytesWritten(kConnectMs);
  socket.disconnectFromServer();
  return true;
}

bool CSingleInstance::Claim() {
  if (m->server.isListening()) return true;
  if (m_serverName.empty()) {
    // No safe place for the socket: run unguarded rather than not at all.
    WriteDiagnostics("single instance: no runtime folder, not guarded");
    return true;
  }
  if (AskFirstToRaise()) return false;
  QString name = QString::fromStdString(m_serverName);
  if (m->server.listen(name)) return true;
  // Either a crashed instance left its socket file, or another start won the race.
  if (AskFirstToRaise()) return false;
  QLocalServer::removeServer(name);
  // When listening still fails, run anyway: a second window beats no window.
  m->server.listen(name);
  return true;
}

}  // namespace platform
