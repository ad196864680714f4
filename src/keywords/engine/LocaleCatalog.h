#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class AppRecord;

// The listing locales each store accepts, with names and region headings, and the quick-add packs of App
// Store locales. Constant data compiled into the program; nothing is fetched. The two catalogues spell many
// languages differently ("it" against "it-IT"); each is only ever compared with apps of its own store.
namespace localecatalog {

struct Entry {
    QString code;         // exactly as the store spells it; case matters
    QString englishName;
    QString nativeName;   // the language's own name for itself
    QString group;        // region heading (English source text)

    friend bool operator==(const Entry&, const Entry&) = default;
};

struct Pack {
    QString name;
    QString subtitle;     // the codes joined with " · "
    QString systemImage;  // symbol name
    QStringList codes;    // App Store codes, in order

    friend bool operator==(const Pack&, const Pack&) = default;
};

struct Section {
    QString group;
    QList<Entry> entries;

    friend bool operator==(const Section&, const Section&) = default;
};

// 39 App Store entries and 82 Google Play entries, each in catalogue order.
const QList<Entry>& appStoreEntries();
const QList<Entry>& googlePlayEntries();
// The seven packs, made once on first use.
const QList<Pack>& packs();

// The entries of the app's store (Google Play for a Google Play app, the App Store for any other) whose code
// no localization of the app holds exactly, in catalogue order.
QList<Entry> availableEntries(const AppRecord& app);
// The entries in sections, each opened where its group first appears; entries keep their input order.
QList<Section> grouped(const QList<Entry>& entries);

size_t qHash(const Entry& entry, size_t seed = 0);
size_t qHash(const Pack& pack, size_t seed = 0);

} // namespace localecatalog
