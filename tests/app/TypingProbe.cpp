// The program as main() starts it, on the store of the data folder it is given, with text typed into a locale's
// title through the editor's own field; then it runs until it is told to end. It says "typed" on its standard
// output once the text is in the record and still waiting for its save. For the tests of how the program ends.
#include "app/MainWindow.h"
#include "app/QuorvixApp.h"
#include "editor/views/TextFieldWithCounter.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/Localization.h"
#include "nav/Autosave.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvix"));
    QApplication::setOrganizationName(QStringLiteral("Quorvix"));
    std::unique_ptr<ModelContainer> container = QuorvixApp::openStoreOrExplain();
    if (!container)
        return EXIT_FAILURE;
    QuorvixApp quorvix(std::move(container));
    quorvix.endOnTerminationSignals();
    MainWindow* window = quorvix.openMainWindow();

    const QList<Localization*> locales = quorvix.modelContext().fetch<Localization>();
    if (locales.isEmpty())
        return EXIT_FAILURE;
    auto* field = new TextFieldWithCounter(QStringLiteral("Title"),
                                           TextBinding::listingText(*locales.first(), ListingField::title), 30, {},
                                           {}, window);
    field->show();
    QTimer::singleShot(0, field, [field] {
        field->lineEdit()->end(false);
        QTest::keyClicks(field->lineEdit(), QStringLiteral(" neu"));
    });
    // The autosave hears of the change a turn later; from then on the edit waits for its save.
    QTimer waiting;
    QObject::connect(&waiting, &QTimer::timeout, &waiting, [&waiting, &quorvix] {
        if (!quorvix.autosave().isScheduled())
            return;
        waiting.stop();
        std::printf("typed\n");
        std::fflush(stdout);
    });
    waiting.start(5);
    return app.exec();
}
