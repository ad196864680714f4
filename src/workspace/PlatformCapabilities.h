#pragma once

#include <QList>
#include <QString>

#include <optional>

// How each of the two stores supports each feature the program offers: a fixed table built into the program,
// never loaded, saved or changed. Texts are held in their source language; `shownText` gives them in the
// user's language where they are put on screen. Safe to read from any thread.
namespace platformcapabilities {

// Declared in the order the matrix shows its sections.
enum class Category { listing, keywords, releases, ai, tools, revenue };

QList<Category> allCategories();
// The category's identity, which is also its section title in the source language ("Listing fields", …).
QString rawValue(Category category);
// Exactly the six raw values, case-sensitive; any other text gives none.
std::optional<Category> categoryFromRaw(const QString& raw);

// How one store supports one feature. Two `partial` values are equal only when their notes are.
class Support {
public:
    enum class Kind { yes, no, partial };

    static Support yes() { return Support(Kind::yes, {}); }
    static Support no() { return Support(Kind::no, {}); }
    static Support partial(const QString& note) { return Support(Kind::partial, note); }

    Kind kind() const { return m_kind; }
    // The restriction that a `partial` value states; empty for the other kinds.
    const QString& note() const { return m_note; }

    friend bool operator==(const Support&, const Support&) = default;

private:
    Support(Kind kind, const QString& note) : m_kind(kind), m_note(note) {}

    Kind m_kind;
    QString m_note;
};
size_t qHash(const Support& support, size_t seed = 0);

// One row of the table; its `id` is unique and stable.
struct Capability {
    QString id;
    Category category;
    QString title;
    QString summary;
    Support appStore;
    Support playStore;

    bool differs() const { return appStore != playStore; }
    friend bool operator==(const Capability&, const Capability&) = default;
};
size_t qHash(const Capability& capability, size_t seed = 0);

// Every row, in table order (which is not the order of the categories).
const QList<Capability>& all();
// The rows of one category, in table order.
QList<Capability> rows(Category category);
// The rows whose two stores differ, in table order; computed once and kept for the life of the process.
const QList<Capability>& differing();

// A text of the table (a title, a summary, a note or a category's raw value) in the user's language.
QString shownText(const QString& sourceText);

} // namespace platformcapabilities
