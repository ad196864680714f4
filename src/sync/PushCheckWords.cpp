#include "sync/PushCheckWords.h"

#include <QCoreApplication>

namespace pushcheck {

namespace {

struct WordsText {
    Q_DECLARE_TR_FUNCTIONS(PushCheck)
};

} // namespace

Awaited awaitedOf(Change change)
{
    switch (change) {
    case Change::push: return Awaited::push;
    case Change::creation: return Awaited::creation;
    case Change::removal: return Awaited::removal;
    }
    return Awaited::push;
}

Awaited awaitedOf(const QList<Change>& changes)
{
    if (changes.isEmpty())
        return Awaited::push;
    const Change first = changes.first();
    for (Change change : changes) {
        if (change != first)
            return Awaited::mixed;
    }
    return awaitedOf(first);
}

QString notConfirmedTitle(Awaited awaited)
{
    switch (awaited) {
    case Awaited::push: return WordsText::tr("Push not confirmed");
    case Awaited::creation: return WordsText::tr("Creation not confirmed");
    case Awaited::removal: return WordsText::tr("Removal not confirmed");
    case Awaited::mixed: return WordsText::tr("Changes not confirmed");
    }
    return {};
}

QString notConfirmedInLine(Awaited awaited)
{
    switch (awaited) {
    case Awaited::push: return WordsText::tr("push not confirmed");
    case Awaited::creation: return WordsText::tr("creation not confirmed");
    case Awaited::removal: return WordsText::tr("removal not confirmed");
    case Awaited::mixed: return WordsText::tr("changes not confirmed");
    }
    return {};
}

QString neverAnswered(Awaited awaited, const QString& store, const QString& what, bool several,
                      const QString& nextStep)
{
    switch (awaited) {
    case Awaited::push:
        return several
            ? WordsText::tr("%1 never answered the last push of %2, so whether it took them is not known yet. %3")
                  .arg(store, what, nextStep)
            : WordsText::tr("%1 never answered the last push of %2, so whether it took it is not known yet. %3")
                  .arg(store, what, nextStep);
    case Awaited::creation:
        return several
            ? WordsText::tr("%1 never answered the creation of %2, so whether it made them is not known yet. %3")
                  .arg(store, what, nextStep)
            : WordsText::tr("%1 never answered the creation of %2, so whether it made it is not known yet. %3")
                  .arg(store, what, nextStep);
    case Awaited::removal:
        return several
            ? WordsText::tr("%1 never answered the removal of %2, so whether it removed them is not known yet. %3")
                  .arg(store, what, nextStep)
            : WordsText::tr("%1 never answered the removal of %2, so whether it removed it is not known yet. %3")
                  .arg(store, what, nextStep);
    case Awaited::mixed:
        // Of several kinds, so of several locales.
        return WordsText::tr("%1 never answered the last changes of %2, so whether it made them is not known yet. %3")
            .arg(store, what, nextStep);
    }
    return {};
}

QString theStore()
{
    return WordsText::tr("The store");
}

} // namespace pushcheck
