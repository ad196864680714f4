#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// Turns the signals that ask a program to end (SIGTERM from a session or a service manager, SIGINT from a
// terminal's Ctrl+C, SIGHUP when the terminal goes) into `received` on the thread that made this object, so the
// program can end the way it always does, saving what is pending, instead of being cut off where it stands.
//
// A signal handler may do almost nothing safely: it only writes the signal's number into one end of a socket
// pair, and a socket notifier reads the other end from the event loop. Each handler is taken back by the
// system when its signal first arrives, so a second signal of the same kind ends the program at once, even one
// that hangs while it ends. When the event loop has not taken the first signal in within `kGraceSeconds` (it is
// held up by long work), the program ends then as the signal would have ended it: nothing could be saved from
// a loop that does not run. Once the loop has taken the signal in, the program's own ending bounds what follows (the
// work it winds down has a patience of seconds), so whoever sent the signal waits seconds, not minutes. At most one
// object at a time; destroying it restores the handlers it replaced (SIGALRM's too, which it uses for that wait).
class TerminationSignals : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(TerminationSignals)
public:
    static constexpr unsigned kGraceSeconds = 5;

    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // "SIGTERM", "SIGINT" or "SIGHUP", for log lines.
    static QString name(int signal);

signals:
    void received(int signal);

private:
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
};
