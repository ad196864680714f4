#include "platform/system/TerminationSignals.h"

#include "platform/system/Log.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = int(std::size(kSignals));

// The handler sees only these: [0] is written by the handler, [1] read by the notifier.
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[kSignalCount];
struct sigaction g_previousAlarm;
// The signal that armed the grace alarm, so that the alarm ends the program as that signal would have.
volatile sig_atomic_t g_pending = 0;

void onSignal(int signal)
{
    // Only async-signal-safe calls here; errno is the interrupted code's and is given back unchanged.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &number, 1);
    // The event loop may be held up by work that takes a minute; the program ends anyway when it has not
    // taken the signal in by then.
    if (g_pending == 0) {
        g_pending = signal;
        ::alarm(TerminationSignals::kGraceSeconds);
    }
    errno = savedErrno;
}

void onGraceOver(int)
{
    static const char kLine[] = "Signals: the event loop did not take the signal in time; ending now\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    const int signal = g_pending;
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    ::_exit(128 + signal);  // only when the signal's own action no longer ends the program
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    Q_ASSERT(g_pipe[0] < 0);
    // Non-blocking both ways: the handler must never wait, and the reader drains until nothing is left.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        diag::log(QStringLiteral("Signals"),
                  QStringLiteral("couldn't watch for termination signals: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);

    struct sigaction action = {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: the first signal comes here, a second one of the same kind ends the program.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);

    struct sigaction grace = {};
    grace.sa_handler = &onGraceOver;
    sigemptyset(&grace.sa_mask);
    ::sigaction(SIGALRM, &grace, &g_previousAlarm);
}

TerminationSignals::~TerminationSignals()
{
    if (g_pipe[0] < 0)
        return;
    ::alarm(0);
    ::sigaction(SIGALRM, &g_previousAlarm, nullptr);
    g_pending = 0;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

QString TerminationSignals::name(int signal)
{
    switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    }
    return QStringLiteral("signal %1").arg(signal);
}

void TerminationSignals::readPending()
{
    // The loop has the signal: from here the program ends its usual way, and a second signal cuts that short.
    ::alarm(0);
    unsigned char number = 0;
    while (::read(g_pipe[1], &number, 1) == 1)
        emit received(number);
}
