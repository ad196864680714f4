#include "settings/views/KeyFileDialog.h"

#include "ui/content/DesktopChooser.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFuture>
#include <QPointer>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace keyfiledialog {

namespace {

struct DialogText {
    Q_DECLARE_TR_FUNCTIONS(CredentialsForm)
};

QString nameFilter(KeyFileKind kind)
{
    switch (kind) {
    case KeyFileKind::ascPrivateKey:
        return DialogText::tr("App Store Connect private key (*.p8 *.P8)");
    case KeyFileKind::playServiceAccount:
        return DialogText::tr("Service-account JSON key (*.json *.JSON)");
    }
    return {};
}

QCoro::Task<QString> choose(QPointer<QWidget> parent, KeyFileKind kind)
{
    if (!parent)
        co_return QString();
    QWidget* window = parent->window();
    auto* dialog = new QFileDialog(window);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter(kind));
    // Read when it is accepted: the chooser is deleted once it has closed, before a wait on its own signal would
    // end. What the wait ends on is a promise kept by the chooser's connection: kept once it closes, or broken (and
    // so ended, with nothing chosen) when it goes with its window unanswered.
    const auto chosen = std::make_shared<QString>();
    auto closed = std::make_shared<QPromise<void>>();
    const QFuture<void> answer = closed->future();
    closed->start();
    desktopchooser::open(dialog, window, [dialog, chosen] { *chosen = dialog->selectedFiles().value(0); });
    QObject::connect(dialog, &QDialog::finished, dialog, [closed] { closed->finish(); });
    closed.reset();
    co_await answer;
    co_return *chosen;
}

} // namespace

CredentialServices::FilePicker picker(QWidget* parent)
{
    return [guarded = QPointer<QWidget>(parent)](KeyFileKind kind) { return choose(guarded, kind); };
}

} // namespace keyfiledialog
