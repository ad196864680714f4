#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

namespace testsupport {

// Collects the program's diagnostic lines (and any other Qt message) for as long as it lives.
class LogCapture {
public:
    LogCapture() : m_previous(qInstallMessageHandler(capture)) { QMutexLocker locker(&mutex()); lines_().clear(); }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const
    {
        QMutexLocker locker(&mutex());
        return lines_();
    }
    // Qt's complaints of a painter opened on what cannot be painted on (a pixmap of no size, a widget outside its
    // paint event), which leave a picture unpainted.
    QStringList painterWarnings() const
    {
        QStringList found;
        for (const QString& line : lines()) {
            if (line.startsWith(QLatin1String("QPainter::")) || line.contains(QLatin1String("Painter not active")))
                found.append(line);
        }
        return found;
    }

private:
    static void capture(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker locker(&mutex());
        lines_().append(message);
    }
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList& lines_()
    {
        static QStringList l;
        return l;
    }

    QtMessageHandler m_previous;
};

} // namespace testsupport
