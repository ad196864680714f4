/*
 * Web pages, files and copied text are handed to the desktop through Qt and the session bus. A web
 * page must pass the address check first, and one that no browser takes goes to a handler kept for
 * the whole process. Showing a file tries the file manager's D-Bus service and falls back to
 * opening the folder.
 */
#include "platform/system/Desktop.h"

#include "platform/system/Log.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>

#include <utility>

namespace desktop {

namespace {

std::function<void(const QUrl&)>& unopenedPageHandler()
{
    static std::function<void(const QUrl&)> handler;
    return handler;
}

} // namespace

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"https" || scheme == u"http") && !url.host().isEmpty();
}

// A refused address returns before the handler is reached, so the handler sees only web pages that
// could not be opened. The result stays false even when a handler was called.
bool openWebPage(const QUrl& url)
{
    if (!isWebAddress(url)) {
        diag::log(QStringLiteral("Desktop"), QStringLiteral("refused to open a non-web address"));
        return false;
    }
    if (QDesktopServices::openUrl(url))
        return true;
    // The address may carry what the user typed; the host is enough to tell which page it was.
    diag::log(QStringLiteral("Desktop"), QStringLiteral("no web browser took the page on %1").arg(url.host()));
    // An unset handler tests as false, so calling this before setUnopenedPageHandler does no harm.
    if (const auto& handler = unopenedPageHandler())
        handler(url);
    return false;
}

void setUnopenedPageHandler(std::function<void(const QUrl&)> handler)
{
    unopenedPageHandler() = std::move(handler);
}

bool revealFile(const QString& path)
{
    const QFileInfo file(path);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString()} << QString();
    // The call blocks the calling thread for up to 3000 ms; an error or a timeout leads to the
    // fallback below.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    diag::log(QStringLiteral("Desktop"), QStringLiteral("file manager service unavailable (%1); opening the folder")
                                             .arg(reply.errorName()));
    // The path without the file name is opened: for /data/out/report.csv that is /data/out, with
    // no file selected.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
}

void copyText(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    // The clipboard takes ownership of the data, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace desktop
